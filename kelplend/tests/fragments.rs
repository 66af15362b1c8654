//! Items whose tokens reach the derive as macros and long sources leave
//! them: fragments in invisible groups, empty visibilities, long flat
//! operator chains and deep nesting. Each item must expand and compile.
#![allow(dead_code, unused_parens)]
// The nested type below takes the compiler's trait solver past its default
// depth; the derive itself accepts it as it is.
#![recursion_limit = "1024"]

use kelplend::KelpLend;

// A visibility fragment that matches nothing is an empty invisible group in
// front of the field's type; the type fragment is another.
macro_rules! newtype {
    ($v:vis $t:ty) => {
        #[derive(Clone, Copy, KelpLend)]
        pub struct N($v $t);
    };
}
newtype!(u8);

macro_rules! fragments {
    ($v:vis $t:ty) => {
        #[derive(Clone, Copy, KelpLend)]
        $v struct Named {
            $v a: $t,
            #[doc = "after an attribute"]
            $v b: $t,
        }

        #[derive(Clone, Copy, KelpLend)]
        pub struct AfterDoc(#[doc = "the field"] $v $t, $v $t);

        #[derive(Clone, Copy, KelpLend)]
        pub enum Variants {
            Tuple($t),
            AfterDoc(#[doc = "the field"] $t),
            Named { a: $t },
        }

        #[derive(Clone, Copy, KelpLend)]
        pub struct Borrowed<'a>($v &'a $t, $v $t);
    };
}
fragments!(u16);

// Visibility in a variant's fields is refused by the compiler, except the
// empty one a fragment leaves.
macro_rules! variant_fields {
    ($v:vis $t:ty) => {
        #[derive(Clone, Copy, KelpLend)]
        pub enum InVariant<'a> {
            Tuple($v &'a str, $v $t),
            Named { $v a: &'a str },
        }
    };
}
variant_fields!(u8);

// A path fragment as a bound comes back in the implementation's parameters
// inside its invisible group.
macro_rules! bounded {
    ($b:path) => {
        #[derive(Clone, Copy, KelpLend)]
        pub struct Bounded<T: $b>(T);

        #[derive(Clone, Copy, KelpLend)]
        pub struct BorrowsBounded<'a, T: $b>(&'a T, T);
    };
}
bounded!(core::fmt::Debug);

/// A family of types, for fields projected through it.
pub trait Family {
    type Member: Copy;
}
impl Family for u8 {
    type Member = u16;
}

// A path fragment as a projection's trait and a visibility fragment holding
// `pub`: the implementation restates the field's type, the trait inside its
// invisible group.
macro_rules! projected {
    ($v:vis $tr:path) => {
        #[derive(Clone, Copy, KelpLend)]
        $v struct Projected<'a>($v &'a str, $v <u8 as $tr>::Member, $v Option<<u8 as $tr>::Member>);
    };
}
projected!(pub Family);

// Fragments handed on from one macro to another.
macro_rules! outer {
    ($v:vis $t:ty, $b:path) => {
        inner!($v $t, $b);
    };
}
macro_rules! inner {
    ($v:vis $t:ty, $b:path) => {
        #[derive(Clone, Copy, KelpLend)]
        pub struct TwoLevels<'a, T: $b>($v &'a $t, $v Option<$t>, T);
    };
}
outer!(pub u8, Copy);

/// Clone, not convertible: only the marker makes the field convert.
#[derive(Clone, Debug, PartialEq)]
pub struct Opaque(String);

// An expression fragment holding one word is that word to the helper
// attribute.
macro_rules! marked {
    ($m:expr) => {
        #[derive(Clone, KelpLend)]
        pub struct Marked<'a> {
            pub name: &'a str,
            #[kelplend($m)]
            pub owned: String,
            #[kelplend($m)]
            pub opaque: Opaque,
        }
    };
}
marked!(clone);

// A meta fragment is a whole attribute's contents, the helper's included.
macro_rules! meta_marked {
    ($doc:meta, $m:meta) => {
        #[$doc]
        #[derive(Clone, KelpLend)]
        pub struct MetaMarked<'a> {
            #[$doc]
            pub name: &'a str,
            #[$m]
            pub opaque: Opaque,
        }
    };
}
meta_marked!(doc = "documented", kelplend(clone));

/// A flat sum of 1,000 terms: one chain, not 1,000 levels.
#[derive(Clone, Copy, KelpLend)]
pub struct LongSum<'a> {
    pub text: &'a str,
    pub bytes: [u8; 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1],
}

/// 200 parentheses around an array length.
#[derive(Clone, Copy, KelpLend)]
pub struct Parenthesised<'a> {
    pub text: &'a str,
    pub bytes: [u8;
        ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
        ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
        1
        ))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
        ))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
    ],
}

/// A type nested 250 levels.
#[derive(Clone, Copy, KelpLend)]
pub struct Deep<'a> {
    pub text: &'a str,
    pub deep:
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
        u8
        >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
        >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
        >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>,
}

#[test]
fn fragment_items_convert() {
    let n = <N as KelpLend<'_, N>>::kelp_lend(&N(3));
    assert_eq!(n.0, 3);
    let text = String::from("text");
    let b = <Borrowed<'_> as KelpLend<'_, Borrowed<'_>>>::kelp_lend(&Borrowed(&7, 8));
    assert_eq!((*b.0, b.1), (7, 8));
    let v = InVariant::Tuple(&text, 1);
    match <InVariant<'_> as KelpLend<'_, InVariant<'_>>>::kelp_lend(&v) {
        InVariant::Tuple(s, 1) => assert!(std::ptr::eq(s, text.as_str())),
        _ => panic!("another variant"),
    }
    let bounded = <Bounded<u8> as KelpLend<'_, Bounded<u8>>>::kelp_lend(&Bounded(4));
    assert_eq!(bounded.0, 4);
    let p = Projected("p", 9, Some(10));
    let lent = <Projected<'_> as KelpLend<'_, Projected<'_>>>::kelp_lend(&p);
    assert_eq!((lent.0, lent.1, lent.2), ("p", 9, Some(10)));
    let two = TwoLevels(&1, Some(2), 3u8);
    let lent = <TwoLevels<'_, u8> as KelpLend<'_, TwoLevels<'_, u8>>>::kelp_lend(&two);
    assert_eq!((*lent.0, lent.1, lent.2), (1, Some(2), 3));
    let mm = MetaMarked { name: &text, opaque: Opaque("m".into()) };
    let lent = <MetaMarked<'_> as KelpLend<'_, MetaMarked<'_>>>::kelp_lend(&mm);
    assert_eq!((lent.name, &lent.opaque), ("text", &mm.opaque));
    let m = Marked { name: &text, owned: "owned".into(), opaque: Opaque("o".into()) };
    let lent = <Marked<'_> as KelpLend<'_, Marked<'_>>>::kelp_lend(&m);
    assert_eq!((lent.name, lent.owned.as_str(), &lent.opaque), ("text", "owned", &m.opaque));
}

#[test]
fn long_and_deep_items_convert() {
    let sum = LongSum { text: "s", bytes: [0; 1000] };
    assert_eq!(<LongSum<'_> as KelpLend<'_, LongSum<'_>>>::kelp_lend(&sum).bytes.len(), 1000);
    let parens = Parenthesised { text: "p", bytes: [2] };
    assert_eq!(<Parenthesised<'_> as KelpLend<'_, Parenthesised<'_>>>::kelp_lend(&parens).bytes, [2]);
    let deep = Deep { text: "d", deep: None };
    assert!(<Deep<'_> as KelpLend<'_, Deep<'_>>>::kelp_lend(&deep).deep.is_none());
}

//! The derive on items of every syntax family it accepts: each item below
//! must pass through the adapter and the core and compile.
#![allow(dead_code, clippy::needless_pub_self, clippy::needless_maybe_sized)]

use kelplend::KelpLend;

#[derive(Clone, Copy, KelpLend)]
pub struct Unit;

#[derive(Clone, Copy, KelpLend)]
pub struct Tuple(pub u8, i16, pub(crate) f64);

#[derive(Clone, Copy, KelpLend)]
pub struct Named {
    pub a: u32,
    b: bool,
    c: char,
}

#[derive(Clone, Copy, KelpLend)]
pub struct EmptyBraces {}

#[derive(Clone, Copy, KelpLend)]
pub struct EmptyParens();

/// Doc comments, ordinary attributes and the helper attribute on fields.
#[derive(Clone, Copy, KelpLend)]
#[repr(C)]
#[cfg_attr(all(), allow(non_camel_case_types))]
pub struct Attributed {
    /// The first field.
    #[kelplend(clone)]
    pub first: u8,
    #[allow(unused)]
    second: u16,
}

/// Field types of many forms.
#[derive(Clone, Copy, KelpLend)]
pub struct Types {
    array: [u8; 4],
    nested_array: [[i32; 2]; 3],
    tuple: (u8, (i8, bool), ()),
    reference: &'static str,
    slice: &'static [u16],
    pointer: *const u8,
    mut_pointer: *mut u8,
    function: fn(u8, &str) -> bool,
    unsafe_extern_fn: unsafe extern "C" fn(i32) -> i32,
    option: Option<Option<u8>>,
    path: core::num::NonZeroU32,
    global: ::core::cmp::Ordering,
    qualified: <u8 as core::ops::Add>::Output,
    higher_ranked: for<'x> fn(&'x u8) -> &'x u8,
    object: &'static dyn Fn(u8) -> u8,
    never_fn: fn() -> !,
    array_const: [u8; 2 + 3 * 4],
}

#[derive(Clone, Copy, KelpLend)]
pub struct Generic<T, U: Copy, const N: usize>
where
    T: Copy,
{
    t: T,
    u: [U; N],
}

#[derive(Clone, Copy, KelpLend)]
pub struct Defaults<T = u8, const N: usize = 3>([T; N]);

#[derive(Clone, Copy, KelpLend)]
pub struct TupleWhere<T>(T)
where
    T: Copy;

#[derive(Clone, Copy, KelpLend)]
pub struct Bounds<T: Copy + ?Sized + 'static, U: core::fmt::Debug + Copy>(&'static T, U);

/// One lifetime: the only borrowing field is cloned.
#[derive(Clone, Copy, KelpLend)]
pub struct Borrowed<'a> {
    #[kelplend(clone)]
    text: &'a str,
    len: usize,
}

#[derive(Clone, Copy, KelpLend)]
pub struct r#Raw {
    r#type: u8,
    r#match: bool,
}

#[derive(Clone, Copy, KelpLend)]
pub struct Ünïcode {
    größe: u32,
}

#[derive(Clone, Copy, KelpLend)]
pub enum Empty {}

#[derive(Clone, Copy, KelpLend)]
#[repr(u8)]
pub enum Discriminants {
    A = 1,
    B = 1 << 2,
    C = (3 + 4) as u8,
}

#[derive(Clone, Copy, KelpLend)]
pub enum Styles<T: Copy> {
    Unit,
    Tuple(T, u8),
    Named {
        t: T,
        flag: bool,
    },
    /// A documented variant.
    #[allow(unused)]
    Attributed(),
}

#[derive(Clone, Copy, KelpLend)]
pub enum TrailingComma {
    A,
    B,
}

pub mod visibility {
    use kelplend::KelpLend;

    pub mod inner {
        use kelplend::KelpLend;

        #[derive(Clone, Copy, KelpLend)]
        pub(super) struct Super(pub(in crate::visibility) u8);

        #[derive(Clone, Copy, KelpLend)]
        pub(self) struct SelfVis(pub(crate) u8);
    }

    #[derive(Clone, Copy, KelpLend)]
    pub(crate) struct CrateVis {
        pub(crate) a: u8,
    }
}

/// An item made by a macro: the fragment arrives in an invisible group.
macro_rules! make_item {
    ($name:ident, $ty:ty, $value:expr) => {
        #[derive(Clone, Copy, KelpLend)]
        pub struct $name($ty);

        #[derive(Clone, Copy, KelpLend)]
        #[repr(u8)]
        pub enum Made {
            First = $value,
        }
    };
}

make_item!(FromMacro, [u8; 2], 1 + 1);

pub type Alias = u16;

/// `$crate` reaches the derive as an identifier and comes back in the
/// borrowing implementation's field types.
macro_rules! make_borrowing_item {
    () => {
        #[derive(Clone, Copy, KelpLend)]
        pub struct WithDollarCrate<'a> {
            pub alias: &'a $crate::Alias,
            pub plain: $crate::Alias,
        }
    };
}

make_borrowing_item!();

#[test]
fn derived_items_are_usable() {
    let named = Named {
        a: 7,
        b: true,
        c: 'x',
    };
    let copied = named;
    assert_eq!(copied.a + u32::from(named.b), 8);
    assert_eq!(Discriminants::B as u8, 4);
    assert_eq!(<u8 as KelpLend<'_, u8>>::kelp_lend(&5), 5);
}

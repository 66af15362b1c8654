//! The ways around the derive's known limits compile and lend as expected;
//! the limits themselves are compile-fail cases.

use std::fmt::Debug;
use std::marker::PhantomData;
use std::ptr;

use kelplend::KelpLend;

pub trait Named {
    fn name(&self) -> &str;
}

impl Named for u32 {
    fn name(&self) -> &str {
        "number"
    }
}

/// The bound on the parameter, where the implementation repeats it.
#[derive(Debug, PartialEq, KelpLend)]
pub struct Labelled<'a, T: Named> {
    pub label: &'a str,
    pub value: T,
}

/// An outlives bound on the item's lifetime in the where clause.
#[derive(KelpLend)]
pub struct Holder<'a, T>
where
    T: 'a,
{
    pub value: &'a T,
}

/// Fields the conversion cannot restate, cloned: cloning a reference copies
/// it, so these still point into the source.
#[derive(KelpLend)]
pub struct Cloned<'a> {
    #[kelplend(clone)]
    pub names: &'a [&'static str],
    #[kelplend(clone)]
    pub text: &'a &'a str,
    #[kelplend(clone)]
    pub shown: &'a dyn Debug,
    #[kelplend(clone)]
    pub parse: for<'b> fn(&'b str) -> &'b str,
    /// Elided, the same function type needs no marker.
    pub trim: fn(&str) -> &str,
}

#[derive(KelpLend)]
pub struct Kind<'a, T: 'static> {
    pub name: &'a str,
    #[kelplend(clone)]
    pub kind: PhantomData<&'static T>,
}

/// A cloned field naming a type parameter, with the bounds its clone needs.
#[derive(KelpLend)]
pub struct Listed<'a, T: Clone>
where
    T: 'a,
{
    pub name: &'a str,
    #[kelplend(clone)]
    pub items: Vec<T>,
}

pub trait Parser {
    type Out: Copy;
}

impl Parser for u32 {
    type Out = u8;
}

/// A parameter used only in a projection, bound in the where clause.
#[derive(KelpLend)]
pub struct Parsed<'a, T: Parser>
where
    T: 'a,
{
    pub input: &'a str,
    pub out: T::Out,
}

/// The same bounded `'static` on the parameter.
#[derive(KelpLend)]
pub struct ParsedStatic<'a, T: Parser + 'static> {
    pub input: &'a str,
    pub out: T::Out,
}

fn first(s: &str) -> &str {
    &s[..1]
}

#[test]
fn bounds_written_where_the_implementation_repeats_them() {
    let label = String::from("label");
    let source = Labelled { label: &label, value: 5u32 };
    let lent = Labelled::kelp_lend(&source);
    assert_eq!(lent, source);
    assert_eq!(lent.value.name(), "number");

    let value = String::from("held");
    let source = Holder { value: &value };
    let lent = Holder::kelp_lend(&source);
    assert!(ptr::eq(lent.value, &value));

    let input = String::from("42");
    let source: Parsed<'_, u32> = Parsed { input: &input, out: 42 };
    let lent = Parsed::kelp_lend(&source);
    assert!(ptr::eq(lent.input, source.input));
    assert_eq!(lent.out, 42);
    let source: ParsedStatic<'_, u32> = ParsedStatic { input: &input, out: 7 };
    assert_eq!(ParsedStatic::kelp_lend(&source).out, 7);
}

#[test]
fn cloned_fields_keep_their_declared_types() {
    let names = ["kelp", "lend"];
    let text: &str = "text";
    let number = 3u8;
    let source = Cloned { names: &names, text: &text, shown: &number, parse: first, trim: str::trim };
    let lent = Cloned::kelp_lend(&source);
    assert!(ptr::eq(lent.names, source.names));
    assert!(ptr::eq(lent.text, source.text));
    assert_eq!(format!("{:?}", lent.shown), "3");
    assert_eq!((lent.parse)("kelp"), "k");
    assert_eq!((lent.trim)(" kelp "), "kelp");

    let source: Kind<'_, String> = Kind { name: "kind", kind: PhantomData };
    assert!(ptr::eq(Kind::kelp_lend(&source).name, source.name));

    let source = Listed { name: "listed", items: vec![String::from("item")] };
    let lent = Listed::kelp_lend(&source);
    assert_eq!(lent.items, source.items);
    assert!(!ptr::eq(lent.items.as_ptr(), source.items.as_ptr()));
}

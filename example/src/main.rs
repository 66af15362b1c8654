//! Derives `KelpLend` on a few items and lends values through the trait: a
//! plain value type is copied, a borrowing type is rebuilt field by field
//! with every borrow shortened to the source's lifetime.
use std::borrow::Cow;

use kelplend::KelpLend;

/// No lifetime: the implementation copies.
#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

/// An enum with data in every field style.
#[derive(Clone, Copy, Debug, KelpLend)]
pub enum Shape {
    Dot(Point),
    Segment { from: Point, to: Point },
    Empty,
}

/// One lifetime: the implementation borrows from the source.
#[derive(Debug, KelpLend)]
pub struct Entry<'a> {
    pub name: &'a str,
    pub notes: Cow<'a, str>,
    pub tags: Option<&'a [u8]>,
    pub at: Point,
    #[kelplend(clone)]
    pub label: String,
}

/// The same lent through an enum with a borrowing variant.
#[derive(Debug, KelpLend)]
pub enum Value<'a> {
    Text(&'a str),
    Number(u64),
    Pair { key: &'a str, value: Cow<'a, str> },
}

fn main() {
    let width: u32 = KelpLend::kelp_lend(&640u32);
    let p = Point { x: 3, y: 4 };
    let q: Point = KelpLend::kelp_lend(&p);
    assert_eq!(p, q);
    println!("copied: {width}, {q:?}");

    let shapes = [
        Shape::Dot(Point { x: 1, y: 2 }),
        Shape::Segment {
            from: Point { x: 0, y: 0 },
            to: q,
        },
        Shape::Empty,
    ];
    for shape in &shapes {
        let lent: Shape = KelpLend::kelp_lend(shape);
        println!("copied: {lent:?}");
    }

    let owned_notes = String::from("kept in an owned Cow");
    let tags = [1u8, 2, 3];
    let source = Entry {
        name: "kelp",
        notes: Cow::Owned(owned_notes),
        tags: Some(&tags),
        at: p,
        label: String::from("cloned"),
    };
    let lent: Entry<'_> = KelpLend::kelp_lend(&source);
    // The lent entry borrows the source's owned text instead of copying it.
    assert!(matches!(lent.notes, Cow::Borrowed(_)));
    assert!(std::ptr::eq(lent.notes.as_ptr(), source.notes.as_ptr()));
    println!("lent: {lent:?}");

    let values = [
        Value::Text("plain"),
        Value::Number(42),
        Value::Pair {
            key: "k",
            value: Cow::Owned(String::from("v")),
        },
    ];
    for value in &values {
        let lent: Value<'_> = KelpLend::kelp_lend(value);
        println!("lent: {lent:?}");
    }
}

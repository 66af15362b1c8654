//! Derives `KelpLend` on a few items and lends values through the trait.
use kelplend::KelpLend;

/// A plain value type: its implementation copies.
#[derive(Clone, Copy, Debug, KelpLend)]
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

fn main() {
    let width: u32 = KelpLend::kelp_lend(&640u32);
    let ratio: f64 = KelpLend::kelp_lend(&1.5f64);
    let flag: bool = KelpLend::kelp_lend(&true);
    let shapes = [
        Shape::Dot(Point { x: 1, y: 2 }),
        Shape::Segment { from: Point { x: 0, y: 0 }, to: Point { x: 3, y: 4 } },
        Shape::Empty,
    ];
    println!("width {width}, ratio {ratio}, flag {flag}");
    for shape in &shapes {
        println!("{shape:?}");
    }
}

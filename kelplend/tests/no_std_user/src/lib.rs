//! A `#![no_std]` user of the runtime. Its panic handler clashes with the one
//! `std` brings ("duplicate lang item"), so the crate builds only while nothing
//! in its dependency graph links `std`. With the feature `alloc`, the items of
//! `with_alloc` use the runtime's implementations for the allocating types.
#![no_std]

#[cfg(feature = "alloc")]
extern crate alloc;

#[cfg(feature = "alloc")]
pub mod with_alloc;

use core::panic::PanicInfo;

use kelplend::KelpLend;

#[panic_handler]
fn panic(_: &PanicInfo<'_>) -> ! {
    loop {}
}

#[derive(Clone, Copy, KelpLend)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

#[derive(Clone, Copy, KelpLend)]
pub enum Shape {
    Dot(Point),
    Line { from: Point, to: Point },
    Empty,
}

#[derive(KelpLend)]
pub struct Frame<'a> {
    pub name: &'a str,
    pub payload: Option<&'a [u8]>,
    pub id: u32,
}

#[derive(KelpLend)]
pub enum Token<'a> {
    Word(&'a str),
    Bytes(Option<&'a [u8]>),
    End,
}

pub fn lend_point(p: &Point) -> Point {
    KelpLend::kelp_lend(p)
}

pub fn lend_shape(s: &Shape) -> Shape {
    KelpLend::kelp_lend(s)
}

pub fn lend_frame<'a>(f: &'a Frame<'_>) -> Frame<'a> {
    KelpLend::kelp_lend(f)
}

pub fn lend_token<'a>(t: &'a Token<'_>) -> Token<'a> {
    KelpLend::kelp_lend(t)
}

//! Items without lifetimes and without may-borrow parameters: the derived
//! implementation copies the value, or clones it when a field asks for that.

use core::fmt::Debug;
use kelplend::KelpLend;

fn lent<T: for<'kl> KelpLend<'kl, T>>(x: &T) -> T {
    KelpLend::kelp_lend(x)
}

fn round_trip<T: for<'kl> KelpLend<'kl, T> + PartialEq + Debug>(x: T) {
    assert_eq!(lent(&x), x);
}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct Unit;

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct Empty {}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct EmptyTuple();

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct Tuple(u8, i64, char);

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
pub struct Named {
    /// A documented field.
    pub a: u32,
    b: bool,
    c: Tuple,
    d: &'static str,
}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
#[repr(u8)]
enum Shape {
    Dot,
    Pair(u8, u16),
    Point { x: f32, y: f64 },
    Braces {},
    Parens(),
    #[cfg(kl_mixed_discriminants)]
    Numbered = 7,
    // Older compilers refuse a discriminant beside fields.
    #[cfg(not(kl_mixed_discriminants))]
    Numbered,
}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
#[repr(u8)]
enum Discriminants {
    A = 1,
    B = 5,
}

#[derive(Clone, Copy, KelpLend)]
enum Never {}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct Generic<A: Debug, B = u8> {
    a: A,
    b: B,
}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
enum Either<L, R: Copy + Debug> {
    Left(L),
    Right { r: R },
}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct Array<T, U, const N: usize = 3>([T; N], U);

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct ConstFirst<const N: usize, T: Default>([T; N]);

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct RawNames<r#T> {
    r#type: r#T,
}

#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct ParamAttrs<#[cfg(all())] T>(T);

#[derive(Clone, Debug, PartialEq, KelpLend)]
struct Cloned {
    #[kelplend(clone)]
    s: String,
    n: u32,
}

#[derive(Clone, Debug, PartialEq, KelpLend)]
enum ClonedEnum<T> {
    Plain(T),
    Marked {
        x: u8,
        #[kelplend[clone]]
        v: Vec<T>,
    },
    Nothing,
}

#[derive(Clone, Debug, PartialEq, KelpLend)]
struct ClonedTuple(#[kelplend{clone}] Box<str>, Option<String>);

#[test]
fn copies_every_shape() {
    round_trip(Unit);
    round_trip(Empty {});
    round_trip(EmptyTuple());
    round_trip(Tuple(1, -2, 'c'));
    round_trip(Named { a: 1, b: true, c: Tuple(3, 4, 'x'), d: "static" });
    for s in [
        Shape::Dot,
        Shape::Pair(1, 2),
        Shape::Point { x: 1.5, y: -2.25 },
        Shape::Braces {},
        Shape::Parens(),
        Shape::Numbered,
    ] {
        round_trip(s);
    }
    round_trip(Discriminants::A);
    assert_eq!(lent(&Discriminants::B) as u8, 5);
    fn lends_never(n: &Never) -> Never {
        KelpLend::kelp_lend(n)
    }
    let _ = lends_never;
}

#[test]
fn copies_generic_items() {
    round_trip(Generic { a: 'a', b: 7u8 });
    round_trip(Generic::<i32, (u8, u16)> { a: -1, b: (2, 3) });
    round_trip(Either::<u8, char>::Left(1));
    round_trip(Either::<u8, char>::Right { r: 'r' });
    round_trip(Array([1u8, 2, 3], 'u'));
    round_trip(Array::<u16, (), 0>([], ()));
    round_trip(ConstFirst::<2, u64>([5, 6]));
    round_trip(RawNames { r#type: 9i8 });
    round_trip(ParamAttrs(0.5f32));
}

#[test]
fn clones_when_a_field_is_marked() {
    round_trip(Cloned { s: "owned".to_string(), n: 3 });
    round_trip(ClonedEnum::Plain(String::from("generic and not Copy")));
    round_trip(ClonedEnum::Marked { x: 1, v: vec![vec![1u8], vec![]] });
    round_trip(ClonedEnum::<String>::Nothing);
    round_trip(ClonedTuple("boxed".into(), Some("opt".into())));
    // The clone is a new value, not the original's storage.
    let original = Cloned { s: "heap".to_string(), n: 0 };
    let copy = lent(&original);
    assert_ne!(original.s.as_ptr(), copy.s.as_ptr());
}

#[test]
fn std_copy_types() {
    use core::num::{NonZeroI128, NonZeroU8, NonZeroUsize, Wrapping};
    use core::time::Duration;
    use std::net::{IpAddr, Ipv4Addr, Ipv6Addr, SocketAddr};

    round_trip(NonZeroU8::new(3).unwrap());
    round_trip(NonZeroUsize::new(usize::MAX).unwrap());
    round_trip(NonZeroI128::new(-1).unwrap());
    round_trip(Wrapping(250u8));
    #[cfg(kl_saturating)]
    round_trip(core::num::Saturating(-3i16));
    round_trip(core::cmp::Reverse('z'));
    round_trip(Duration::from_millis(1500));
    let now = std::time::Instant::now();
    round_trip(now);
    round_trip(std::time::SystemTime::UNIX_EPOCH);
    round_trip(core::cmp::Ordering::Less);
    round_trip(core::sync::atomic::Ordering::SeqCst);
    round_trip(core::num::FpCategory::Subnormal);
    round_trip(core::fmt::Alignment::Center);
    round_trip(core::alloc::Layout::new::<u64>());
    round_trip(core::any::TypeId::of::<Named>());
    round_trip(std::thread::current().id());
    round_trip(Ipv4Addr::LOCALHOST);
    round_trip(IpAddr::V6(Ipv6Addr::UNSPECIFIED));
    round_trip(SocketAddr::from(([10, 0, 0, 1], 8080)));
    round_trip(std::net::Shutdown::Both);
    round_trip(..);
    round_trip(core::marker::PhantomPinned);
    fn lends_infallible(x: &core::convert::Infallible) -> core::convert::Infallible {
        KelpLend::kelp_lend(x)
    }
    let _ = lends_infallible;
    let _: std::process::ExitCode = KelpLend::kelp_lend(&std::process::ExitCode::SUCCESS);
    let bad = String::from_utf8(vec![0xff]).unwrap_err().utf8_error();
    round_trip(bad);
}

/// A std type in a field of a copying item.
#[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
struct Timed {
    at: core::time::Duration,
    id: core::num::NonZeroU32,
}

#[test]
fn items_with_std_fields() {
    round_trip(Timed { at: core::time::Duration::from_secs(1), id: core::num::NonZeroU32::new(4).unwrap() });
}

//! The `KelpLend` trait: a value of `Self` made from a reference to a value
//! of `C`, borrowing from it for `'kl` where the types allow.
//!
//! ```
//! use kelplend::KelpLend;
//!
//! let owner = String::from("kelp");
//! let lent: &str = KelpLend::kelp_lend(&owner);
//! assert!(std::ptr::eq(lent, owner.as_str()));
//! ```
//!
//! # Features
//!
//! The crate is `#![no_std]` underneath; its features add the
//! implementations for the types of `alloc` and `std`:
//!
//! - `std` (default): the types only `std` has; implies `alloc`.
//! - `alloc`: the allocating types (`String`, `Vec`, `Box`, `Rc`, ...).
//! - `derive` (default): `#[derive(KelpLend)]`.
//!
//! A `#![no_std]` crate depends on it with
//! `default-features = false, features = ["derive"]`, adding `"alloc"` when
//! it has an allocator. The derive's output names only `kelplend::` and
//! `::core::` paths, so it needs no feature beyond `derive`.
//!
//! # Implementations
//!
//! For a given target the source types differ in shape (a reference, an
//! owner, a `Cow`), so the implementations never overlap and the source
//! type picks one. The last column names the feature each row needs.
//!
//! | Kind | Implementations | Feature |
//! |---|---|---|
//! | Copies | the primitive numbers, `bool`, `char` and `()`, the non-zero integers, `Duration`, the `Ordering`s, `Layout`, `TypeId` and the other `Copy` types of `core`; `Wrapping<T>`, `Saturating<T>` (Rust 1.74 and later) and `Reverse<T>` of a `Copy` `T` | none |
//! | Copies | `IpAddr`, `SocketAddr` and the other network addresses | none from Rust 1.77 on, `std` before |
//! | Copies | `Instant`, `SystemTime`, `ThreadId`, `ExitCode`, `Shutdown` | `std` |
//! | Same shape, shorter lifetime | `&'kl T` from `&'a T` (`T` may be unsized); `PhantomData` from any `PhantomData` | none |
//! | Same shape, shorter lifetime | `Cow<'kl, B>` from `Cow<'a, B>` (always `Cow::Borrowed`) | `alloc` |
//! | Element by element | `Option`, `Result`, tuples of up to 12 elements, arrays | none |
//! | Element by element | `Box<T>`, `Box<[T]>`, `Vec`, `VecDeque`, `BTreeMap`, `BTreeSet` | `alloc` |
//! | Element by element | `HashMap` and `HashSet`, with a clone of the source's hasher | `std` |
//! | New handles | `Rc<T>` and `Arc<T>` from themselves, sharing the allocation | `alloc` |
//! | Borrowed from an owner | `&'kl str` from `String`, `&'kl [T]` from `Vec<T>`, `&'kl T` from `Box<T>`, `Rc<T>`, `Arc<T>` and `Cow<'a, T>`; `Cow::Borrowed` from `String`, `Vec<T>` and a plain reference | `alloc` |
//! | Borrowed from an owner | `&'kl Path` from `PathBuf`, `&'kl OsStr` from `OsString`, and `Cow::Borrowed` of them | `std` |
//! | Borrowed from an owner | `&'kl CStr` from `CString`, and `Cow::Borrowed` of it | `alloc` from Rust 1.64 on, `std` before |
//! | Owned again, by cloning | `String` from `&str` and `Cow<str>`, `Vec<T>` from `&[T]` and `Cow<[T]>`, `Box`, `Rc` and `Arc` from `&str`, `&[T]` and `&T`; `String` and `Box<str>` from themselves | `alloc` |
//! | Owned again, by cloning | `PathBuf` and `OsString` from their borrowed forms, their `Cow`s and themselves | `std` |
//! | Owned again, by cloning | `CString` from `&CStr`, `Cow<CStr>` and itself | `alloc` from Rust 1.64 on, `std` before |
//!
//! So `Vec<&'kl str>` comes from `Vec<String>`, `Option<&'kl [u8]>` from
//! `Option<Vec<u8>>`: each element converts with its own implementation.
//!
//! # The derive
//!
//! With the default feature `derive`, `#[derive(KelpLend)]` implements the
//! trait for a struct or an enum. An item without a lifetime parameter and
//! without may-borrow type parameters gets the copying implementation: it
//! lends itself by `*this`, and every type parameter must be
//! `Copy + 'static`.
//!
//! ```
//! use kelplend::KelpLend;
//!
//! #[derive(Clone, Copy, Debug, PartialEq, KelpLend)]
//! enum Shape {
//!     Dot { x: i32, y: i32 },
//!     Circle(u32),
//! }
//!
//! let source = Shape::Circle(3);
//! let lent: Shape = KelpLend::kelp_lend(&source);
//! assert_eq!(lent, source);
//! ```
//!
//! An item with one lifetime parameter gets the borrowing implementation:
//! `Item<'kl>` is lent from `&'kl Item<'kl_inner>`, every variant rebuilt
//! field by field. A field whose type names a lifetime other than `'static`
//! or a type parameter converts with its own implementation; any other field
//! is copied.
//!
//! ```
//! use std::borrow::Cow;
//!
//! use kelplend::KelpLend;
//!
//! #[derive(KelpLend)]
//! struct Entry<'a> {
//!     name: &'a str,
//!     note: Cow<'a, str>,
//!     id: u32,
//! }
//!
//! let source = Entry { name: "kelp", note: Cow::Owned(String::from("long")), id: 7 };
//! let lent: Entry<'_> = KelpLend::kelp_lend(&source);
//! assert!(matches!(lent.note, Cow::Borrowed("long")));
//! assert!(std::ptr::eq(&*lent.note, &*source.note));
//! assert_eq!((lent.name, lent.id), ("kelp", 7));
//! ```
//!
//! Items with more than one lifetime parameter, and unions, are refused.
//!
//! ## `#[kelplend(clone)]` on a field
//!
//! The field is cloned instead of converted. In a borrowing item only that
//! field is cloned; in a copying item the whole value is cloned
//! (`this.clone()`, so the item must be `Clone`) and every type parameter
//! must be `Clone + 'static`.
//!
//! ```
//! use kelplend::KelpLend;
//!
//! #[derive(KelpLend)]
//! struct Tagged<'a> {
//!     name: &'a str,
//!     #[kelplend(clone)]
//!     tags: Vec<String>,
//! }
//!
//! #[derive(Clone, Debug, PartialEq, KelpLend)]
//! struct Config {
//!     retries: u32,
//!     #[kelplend(clone)]
//!     host: String,
//! }
//!
//! let source = Tagged { name: "kelp", tags: vec![String::from("sea")] };
//! let lent: Tagged<'_> = KelpLend::kelp_lend(&source);
//! assert!(std::ptr::eq(lent.name, source.name));
//! assert_eq!(lent.tags, source.tags);
//! assert!(!std::ptr::eq(lent.tags.as_ptr(), source.tags.as_ptr()));
//!
//! let config = Config { retries: 3, host: String::from("kelp.example") };
//! assert_eq!(Config::kelp_lend(&config), config);
//! ```
//!
//! ## `#[kelplend(may_borrow)]` on a type parameter
//!
//! The type parameter may itself borrow: `Wrap<T>` is lent from a `Wrap<C>`
//! for every `C` that `T` converts from, and back. Without a lifetime
//! parameter this gives the item the borrowing implementation.
//!
//! ```
//! use kelplend::KelpLend;
//!
//! #[derive(KelpLend)]
//! struct Wrap<#[kelplend(may_borrow)] T> {
//!     inner: T,
//! }
//!
//! let source = Wrap { inner: String::from("kelp") };
//! let lent: Wrap<&str> = KelpLend::kelp_lend(&source);
//! assert!(std::ptr::eq(lent.inner, source.inner.as_str()));
//! let owned: Wrap<String> = KelpLend::kelp_lend(&lent);
//! assert_eq!(owned.inner, "kelp");
//! ```
//!
//! ## `#[kelplend(may_borrow(A, B))]` on the item
//!
//! The same for several type parameters at once, named in a comma-separated
//! list; the list may stand next to a lifetime parameter.
//!
//! ```
//! use kelplend::KelpLend;
//!
//! #[derive(KelpLend)]
//! #[kelplend(may_borrow(K, V))]
//! enum Field<'a, K, V> {
//!     Pair { key: K, value: V },
//!     Label(&'a str),
//! }
//!
//! let source: Field<'_, String, Vec<u8>> =
//!     Field::Pair { key: String::from("k"), value: vec![1, 2] };
//! let lent: Field<'_, &str, &[u8]> = KelpLend::kelp_lend(&source);
//! match (&lent, &source) {
//!     (Field::Pair { key, value }, Field::Pair { key: k, value: v }) => {
//!         assert!(std::ptr::eq(*key, k.as_str()));
//!         assert!(std::ptr::eq(*value, v.as_slice()));
//!     }
//!     _ => unreachable!(),
//! }
//! ```
//!
//! What the derive cannot express, and how to write such items instead, is
//! listed under "Known limits" in the repository's README.

#![no_std]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

/// Builds `Self` from a borrowed `C`, which may lend its data for `'kl`.
///
/// `C` is the source: `Self` at a longer lifetime, or an owner of what `Self`
/// borrows. The result lives no longer than the borrow (`Self: 'kl`).
pub trait KelpLend<'kl, C: ?Sized>: 'kl {
    fn kelp_lend(this: &'kl C) -> Self;
}

#[cfg(feature = "derive")]
pub use kelplend_derive::KelpLend;

/// Values that are copied out of the source.
mod copied {
    use crate::KelpLend;

    macro_rules! copied {
        ($($t:ty),* $(,)?) => {$(
            impl<'kl> KelpLend<'kl, $t> for $t {
                #[inline]
                fn kelp_lend(this: &'kl Self) -> Self {
                    *this
                }
            }
        )*};
    }

    copied!(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize);
    copied!(f32, f64, bool, char, ());
}

mod copy_impls;
mod same_shape;

#[cfg(feature = "alloc")]
#[macro_use]
mod macros;

#[cfg(feature = "alloc")]
mod alloc_impls;

#[cfg(any(feature = "std", all(feature = "alloc", kl_alloc_ffi)))]
mod c_string;

#[cfg(feature = "std")]
mod std_impls;

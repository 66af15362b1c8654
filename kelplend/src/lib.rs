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
//! With the default feature `derive`, [`#[derive(KelpLend)]`](derive@KelpLend)
//! implements the trait for a struct or an enum: an item without lifetime
//! parameters lends itself by copying, and an item with one lifetime is
//! rebuilt field by field, each field borrowing from the source where its
//! type allows. Its documentation describes the attributes, the two shapes of
//! implementation, the errors and the known limits.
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
//!     #[kelplend(clone)]
//!     path: String,
//!     id: u32,
//! }
//!
//! let source = Entry {
//!     name: "kelp",
//!     note: Cow::Owned(String::from("long")),
//!     path: String::from("/sea"),
//!     id: 7,
//! };
//! let lent: Entry<'_> = KelpLend::kelp_lend(&source);
//! assert!(matches!(lent.note, Cow::Borrowed("long")));
//! assert!(std::ptr::eq(&*lent.note, &*source.note));
//! assert_eq!((lent.name, lent.path.as_str(), lent.id), ("kelp", "/sea", 7));
//! ```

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
    /// Builds a value from `this`, borrowing from it for `'kl` where `Self`
    /// holds references.
    ///
    /// The source type does not pick the target, so name the target: with a
    /// type annotation and `KelpLend::kelp_lend(&source)`, or as
    /// `Target::kelp_lend(&source)`.
    ///
    /// ```
    /// use std::borrow::Cow;
    ///
    /// use kelplend::KelpLend;
    ///
    /// let owned: Cow<'static, str> = Cow::Owned(String::from("kelp"));
    /// let lent: Cow<'_, str> = KelpLend::kelp_lend(&owned);
    /// assert!(matches!(lent, Cow::Borrowed("kelp")));
    ///
    /// let names = vec![String::from("kelp"), String::from("sea")];
    /// let views = <Vec<&str>>::kelp_lend(&names);
    /// assert!(std::ptr::eq(views[1], names[1].as_str()));
    /// let again = <Vec<String>>::kelp_lend(&views);
    /// assert_eq!(again, names);
    /// ```
    fn kelp_lend(this: &'kl C) -> Self;
}

#[cfg(feature = "derive")]
#[doc(inline)]
pub use kelplend_derive::KelpLend;

// The package's README, whose examples run as doctests.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct PackageReadme;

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

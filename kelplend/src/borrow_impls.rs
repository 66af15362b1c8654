//! Conversions that borrow.
//!
//! Two kinds live here.
//!
//! - Same-shape conversions restate a type at a shorter lifetime: `&'kl T`
//!   from `&'a T`, `Cow<'kl, B>` from `Cow<'a, B>` (always borrowed),
//!   `Option`, `Result`, tuples, arrays, `PhantomData`, and containers whose
//!   elements convert. The field conversions of `#[derive(KelpLend)]` call
//!   them: a field of type `X<'a>` becomes `X<'kl>` from `X<'kl_inner>`.
//! - Cross-type conversions borrow from an owner (`&'kl str` from `String`,
//!   `&'kl [T]` from `Vec<T>`, `&'kl T` from `Box<T>`, `Cow<'kl, str>` from
//!   `String`, ...), each with its owning partner, which clones back into the
//!   owner (`String` from `&str`, `Vec<T>` from `&[T]`, `Box<T>` from `&T`,
//!   ...). A `#[kelplend(may_borrow)]` type parameter uses both directions:
//!   `Wrap<&'kl str>` from `Wrap<String>` needs `&'kl str` from `String`, and
//!   the derived implementation also asks for `String` from `&'kl str`.
//!
//! Owned values without a borrowed form (`String`, `PathBuf`, `OsString`,
//! `CString`) convert to themselves by cloning, so a may-borrow parameter can
//! also be instantiated with them on both sides.
//!
//! No two implementations overlap: for a given target, the source types are
//! of different shapes (a reference, an owner, a `Cow`), so the source type
//! of an argument always picks one.

use crate::KelpLend;

use std::borrow::Cow;
use std::collections::{BTreeMap, BTreeSet, HashMap, HashSet, VecDeque};
use std::ffi::{CStr, CString, OsStr, OsString};
use std::hash::{BuildHasher, Hash};
use std::marker::PhantomData;
use std::path::{Path, PathBuf};
use std::rc::Rc;
use std::sync::Arc;

// ---------------------------------------------------------------------------
// Same shape, shorter lifetime

/// Reborrows the reference for `'kl`. `T` may be unsized, so this covers
/// `&str`, `&[T]` and `&dyn Trait` too.
///
/// ```
/// use kelplend::KelpLend;
/// let text = String::from("kelp");
/// let long: &str = &text;
/// let short: &str = KelpLend::kelp_lend(&long);
/// assert!(std::ptr::eq(short, long));
/// ```
impl<'kl, 'a, T: ?Sized> KelpLend<'kl, &'a T> for &'kl T {
    #[inline]
    fn kelp_lend(this: &'kl &'a T) -> Self {
        this
    }
}

/// Borrows what the source holds, whether the source is borrowed or owned:
/// the result is always `Cow::Borrowed`.
///
/// ```
/// use kelplend::KelpLend;
/// use std::borrow::Cow;
/// let owned: Cow<'static, str> = Cow::Owned(String::from("kelp"));
/// let lent: Cow<'_, str> = KelpLend::kelp_lend(&owned);
/// assert!(matches!(lent, Cow::Borrowed("kelp")));
/// assert!(std::ptr::eq(&*lent, &*owned));
/// ```
impl<'kl, 'a, B: ?Sized + ToOwned + 'kl> KelpLend<'kl, Cow<'a, B>> for Cow<'kl, B> {
    #[inline]
    fn kelp_lend(this: &'kl Cow<'a, B>) -> Self {
        Cow::Borrowed(&**this)
    }
}

/// Converts the value, if any.
///
/// ```
/// use kelplend::KelpLend;
/// let bytes: Vec<u8> = vec![1, 2, 3];
/// let source: Option<&[u8]> = Some(&bytes);
/// let lent: Option<&[u8]> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, Some(&[1u8, 2, 3][..]));
/// let none: Option<&[u8]> = KelpLend::kelp_lend(&None::<&[u8]>);
/// assert_eq!(none, None);
/// ```
impl<'kl, T: KelpLend<'kl, C>, C> KelpLend<'kl, Option<C>> for Option<T> {
    #[inline]
    fn kelp_lend(this: &'kl Option<C>) -> Self {
        this.as_ref().map(T::kelp_lend)
    }
}

/// Converts the value or the error.
///
/// ```
/// use kelplend::KelpLend;
/// let source: Result<String, u32> = Ok(String::from("kelp"));
/// let lent: Result<&str, u32> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, Ok("kelp"));
/// ```
impl<'kl, T: KelpLend<'kl, C>, C, E: KelpLend<'kl, CE>, CE> KelpLend<'kl, Result<C, CE>> for Result<T, E> {
    #[inline]
    fn kelp_lend(this: &'kl Result<C, CE>) -> Self {
        match this {
            Ok(v) => Ok(T::kelp_lend(v)),
            Err(e) => Err(E::kelp_lend(e)),
        }
    }
}

macro_rules! tuples {
    ($( ($($t:ident $c:ident $i:tt),+) )*) => {$(
        /// Converts every element.
        ///
        /// ```
        /// use kelplend::KelpLend;
        /// let source = (String::from("kelp"), 7u32);
        /// let lent: (&str, u32) = KelpLend::kelp_lend(&source);
        /// assert_eq!(lent, ("kelp", 7));
        /// ```
        impl<'kl, $($t: KelpLend<'kl, $c>, $c),+> KelpLend<'kl, ($($c,)+)> for ($($t,)+) {
            #[inline]
            fn kelp_lend(this: &'kl ($($c,)+)) -> Self {
                ($($t::kelp_lend(&this.$i),)+)
            }
        }
    )*};
}

tuples! {
    (A CA 0)
    (A CA 0, B CB 1)
    (A CA 0, B CB 1, D CD 2)
    (A CA 0, B CB 1, D CD 2, E CE 3)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8, K CK 9)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8, K CK 9, L CL 10)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8, K CK 9, L CL 10, M CM 11)
}

/// Converts every element.
///
/// ```
/// use kelplend::KelpLend;
/// let source = [String::from("kelp"), String::from("lend")];
/// let lent: [&str; 2] = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, ["kelp", "lend"]);
/// ```
impl<'kl, T: KelpLend<'kl, C>, C, const N: usize> KelpLend<'kl, [C; N]> for [T; N] {
    #[inline]
    fn kelp_lend(this: &'kl [C; N]) -> Self {
        core::array::from_fn(|i| T::kelp_lend(&this[i]))
    }
}

/// The marker holds no value; any `PhantomData` gives any other.
///
/// ```
/// use kelplend::KelpLend;
/// use std::marker::PhantomData;
/// let source: PhantomData<&'static str> = PhantomData;
/// let _lent: PhantomData<&str> = KelpLend::kelp_lend(&source);
/// ```
impl<'kl, T: ?Sized + 'kl, C: ?Sized> KelpLend<'kl, PhantomData<C>> for PhantomData<T> {
    #[inline]
    fn kelp_lend(_: &'kl PhantomData<C>) -> Self {
        PhantomData
    }
}

/// Converts the boxed value into a new box.
///
/// ```
/// use kelplend::KelpLend;
/// let source: Box<String> = Box::new(String::from("kelp"));
/// let lent: Box<&str> = KelpLend::kelp_lend(&source);
/// assert_eq!(*lent, "kelp");
/// ```
impl<'kl, T: KelpLend<'kl, C>, C> KelpLend<'kl, Box<C>> for Box<T> {
    #[inline]
    fn kelp_lend(this: &'kl Box<C>) -> Self {
        Box::new(T::kelp_lend(this))
    }
}

/// Converts every element into a new boxed slice.
///
/// ```
/// use kelplend::KelpLend;
/// let source: Box<[String]> = vec![String::from("kelp")].into_boxed_slice();
/// let lent: Box<[&str]> = KelpLend::kelp_lend(&source);
/// assert_eq!(&*lent, &["kelp"]);
/// ```
impl<'kl, T: KelpLend<'kl, C>, C> KelpLend<'kl, Box<[C]>> for Box<[T]> {
    #[inline]
    fn kelp_lend(this: &'kl Box<[C]>) -> Self {
        this.iter().map(T::kelp_lend).collect()
    }
}

/// Clones the boxed text.
///
/// ```
/// use kelplend::KelpLend;
/// let source: Box<str> = "kelp".into();
/// let lent: Box<str> = KelpLend::kelp_lend(&source);
/// assert_eq!(&*lent, "kelp");
/// ```
impl<'kl> KelpLend<'kl, Box<str>> for Box<str> {
    #[inline]
    fn kelp_lend(this: &'kl Box<str>) -> Self {
        this.clone()
    }
}

/// Converts every element.
///
/// ```
/// use kelplend::KelpLend;
/// let source = vec![String::from("kelp"), String::from("lend")];
/// let lent: Vec<&str> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, ["kelp", "lend"]);
/// assert!(std::ptr::eq(lent[0], source[0].as_str()));
/// ```
impl<'kl, T: KelpLend<'kl, C>, C> KelpLend<'kl, Vec<C>> for Vec<T> {
    #[inline]
    fn kelp_lend(this: &'kl Vec<C>) -> Self {
        this.iter().map(T::kelp_lend).collect()
    }
}

/// Converts every element.
///
/// ```
/// use kelplend::KelpLend;
/// use std::collections::VecDeque;
/// let source: VecDeque<String> = VecDeque::from([String::from("kelp")]);
/// let lent: VecDeque<&str> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, ["kelp"]);
/// ```
impl<'kl, T: KelpLend<'kl, C>, C> KelpLend<'kl, VecDeque<C>> for VecDeque<T> {
    #[inline]
    fn kelp_lend(this: &'kl VecDeque<C>) -> Self {
        this.iter().map(T::kelp_lend).collect()
    }
}

/// Converts every key and value. Keys that compare equal after the
/// conversion collapse into one entry.
///
/// ```
/// use kelplend::KelpLend;
/// use std::collections::BTreeMap;
/// let source = BTreeMap::from([(String::from("kelp"), 1u32)]);
/// let lent: BTreeMap<&str, u32> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent["kelp"], 1);
/// ```
impl<'kl, K: KelpLend<'kl, CK> + Ord, V: KelpLend<'kl, CV>, CK, CV> KelpLend<'kl, BTreeMap<CK, CV>>
    for BTreeMap<K, V>
{
    #[inline]
    fn kelp_lend(this: &'kl BTreeMap<CK, CV>) -> Self {
        this.iter().map(|(k, v)| (K::kelp_lend(k), V::kelp_lend(v))).collect()
    }
}

/// Converts every element. Elements that compare equal after the conversion
/// collapse into one.
///
/// ```
/// use kelplend::KelpLend;
/// use std::collections::BTreeSet;
/// let source = BTreeSet::from([String::from("kelp")]);
/// let lent: BTreeSet<&str> = KelpLend::kelp_lend(&source);
/// assert!(lent.contains("kelp"));
/// ```
impl<'kl, T: KelpLend<'kl, C> + Ord, C> KelpLend<'kl, BTreeSet<C>> for BTreeSet<T> {
    #[inline]
    fn kelp_lend(this: &'kl BTreeSet<C>) -> Self {
        this.iter().map(T::kelp_lend).collect()
    }
}

/// Converts every key and value, with a clone of the source's hasher. Keys
/// that compare equal after the conversion collapse into one entry.
///
/// ```
/// use kelplend::KelpLend;
/// use std::collections::HashMap;
/// let source = HashMap::from([(String::from("kelp"), 1u32)]);
/// let lent: HashMap<&str, u32> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent["kelp"], 1);
/// ```
impl<'kl, K, V, CK, CV, S> KelpLend<'kl, HashMap<CK, CV, S>> for HashMap<K, V, S>
where
    K: KelpLend<'kl, CK> + Eq + Hash,
    V: KelpLend<'kl, CV>,
    S: BuildHasher + Clone + 'kl,
{
    fn kelp_lend(this: &'kl HashMap<CK, CV, S>) -> Self {
        let mut out = HashMap::with_capacity_and_hasher(this.len(), this.hasher().clone());
        out.extend(this.iter().map(|(k, v)| (K::kelp_lend(k), V::kelp_lend(v))));
        out
    }
}

/// Converts every element, with a clone of the source's hasher. Elements
/// that compare equal after the conversion collapse into one.
///
/// ```
/// use kelplend::KelpLend;
/// use std::collections::HashSet;
/// let source = HashSet::from([String::from("kelp")]);
/// let lent: HashSet<&str> = KelpLend::kelp_lend(&source);
/// assert!(lent.contains("kelp"));
/// ```
impl<'kl, T, C, S> KelpLend<'kl, HashSet<C, S>> for HashSet<T, S>
where
    T: KelpLend<'kl, C> + Eq + Hash,
    S: BuildHasher + Clone + 'kl,
{
    fn kelp_lend(this: &'kl HashSet<C, S>) -> Self {
        let mut out = HashSet::with_capacity_and_hasher(this.len(), this.hasher().clone());
        out.extend(this.iter().map(T::kelp_lend));
        out
    }
}

/// Shares the pointee: a new handle to the same allocation.
///
/// ```
/// use kelplend::KelpLend;
/// use std::rc::Rc;
/// let source: Rc<str> = Rc::from("kelp");
/// let lent: Rc<str> = KelpLend::kelp_lend(&source);
/// assert!(Rc::ptr_eq(&lent, &source));
/// ```
impl<'kl, T: ?Sized + 'kl> KelpLend<'kl, Rc<T>> for Rc<T> {
    #[inline]
    fn kelp_lend(this: &'kl Rc<T>) -> Self {
        Rc::clone(this)
    }
}

/// Shares the pointee: a new handle to the same allocation.
///
/// ```
/// use kelplend::KelpLend;
/// use std::sync::Arc;
/// let source: Arc<[u8]> = Arc::from(&[1u8, 2][..]);
/// let lent: Arc<[u8]> = KelpLend::kelp_lend(&source);
/// assert!(Arc::ptr_eq(&lent, &source));
/// ```
impl<'kl, T: ?Sized + 'kl> KelpLend<'kl, Arc<T>> for Arc<T> {
    #[inline]
    fn kelp_lend(this: &'kl Arc<T>) -> Self {
        Arc::clone(this)
    }
}

macro_rules! owned_clones {
    ($($(#[$doc:meta])* $t:ty),* $(,)?) => {$(
        $(#[$doc])*
        impl<'kl> KelpLend<'kl, $t> for $t {
            #[inline]
            fn kelp_lend(this: &'kl Self) -> Self {
                this.clone()
            }
        }
    )*};
}

owned_clones!(
    /// Clones the text.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source = String::from("kelp");
    /// let lent: String = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent, source);
    /// ```
    String,
    /// Clones the path.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::path::PathBuf;
    /// let source = PathBuf::from("/kelp");
    /// let lent: PathBuf = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent, source);
    /// ```
    PathBuf,
    /// Clones the string.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::ffi::OsString;
    /// let source = OsString::from("kelp");
    /// let lent: OsString = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent, source);
    /// ```
    OsString,
    /// Clones the string.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::ffi::CString;
    /// let source = CString::new("kelp").unwrap();
    /// let lent: CString = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent, source);
    /// ```
    CString,
);

// ---------------------------------------------------------------------------
// Borrowing from an owner

macro_rules! borrows {
    ($($(#[$doc:meta])* [$($g:tt)*] $owner:ty => $borrowed:ty, |$this:ident| $body:expr;)*) => {$(
        $(#[$doc])*
        impl<'kl, $($g)*> KelpLend<'kl, $owner> for $borrowed {
            #[inline]
            fn kelp_lend($this: &'kl $owner) -> Self {
                $body
            }
        }
    )*};
}

borrows! {
    /// Borrows the text.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source = String::from("kelp");
    /// let lent: &str = KelpLend::kelp_lend(&source);
    /// assert!(std::ptr::eq(lent, source.as_str()));
    /// ```
    [] String => &'kl str, |this| this.as_str();

    /// Borrows the elements.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source = vec![1u8, 2, 3];
    /// let lent: &[u8] = KelpLend::kelp_lend(&source);
    /// assert!(std::ptr::eq(lent, source.as_slice()));
    /// ```
    [T: 'kl] Vec<T> => &'kl [T], |this| this.as_slice();

    /// Borrows the boxed value; `Box<str>` and `Box<[T]>` lend `&str` and `&[T]`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source: Box<str> = "kelp".into();
    /// let lent: &str = KelpLend::kelp_lend(&source);
    /// assert!(std::ptr::eq(lent, &*source));
    /// ```
    [T: ?Sized + 'kl] Box<T> => &'kl T, |this| this;

    /// Borrows the shared value.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::rc::Rc;
    /// let source: Rc<str> = Rc::from("kelp");
    /// let lent: &str = KelpLend::kelp_lend(&source);
    /// assert!(std::ptr::eq(lent, &*source));
    /// ```
    [T: ?Sized + 'kl] Rc<T> => &'kl T, |this| this;

    /// Borrows the shared value.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::sync::Arc;
    /// let source: Arc<[u8]> = Arc::from(&[1u8, 2][..]);
    /// let lent: &[u8] = KelpLend::kelp_lend(&source);
    /// assert!(std::ptr::eq(lent, &*source));
    /// ```
    [T: ?Sized + 'kl] Arc<T> => &'kl T, |this| this;

    /// Borrows what the `Cow` holds, borrowed or owned.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::borrow::Cow;
    /// let source: Cow<'static, str> = Cow::Owned(String::from("kelp"));
    /// let lent: &str = KelpLend::kelp_lend(&source);
    /// assert!(std::ptr::eq(lent, &*source));
    /// ```
    ['a, B: ?Sized + ToOwned + 'kl] Cow<'a, B> => &'kl B, |this| this;

    /// Borrows the path.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::path::{Path, PathBuf};
    /// let source = PathBuf::from("/kelp");
    /// let lent: &Path = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent, Path::new("/kelp"));
    /// ```
    [] PathBuf => &'kl Path, |this| this.as_path();

    /// Borrows the string.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::ffi::{OsStr, OsString};
    /// let source = OsString::from("kelp");
    /// let lent: &OsStr = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent, "kelp");
    /// ```
    [] OsString => &'kl OsStr, |this| this.as_os_str();

    /// Borrows the string.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::ffi::{CStr, CString};
    /// let source = CString::new("kelp").unwrap();
    /// let lent: &CStr = KelpLend::kelp_lend(&source);
    /// assert_eq!(lent.to_bytes(), b"kelp");
    /// ```
    [] CString => &'kl CStr, |this| this.as_c_str();

    /// Borrows the text as `Cow::Borrowed`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::borrow::Cow;
    /// let source = String::from("kelp");
    /// let lent: Cow<'_, str> = KelpLend::kelp_lend(&source);
    /// assert!(matches!(lent, Cow::Borrowed("kelp")));
    /// ```
    [] String => Cow<'kl, str>, |this| Cow::Borrowed(this.as_str());

    /// Borrows the elements as `Cow::Borrowed`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::borrow::Cow;
    /// let source = vec![1u8, 2];
    /// let lent: Cow<'_, [u8]> = KelpLend::kelp_lend(&source);
    /// assert!(matches!(lent, Cow::Borrowed(&[1, 2])));
    /// ```
    [T: Clone + 'kl] Vec<T> => Cow<'kl, [T]>, |this| Cow::Borrowed(this.as_slice());

    /// Borrows the path as `Cow::Borrowed`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::{borrow::Cow, path::{Path, PathBuf}};
    /// let source = PathBuf::from("/kelp");
    /// let lent: Cow<'_, Path> = KelpLend::kelp_lend(&source);
    /// assert!(matches!(lent, Cow::Borrowed(p) if p == Path::new("/kelp")));
    /// ```
    [] PathBuf => Cow<'kl, Path>, |this| Cow::Borrowed(this.as_path());

    /// Borrows the string as `Cow::Borrowed`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::{borrow::Cow, ffi::{OsStr, OsString}};
    /// let source = OsString::from("kelp");
    /// let lent: Cow<'_, OsStr> = KelpLend::kelp_lend(&source);
    /// assert!(matches!(lent, Cow::Borrowed(s) if s == "kelp"));
    /// ```
    [] OsString => Cow<'kl, OsStr>, |this| Cow::Borrowed(this.as_os_str());

    /// Borrows the string as `Cow::Borrowed`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::{borrow::Cow, ffi::{CStr, CString}};
    /// let source = CString::new("kelp").unwrap();
    /// let lent: Cow<'_, CStr> = KelpLend::kelp_lend(&source);
    /// assert!(matches!(lent, Cow::Borrowed(s) if s.to_bytes() == b"kelp"));
    /// ```
    [] CString => Cow<'kl, CStr>, |this| Cow::Borrowed(this.as_c_str());

    /// Wraps the reference as `Cow::Borrowed`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::borrow::Cow;
    /// let source: &str = "kelp";
    /// let lent: Cow<'_, str> = KelpLend::kelp_lend(&source);
    /// assert!(matches!(lent, Cow::Borrowed("kelp")));
    /// ```
    ['a, B: ?Sized + ToOwned + 'kl] &'a B => Cow<'kl, B>, |this| Cow::Borrowed(*this);
}

// ---------------------------------------------------------------------------
// Owning partners: back from the borrowed form, by cloning

borrows! {
    /// Copies the text into a new `String`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source: &str = "kelp";
    /// let owned: String = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, "kelp");
    /// ```
    ['a] &'a str => String, |this| String::from(*this);

    /// Copies the text into a new `String`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::borrow::Cow;
    /// let source: Cow<'_, str> = Cow::Borrowed("kelp");
    /// let owned: String = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, "kelp");
    /// ```
    ['a] Cow<'a, str> => String, |this| String::from(&**this);

    /// Copies the text into a new box.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source: &str = "kelp";
    /// let owned: Box<str> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*owned, "kelp");
    /// ```
    ['a] &'a str => Box<str>, |this| Box::from(*this);

    /// Copies the text into a new shared allocation.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::rc::Rc;
    /// let source: &str = "kelp";
    /// let owned: Rc<str> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*owned, "kelp");
    /// ```
    ['a] &'a str => Rc<str>, |this| Rc::from(*this);

    /// Copies the text into a new shared allocation.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::sync::Arc;
    /// let source: &str = "kelp";
    /// let owned: Arc<str> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*owned, "kelp");
    /// ```
    ['a] &'a str => Arc<str>, |this| Arc::from(*this);

    /// Clones the elements into a new `Vec`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source: &[u8] = &[1, 2];
    /// let owned: Vec<u8> = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, [1, 2]);
    /// ```
    ['a, T: Clone + 'kl] &'a [T] => Vec<T>, |this| this.to_vec();

    /// Clones the elements into a new `Vec`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::borrow::Cow;
    /// let source: Cow<'_, [u8]> = Cow::Borrowed(&[1, 2]);
    /// let owned: Vec<u8> = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, [1, 2]);
    /// ```
    ['a, T: Clone + 'kl] Cow<'a, [T]> => Vec<T>, |this| this.to_vec();

    /// Clones the elements into a new box.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source: &[u8] = &[1, 2];
    /// let owned: Box<[u8]> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*owned, [1, 2]);
    /// ```
    ['a, T: Clone + 'kl] &'a [T] => Box<[T]>, |this| this.to_vec().into_boxed_slice();

    /// Clones the elements into a new shared allocation.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::rc::Rc;
    /// let source: &[u8] = &[1, 2];
    /// let owned: Rc<[u8]> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*owned, [1, 2]);
    /// ```
    ['a, T: Clone + 'kl] &'a [T] => Rc<[T]>, |this| Rc::from(*this);

    /// Clones the elements into a new shared allocation.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::sync::Arc;
    /// let source: &[u8] = &[1, 2];
    /// let owned: Arc<[u8]> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*owned, [1, 2]);
    /// ```
    ['a, T: Clone + 'kl] &'a [T] => Arc<[T]>, |this| Arc::from(*this);

    /// Clones the value into a new box.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let value = String::from("kelp");
    /// let source: &String = &value;
    /// let owned: Box<String> = KelpLend::kelp_lend(&source);
    /// assert_eq!(*owned, "kelp");
    /// ```
    ['a, T: Clone + 'kl] &'a T => Box<T>, |this| Box::new(T::clone(this));

    /// Clones the value into a new shared allocation.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::rc::Rc;
    /// let source: &u32 = &7;
    /// let owned: Rc<u32> = KelpLend::kelp_lend(&source);
    /// assert_eq!(*owned, 7);
    /// ```
    ['a, T: Clone + 'kl] &'a T => Rc<T>, |this| Rc::new(T::clone(this));

    /// Clones the value into a new shared allocation.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::sync::Arc;
    /// let source: &u32 = &7;
    /// let owned: Arc<u32> = KelpLend::kelp_lend(&source);
    /// assert_eq!(*owned, 7);
    /// ```
    ['a, T: Clone + 'kl] &'a T => Arc<T>, |this| Arc::new(T::clone(this));

    /// Copies the path into a new `PathBuf`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::path::{Path, PathBuf};
    /// let source: &Path = Path::new("/kelp");
    /// let owned: PathBuf = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, source);
    /// ```
    ['a] &'a Path => PathBuf, |this| this.to_path_buf();

    /// Copies the path into a new `PathBuf`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::{borrow::Cow, path::{Path, PathBuf}};
    /// let source: Cow<'_, Path> = Cow::Borrowed(Path::new("/kelp"));
    /// let owned: PathBuf = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, Path::new("/kelp"));
    /// ```
    ['a] Cow<'a, Path> => PathBuf, |this| this.to_path_buf();

    /// Copies the string into a new `OsString`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::ffi::{OsStr, OsString};
    /// let source: &OsStr = OsStr::new("kelp");
    /// let owned: OsString = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, "kelp");
    /// ```
    ['a] &'a OsStr => OsString, |this| this.to_os_string();

    /// Copies the string into a new `OsString`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::{borrow::Cow, ffi::{OsStr, OsString}};
    /// let source: Cow<'_, OsStr> = Cow::Borrowed(OsStr::new("kelp"));
    /// let owned: OsString = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned, "kelp");
    /// ```
    ['a] Cow<'a, OsStr> => OsString, |this| this.to_os_string();

    /// Copies the string into a new `CString`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::ffi::{CStr, CString};
    /// let source = CStr::from_bytes_with_nul(b"kelp\0").unwrap();
    /// let owned: CString = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned.as_c_str(), source);
    /// ```
    ['a] &'a CStr => CString, |this| CString::from(*this);

    /// Copies the string into a new `CString`.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// use std::{borrow::Cow, ffi::{CStr, CString}};
    /// let text = CStr::from_bytes_with_nul(b"kelp\0").unwrap();
    /// let source: Cow<'_, CStr> = Cow::Borrowed(text);
    /// let owned: CString = KelpLend::kelp_lend(&source);
    /// assert_eq!(owned.as_c_str(), text);
    /// ```
    ['a] Cow<'a, CStr> => CString, |this| CString::from(&**this);
}

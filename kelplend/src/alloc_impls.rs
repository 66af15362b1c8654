//! Conversions of the allocating types (feature `alloc`).
//!
//! - Same shape at a shorter lifetime: `Cow<'kl, B>` from `Cow<'a, B>`
//!   (always borrowed), and `Box`, `Vec`, `VecDeque`, `BTreeMap` and
//!   `BTreeSet` whose elements convert; `Rc` and `Arc` as new handles.
//! - Borrowed from an owner (`&'kl str` from `String`, `&'kl [T]` from
//!   `Vec<T>`, `&'kl T` from `Box<T>`, `Cow<'kl, str>` from `String`, ...),
//!   each with its owning partner, which clones back into the owner
//!   (`String` from `&str`, `Vec<T>` from `&[T]`, `Box<T>` from `&T`, ...). A
//!   `#[kelplend(may_borrow)]` type parameter uses both directions:
//!   `Wrap<&'kl str>` from `Wrap<String>` needs `&'kl str` from `String`, and
//!   the derived implementation also asks for `String` from `&'kl str`.
//!
//! No two implementations overlap: for a given target, the source types are
//! of different shapes (a reference, an owner, a `Cow`), so the source type
//! of an argument always picks one.

use crate::KelpLend;

use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;
use alloc::collections::{BTreeMap, BTreeSet, VecDeque};
use alloc::rc::Rc;
use alloc::string::String;
use alloc::sync::Arc;
use alloc::vec::Vec;

// ---------------------------------------------------------------------------
// Same shape, shorter lifetime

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
    /// Clones the boxed text.
    ///
    /// ```
    /// use kelplend::KelpLend;
    /// let source: Box<str> = "kelp".into();
    /// let lent: Box<str> = KelpLend::kelp_lend(&source);
    /// assert_eq!(&*lent, "kelp");
    /// ```
    Box<str>,
);

// ---------------------------------------------------------------------------
// Borrowing from an owner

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
}

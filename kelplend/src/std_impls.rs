//! Conversions of the types only `std` has (feature `std`): the hash
//! collections, element by element with a clone of the source's hasher, and
//! paths and OS strings, borrowed from their owners and cloned back.

use crate::KelpLend;

use alloc::borrow::Cow;
use std::collections::{HashMap, HashSet};
use std::ffi::{OsStr, OsString};
use std::hash::{BuildHasher, Hash};
use std::path::{Path, PathBuf};

// ---------------------------------------------------------------------------
// Same shape, shorter lifetime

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

owned_clones!(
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
);

// ---------------------------------------------------------------------------
// Borrowing from an owner

borrows! {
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
}

// ---------------------------------------------------------------------------
// Owning partners: back from the borrowed form, by cloning

borrows! {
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
}

//! C strings: `&'kl CStr` and `Cow<'kl, CStr>` borrowed from a `CString`,
//! and cloned back. `CString` is in `alloc` from Rust 1.64 on
//! (`kl_alloc_ffi`), in `std` only before.

use crate::KelpLend;

use alloc::borrow::Cow;
#[cfg(kl_alloc_ffi)]
use alloc::ffi::CString;
#[cfg(kl_alloc_ffi)]
use core::ffi::CStr;
#[cfg(not(kl_alloc_ffi))]
use std::ffi::{CStr, CString};

owned_clones!(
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

borrows! {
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

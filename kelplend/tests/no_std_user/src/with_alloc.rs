//! Items whose fields need the runtime's `alloc` implementations.

use alloc::borrow::Cow;
use alloc::boxed::Box;
use alloc::string::String;
use alloc::vec::Vec;

use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Document<'a> {
    pub title: Cow<'a, str>,
    pub words: Vec<&'a str>,
    pub first: Box<&'a u8>,
    #[kelplend(clone)]
    pub owner: String,
}

/// Lent from an owning instance: `Vec<&str>` from `Vec<String>`.
#[derive(KelpLend)]
#[kelplend(may_borrow(T))]
pub struct Wrap<T> {
    pub inner: T,
}

pub fn lend_document<'a>(d: &'a Document<'_>) -> Document<'a> {
    KelpLend::kelp_lend(d)
}

pub fn borrow_words(w: &Wrap<Vec<String>>) -> Wrap<Vec<&str>> {
    KelpLend::kelp_lend(w)
}

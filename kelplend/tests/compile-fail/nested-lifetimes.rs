// Every lifetime of a converted field is restated, `'static` included:
// `&'a [&'static str]` is lent as `&'kl [&'kl str]`, not the declared type, and
// a reference lends only between equal pointee types, so a lifetime inside
// (`&'a &'a str`, the object lifetime `'a` of `&'a dyn Debug`) would have to
// be `'kl` and `'kl_inner` at once.
use std::fmt::Debug;

use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Names<'a> {
    pub names: &'a [&'static str],
}

#[derive(KelpLend)]
pub struct Indirect<'a> {
    pub text: &'a &'a str,
}

#[derive(KelpLend)]
pub struct Shown<'a> {
    pub value: &'a dyn Debug,
}

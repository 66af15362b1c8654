// A cloned field keeps the source's type, in which a may-borrow parameter
// stands replaced, so it is not the field the target needs.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Wrap<#[kelplend(may_borrow)] T> {
    #[kelplend(clone)]
    pub inner: T,
}

// A may-borrow parameter's bounds are not repeated on the parameter that
// replaces it in the source type, which the item's bound then rejects.
use std::fmt::Display;

use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Shown<#[kelplend(may_borrow)] T: Display> {
    pub value: T,
}

// An item-level `may_borrow` list holds type-parameter names only; this error
// comes before the one about the lifetime count.
use kelplend::KelpLend;

#[derive(KelpLend)]
#[kelplend(may_borrow(T))]
#[kelplend(may_borrow(T::Inner))]
pub struct Pair<'a, 'b, T> {
    pub first: &'a T,
    pub second: &'b T,
}

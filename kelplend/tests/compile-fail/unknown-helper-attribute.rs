// The derive declares `kelplend` as its helper attribute, and only that one.
use kelplend::KelpLend;

#[derive(Clone, Copy, KelpLend)]
pub struct Meters {
    #[kelplend(clone)]
    pub value: u32,
    #[kelpland(clone)]
    pub scale: u32,
}

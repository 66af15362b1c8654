// The lifetimes a `for<'b>` binder declares are restated too: the binder
// then redeclares the implementation's own lifetimes.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Callback<'a> {
    pub name: &'a str,
    pub parse: for<'b> fn(&'b u8),
}

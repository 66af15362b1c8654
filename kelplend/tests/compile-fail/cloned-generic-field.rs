// A cloned field adds no predicate: nothing says that `Vec<T>` is `Clone` or
// that `T` outlives `'kl`, so the reference is cloned instead.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Listed<'a, T> {
    pub name: &'a str,
    #[kelplend(clone)]
    pub items: Vec<T>,
}

// The compiler's help for a cloned field naming a type parameter suggests
// `T: 'kl`; `'kl` is the implementation's lifetime, which the item cannot
// name.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Listed<'a, T: 'kl> {
    pub name: &'a str,
    #[kelplend(clone)]
    pub items: Vec<T>,
}

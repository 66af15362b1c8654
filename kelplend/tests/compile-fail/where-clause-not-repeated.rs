// The item's where clause is not repeated in the implementation; a bound
// written on the parameter (`T: Named`) is.
use kelplend::KelpLend;

pub trait Named {
    fn name(&self) -> &str;
}

#[derive(KelpLend)]
pub struct Labelled<'a, T>
where
    T: Named,
{
    pub label: &'a str,
    pub value: T,
}

// A type parameter used only in a projection gets no predicate, so nothing
// says it outlives `'kl`.
use kelplend::KelpLend;

pub trait Parser {
    type Out: Copy;
}

#[derive(KelpLend)]
pub struct Parsed<'a, T: Parser> {
    pub input: &'a str,
    pub out: T::Out,
}

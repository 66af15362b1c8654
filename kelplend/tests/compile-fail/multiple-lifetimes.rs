// At most one lifetime parameter; a may-borrow type parameter does not change that.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub enum Either<'a, 'b, #[kelplend(may_borrow)] T> {
    Left(&'a T),
    Right(&'b str),
}

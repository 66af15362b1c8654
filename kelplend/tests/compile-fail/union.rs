// Unions are refused before anything else is looked at.
use kelplend::KelpLend;

#[derive(KelpLend)]
#[kelplend(may_borrow(1))]
pub union Bits<'a, 'b> {
    pub int: &'a u32,
    pub float: &'b f32,
}

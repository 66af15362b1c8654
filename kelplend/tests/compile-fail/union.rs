// Unions are refused: the core panics and the compiler reports its message.
use kelplend::KelpLend;

#[derive(Clone, Copy, KelpLend)]
pub union Bits {
    pub int: u32,
    pub float: f32,
}

// The compiler parses default field values before it gates them; the derive
// does not accept them.
use kelplend::KelpLend;

#[derive(Clone, Copy, KelpLend)]
pub struct Volume {
    pub level: u8 = 5,
}

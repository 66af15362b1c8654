// The source is borrowed shared, so a `&mut` field cannot be lent.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Cursor<'a> {
    pub buf: &'a mut [u8],
    pub pos: usize,
}

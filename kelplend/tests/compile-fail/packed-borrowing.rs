// The borrowing implementation binds every field by reference, which a packed
// item does not allow.
use kelplend::KelpLend;

#[derive(KelpLend)]
#[repr(C, packed)]
pub struct Header<'a> {
    pub tag: u8,
    pub name: &'a str,
}

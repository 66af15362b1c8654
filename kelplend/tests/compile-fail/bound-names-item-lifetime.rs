// Parameter bounds are copied as written, so `T: 'a` names a lifetime the
// implementation does not declare; in the where clause it is left out.
use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Holder<'a, T: 'a> {
    pub value: &'a T,
}

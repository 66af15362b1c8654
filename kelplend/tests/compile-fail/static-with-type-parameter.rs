// `'static` in a field that names a type parameter is restated like any
// other lifetime, so the lent field is no longer `PhantomData<&'static T>`.
use std::marker::PhantomData;

use kelplend::KelpLend;

#[derive(KelpLend)]
pub struct Tagged<'a, T: 'static> {
    pub name: &'a str,
    pub kind: PhantomData<&'static T>,
}

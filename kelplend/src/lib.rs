//! The `KelpLend` trait: a value of `Self` made from a reference to a value
//! of `C`, borrowing from it for `'kl` where the types allow.
//!
//! With the default feature `derive`, `#[derive(KelpLend)]` implements it for
//! structs and enums.

/// Builds `Self` from a borrowed `C`, which may lend its data for `'kl`.
pub trait KelpLend<'kl, C: ?Sized>: 'kl {
    fn kelp_lend(this: &'kl C) -> Self;
}

#[cfg(feature = "derive")]
pub use kelplend_derive::KelpLend;

/// Values that are copied out of the source.
mod copied {
    use crate::KelpLend;

    macro_rules! copied {
        ($($t:ty),* $(,)?) => {$(
            impl<'kl> KelpLend<'kl, $t> for $t {
                #[inline]
                fn kelp_lend(this: &'kl Self) -> Self {
                    *this
                }
            }
        )*};
    }

    copied!(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize);
    copied!(f32, f64, bool, char, ());
}

mod copy_impls;
mod borrow_impls;

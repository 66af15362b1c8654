//! Same-shape conversions that need no allocation: a reference restated at
//! a shorter lifetime, and `Option`, `Result`, tuples, arrays and
//! `PhantomData` converted element by element. The field conversions of
//! `#[derive(KelpLend)]` call them: a field of type `X<'a>` becomes `X<'kl>`
//! from `X<'kl_inner>`.

use crate::KelpLend;

use core::marker::PhantomData;

/// Reborrows the reference for `'kl`. `T` may be unsized, so this covers
/// `&str`, `&[T]` and `&dyn Trait` too.
///
/// ```
/// use kelplend::KelpLend;
/// let text = String::from("kelp");
/// let long: &str = &text;
/// let short: &str = KelpLend::kelp_lend(&long);
/// assert!(std::ptr::eq(short, long));
/// ```
impl<'kl, 'a, T: ?Sized> KelpLend<'kl, &'a T> for &'kl T {
    #[inline]
    fn kelp_lend(this: &'kl &'a T) -> Self {
        this
    }
}

/// Converts the value, if any.
///
/// ```
/// use kelplend::KelpLend;
/// let bytes: Vec<u8> = vec![1, 2, 3];
/// let source: Option<&[u8]> = Some(&bytes);
/// let lent: Option<&[u8]> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, Some(&[1u8, 2, 3][..]));
/// let none: Option<&[u8]> = KelpLend::kelp_lend(&None::<&[u8]>);
/// assert_eq!(none, None);
/// ```
impl<'kl, T: KelpLend<'kl, C>, C> KelpLend<'kl, Option<C>> for Option<T> {
    #[inline]
    fn kelp_lend(this: &'kl Option<C>) -> Self {
        this.as_ref().map(T::kelp_lend)
    }
}

/// Converts the value or the error.
///
/// ```
/// use kelplend::KelpLend;
/// let source: Result<String, u32> = Ok(String::from("kelp"));
/// let lent: Result<&str, u32> = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, Ok("kelp"));
/// ```
impl<'kl, T: KelpLend<'kl, C>, C, E: KelpLend<'kl, CE>, CE> KelpLend<'kl, Result<C, CE>> for Result<T, E> {
    #[inline]
    fn kelp_lend(this: &'kl Result<C, CE>) -> Self {
        match this {
            Ok(v) => Ok(T::kelp_lend(v)),
            Err(e) => Err(E::kelp_lend(e)),
        }
    }
}

macro_rules! tuples {
    ($( ($($t:ident $c:ident $i:tt),+) )*) => {$(
        /// Converts every element.
        ///
        /// ```
        /// use kelplend::KelpLend;
        /// let source = (String::from("kelp"), 7u32);
        /// let lent: (&str, u32) = KelpLend::kelp_lend(&source);
        /// assert_eq!(lent, ("kelp", 7));
        /// ```
        impl<'kl, $($t: KelpLend<'kl, $c>, $c),+> KelpLend<'kl, ($($c,)+)> for ($($t,)+) {
            #[inline]
            fn kelp_lend(this: &'kl ($($c,)+)) -> Self {
                ($($t::kelp_lend(&this.$i),)+)
            }
        }
    )*};
}

tuples! {
    (A CA 0)
    (A CA 0, B CB 1)
    (A CA 0, B CB 1, D CD 2)
    (A CA 0, B CB 1, D CD 2, E CE 3)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8, K CK 9)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8, K CK 9, L CL 10)
    (A CA 0, B CB 1, D CD 2, E CE 3, F CF 4, G CG 5, H CH 6, I CI 7, J CJ 8, K CK 9, L CL 10, M CM 11)
}

/// Converts every element.
///
/// ```
/// use kelplend::KelpLend;
/// let source = [String::from("kelp"), String::from("lend")];
/// let lent: [&str; 2] = KelpLend::kelp_lend(&source);
/// assert_eq!(lent, ["kelp", "lend"]);
/// ```
impl<'kl, T: KelpLend<'kl, C>, C, const N: usize> KelpLend<'kl, [C; N]> for [T; N] {
    #[inline]
    fn kelp_lend(this: &'kl [C; N]) -> Self {
        core::array::from_fn(|i| T::kelp_lend(&this[i]))
    }
}

/// The marker holds no value; any `PhantomData` gives any other.
///
/// ```
/// use kelplend::KelpLend;
/// use std::marker::PhantomData;
/// let source: PhantomData<&'static str> = PhantomData;
/// let _lent: PhantomData<&str> = KelpLend::kelp_lend(&source);
/// ```
impl<'kl, T: ?Sized + 'kl, C: ?Sized> KelpLend<'kl, PhantomData<C>> for PhantomData<T> {
    #[inline]
    fn kelp_lend(_: &'kl PhantomData<C>) -> Self {
        PhantomData
    }
}

//! The macros that stamp out the owner-shaped implementations of the
//! `alloc` and `std` types.

/// Owned values without a borrowed form convert to themselves by cloning, so
/// a may-borrow parameter can also be instantiated with them on both sides.
macro_rules! owned_clones {
    ($($(#[$doc:meta])* $t:ty),* $(,)?) => {$(
        $(#[$doc])*
        impl<'kl> KelpLend<'kl, $t> for $t {
            #[inline]
            fn kelp_lend(this: &'kl Self) -> Self {
                this.clone()
            }
        }
    )*};
}

/// `[generics] Source => Target, |this| body;`: `Target` made from
/// `this: &'kl Source`.
macro_rules! borrows {
    ($($(#[$doc:meta])* [$($g:tt)*] $owner:ty => $borrowed:ty, |$this:ident| $body:expr;)*) => {$(
        $(#[$doc])*
        impl<'kl, $($g)*> KelpLend<'kl, $owner> for $borrowed {
            #[inline]
            fn kelp_lend($this: &'kl $owner) -> Self {
                $body
            }
        }
    )*};
}

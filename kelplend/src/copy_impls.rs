//! Copied out of the source: the primitives and the other `Copy` types of
//! the standard library; those only `std` has behind the feature `std`.

use crate::KelpLend;

macro_rules! copied {
    ($($(#[$doc:meta])* $t:ty),* $(,)?) => {$(
        $(#[$doc])*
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

copied!(
    /// Copies the non-zero integer.
    core::num::NonZeroU8,
    /// Copies the non-zero integer.
    core::num::NonZeroU16,
    /// Copies the non-zero integer.
    core::num::NonZeroU32,
    /// Copies the non-zero integer.
    core::num::NonZeroU64,
    /// Copies the non-zero integer.
    core::num::NonZeroU128,
    /// Copies the non-zero integer.
    core::num::NonZeroUsize,
    /// Copies the non-zero integer.
    core::num::NonZeroI8,
    /// Copies the non-zero integer.
    core::num::NonZeroI16,
    /// Copies the non-zero integer.
    core::num::NonZeroI32,
    /// Copies the non-zero integer.
    core::num::NonZeroI64,
    /// Copies the non-zero integer.
    core::num::NonZeroI128,
    /// Copies the non-zero integer.
    core::num::NonZeroIsize,
    /// Copies the classification.
    core::num::FpCategory,
    /// Copies the duration.
    core::time::Duration,
    /// Copies the comparison result.
    core::cmp::Ordering,
    /// Copies the memory ordering.
    core::sync::atomic::Ordering,
    /// Copies the alignment.
    core::fmt::Alignment,
    /// Copies the layout.
    core::alloc::Layout,
    /// Copies the type identifier.
    core::any::TypeId,
    /// Copies the UTF-8 error.
    core::str::Utf8Error,
    /// Copies the unbounded range.
    core::ops::RangeFull,
    /// No value exists to lend.
    core::convert::Infallible,
    /// Copies the marker.
    core::marker::PhantomPinned,
);

/// The types only `std` has.
#[cfg(feature = "std")]
mod std_types {
    use crate::KelpLend;

    copied!(
        /// Copies the point in time.
        std::time::Instant,
        /// Copies the point in time.
        std::time::SystemTime,
        /// Copies the thread identifier.
        std::thread::ThreadId,
        /// Copies the exit code.
        std::process::ExitCode,
        /// Copies the shutdown mode.
        std::net::Shutdown,
    );
}

/// The network addresses: in `core` from 1.77 on (`kl_core_net`), in `std`
/// only before.
#[cfg(any(kl_core_net, feature = "std"))]
mod net {
    use crate::KelpLend;
    #[cfg(kl_core_net)]
    use core::net;
    #[cfg(not(kl_core_net))]
    use std::net;

    copied!(
        /// Copies the address.
        net::IpAddr,
        /// Copies the address.
        net::Ipv4Addr,
        /// Copies the address.
        net::Ipv6Addr,
        /// Copies the address.
        net::SocketAddr,
        /// Copies the address.
        net::SocketAddrV4,
        /// Copies the address.
        net::SocketAddrV6,
    );
}

macro_rules! copied_wrapper {
    ($($(#[$doc:meta])* $w:ident),* $(,)?) => {$(
        $(#[$doc])*
        impl<'kl, T: Copy + 'kl> KelpLend<'kl, $w<T>> for $w<T> {
            #[inline]
            fn kelp_lend(this: &'kl Self) -> Self {
                *this
            }
        }
    )*};
}

use core::cmp::Reverse;
use core::num::Wrapping;

copied_wrapper!(
    /// Copies the wrapped value.
    Wrapping,
    /// Copies the wrapped value.
    Reverse,
);

/// `Saturating` is stable from 1.74 on.
#[cfg(kl_saturating)]
mod saturating {
    use crate::KelpLend;
    use core::num::Saturating;

    copied_wrapper!(
        /// Copies the wrapped value.
        Saturating,
    );
}

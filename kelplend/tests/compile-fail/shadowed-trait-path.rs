// The implementation names the trait `kelplend::KelpLend`; a local module or
// a type parameter named `kelplend` takes that path over.
#![allow(non_camel_case_types)]

mod module {
    pub mod kelplend {}

    #[derive(Clone, Copy, ::kelplend::KelpLend)]
    pub struct Point {
        pub x: i32,
    }
}

mod parameter {
    #[derive(Clone, Copy, ::kelplend::KelpLend)]
    pub struct Wrap<kelplend> {
        pub inner: kelplend,
    }
}

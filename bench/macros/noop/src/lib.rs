//! A derive that returns nothing: the floor of what any derive costs the
//! compiler (the call, handing over the input, an empty answer).

extern crate proc_macro;

use proc_macro::TokenStream;

#[proc_macro_derive(Noop, attributes(kelplend))]
pub fn noop(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}

//! `#[derive(KelpLend)]`: builds a value of a type from a reference to
//! another value of it, borrowing from its data where the field types allow.
//!
//! This crate is the thin adapter between the compiler and the C++ core: it
//! writes the item's tokens into one flat buffer, calls the core once, and
//! rebuilds the core's answer as compiler tokens from the plan of words the
//! core writes with it. The formats are described in
//! `core/src/host/wire.hpp`.
//!
//! The derive runs as its user's profile compiles it, which is mostly
//! unoptimised, so every call in the per-token loops of `input` and `output`
//! is a real call: they write bytes and spans by plain indexing, take the
//! plan's words apart with slice patterns, keep one growing buffer and one
//! span table for both directions, hand each tree straight to the stream
//! being built, make each identifier text once per output, and force the few
//! helpers of every token inline. `engine` holds the one call into the core.

extern crate proc_macro;

mod engine;
mod format;
mod input;
mod output;

use proc_macro::TokenStream;

#[doc = include_str!("derive.md")]
#[proc_macro_derive(KelpLend, attributes(kelplend))]
pub fn kl_derive(input: TokenStream) -> TokenStream {
    let input = input::encode_input(input);
    let result = engine::CoreResult::call(&input.bytes);
    output::rebuild_output(result.bytes(), result.plan(), input)
}

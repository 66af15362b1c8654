//! The clean-build baseline: a derive built on syn that parses its input
//! into a syntax tree, walks it once as a derive scanning field types would,
//! and returns nothing. Building it costs what any derive of that kind costs
//! its users before it does any work of its own.

extern crate proc_macro;

use proc_macro::TokenStream;
use syn::visit::Visit;

#[proc_macro_derive(SynBaseline, attributes(kelplend))]
pub fn syn_baseline(input: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(input as syn::DeriveInput);
    let mut lifetimes = Lifetimes(0);
    lifetimes.visit_derive_input(&item);
    std::hint::black_box(lifetimes.0);
    let nothing: proc_macro2::TokenStream = quote::quote!();
    nothing.into()
}

// Counts the lifetimes named anywhere in the item.
struct Lifetimes(usize);

impl<'ast> Visit<'ast> for Lifetimes {
    fn visit_lifetime(&mut self, _: &'ast syn::Lifetime) {
        self.0 += 1;
    }
}

//! A derive that reads its whole input as the real adapter does (every
//! token, every span, the text of every identifier and literal) and returns
//! nothing: the cost of looking at the item at all.

extern crate proc_macro;

use proc_macro::{TokenStream, TokenTree};

#[proc_macro_derive(Echo, attributes(kelplend))]
pub fn echo(input: TokenStream) -> TokenStream {
    let mut bytes = 0usize;
    let mut stack = vec![input.into_iter()];
    while let Some(top) = stack.last_mut() {
        let Some(tree) = top.next() else {
            stack.pop();
            continue;
        };
        let span = tree.span();
        std::hint::black_box(span);
        match tree {
            TokenTree::Group(g) => {
                std::hint::black_box((g.span_open(), g.span_close(), g.delimiter()));
                stack.push(g.stream().into_iter());
            }
            TokenTree::Ident(i) => bytes += i.to_string().len(),
            TokenTree::Punct(p) => bytes += usize::from(p.as_char() != ' ') + p.spacing() as usize,
            TokenTree::Literal(l) => bytes += l.to_string().len(),
        }
    }
    std::hint::black_box(bytes);
    TokenStream::new()
}

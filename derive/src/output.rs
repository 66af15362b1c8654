//! The core's answer rebuilt as compiler tokens.

use crate::format::{
    OUTPUT_MAGIC, STATUS_PANIC, STATUS_SUCCESS, TAG_IDENT, TAG_LITERAL, TAG_NEW_LITERAL, TAG_OPEN,
    TAG_PUNCT,
};
use crate::input::Input;
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Reads the core's result header, its recipes and the texts the plan points
/// at (the trees come from the plan); a fault means the core and this crate disagree on the format,
/// which is a bug, so it panics.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn fault(&self, what: &str) -> ! {
        panic!("malformed derive output: {what} at byte {}", self.pos)
    }

    #[inline(always)]
    fn need(&self, n: usize) {
        if self.bytes.len() - self.pos < n {
            self.fault("truncated");
        }
    }

    #[inline(always)]
    fn u8(&mut self) -> u8 {
        self.need(1);
        let b = self.bytes[self.pos];
        self.pos += 1;
        b
    }

    #[inline(always)]
    fn u32(&mut self) -> usize {
        self.need(4);
        let (b, p) = (self.bytes, self.pos);
        self.pos += 4;
        b[p] as usize
            | (b[p + 1] as usize) << 8
            | (b[p + 2] as usize) << 16
            | (b[p + 3] as usize) << 24
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32();
        self.need(len);
        let at = self.pos;
        self.pos += len;
        std::str::from_utf8(&self.bytes[at..at + len]).unwrap_or_else(|_| {
            self.pos = at;
            self.fault("invalid UTF-8")
        })
    }
}

/// Rebuilds a success result from the plan the core made as it wrote it
/// (format in `core/src/host/wire.hpp`). The words not read yet are a slice
/// taken apart by slice patterns: a length test or two per tree, then each word
/// is a plain load, with no index arithmetic or bounds check of its own.
struct Builder<'a> {
    rest: &'a [u32],
    bytes: &'a [u8],
    /// The call-site span, the input's spans, the recipes.
    spans: &'a [Span],
    literals: &'a [Literal],
    dollar_crate: Option<&'a Ident>,
    /// The identifiers made so far, one per distinct text.
    idents: Vec<Ident>,
}

/// The next `left` trees of the output, read as the stream that holds them
/// is built: a group's trees go straight into its stream, with the exact
/// count as its size.
struct Trees<'b, 'a> {
    b: &'b mut Builder<'a>,
    left: usize,
}

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;

    #[inline(always)]
    fn next(&mut self) -> Option<TokenTree> {
        if self.left == 0 {
            return None;
        }
        self.left -= 1;
        let mut tree = None;
        self.b.trees(1, &mut |t| tree = Some(t));
        tree
    }

    #[inline(always)]
    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.left, Some(self.left))
    }

    /// The loop a stream's `collect` runs, without an `Option` per tree and
    /// without the adapter closure that the default goes through to `fold`.
    #[inline(always)]
    fn for_each<F: FnMut(TokenTree)>(self, mut f: F) {
        self.b.trees(self.left, &mut f);
    }

    #[inline(always)]
    fn fold<B, F: FnMut(B, TokenTree) -> B>(mut self, init: B, mut f: F) -> B {
        let mut acc = init;
        while let Some(tree) = self.next() {
            acc = f(acc, tree);
        }
        acc
    }
}

fn plan_fault() -> ! {
    panic!("malformed derive output plan")
}

impl<'a> Builder<'a> {
    /// The text at byte `at` of length `len`.
    #[inline(always)]
    fn text(&self, at: u32, len: u32) -> &'a str {
        let at = at as usize;
        match std::str::from_utf8(&self.bytes[at..at + len as usize]) {
            Ok(text) => text,
            Err(_) => panic!("malformed derive output: invalid UTF-8 at byte {at}"),
        }
    }

    /// Reads the next `left` trees and hands each to `f`, the stream's push,
    /// so that none is moved out as a result first; a group's contents
    /// recursively, as deep as the core's nesting limit lets an output go.
    /// The words left stay in a local between trees and go back to `rest`
    /// around a group. Every tree starts with its tag word and its span; the
    /// words after depend on the tag.
    fn trees<F: FnMut(TokenTree)>(&mut self, mut left: usize, f: &mut F) {
        let mut words = self.rest;
        let spans = self.spans;
        while left != 0 {
            left -= 1;
            match *words {
                [head, s, ref rest @ ..] => {
                    let s = spans[s as usize];
                    match head as u8 {
                        TAG_PUNCT => {
                            words = rest;
                            let spacing = if head >> 16 != 0 {
                                Spacing::Joint
                            } else {
                                Spacing::Alone
                            };
                            let mut p = Punct::new((head >> 8) as u8 as char, spacing);
                            p.set_span(s);
                            f(TokenTree::Punct(p))
                        }
                        TAG_IDENT => match *rest {
                            [0, at, len, ref rest @ ..] => {
                                words = rest;
                                let text = self.text(at, len);
                                let i = match self.dollar_crate {
                                    _ if head >> 8 != 0 => Ident::new_raw(text, s),
                                    Some(dollar_crate) if text.len() == 6 && text == "$crate" => {
                                        let mut i = dollar_crate.clone();
                                        i.set_span(s);
                                        i
                                    }
                                    _ => Ident::new(text, s),
                                };
                                self.idents.push(i.clone());
                                f(TokenTree::Ident(i))
                            }
                            [seen, ref rest @ ..] => {
                                words = rest;
                                let mut i = self.idents[seen as usize - 1].clone();
                                i.set_span(s);
                                f(TokenTree::Ident(i))
                            }
                            _ => plan_fault(),
                        },
                        TAG_OPEN => match *rest {
                            [count, ref rest @ ..] => {
                                let delimiter = match head >> 8 {
                                    0 => Delimiter::Parenthesis,
                                    1 => Delimiter::Brace,
                                    2 => Delimiter::Bracket,
                                    _ => Delimiter::None,
                                };
                                self.rest = rest;
                                let stream = TokenStream::from_iter(Trees {
                                    b: self,
                                    left: count as usize,
                                });
                                words = self.rest;
                                let mut g = Group::new(delimiter, stream);
                                g.set_span(s);
                                f(TokenTree::Group(g))
                            }
                            _ => plan_fault(),
                        },
                        TAG_LITERAL => match *rest {
                            [index, ref rest @ ..] => {
                                words = rest;
                                let mut l = self.literals[index as usize].clone();
                                l.set_span(s);
                                f(TokenTree::Literal(l))
                            }
                            _ => plan_fault(),
                        },
                        TAG_NEW_LITERAL => match *rest {
                            [at, len, ref rest @ ..] => {
                                words = rest;
                                let text = self.text(at, len);
                                let mut l: Literal = text.parse().unwrap_or_else(|_| {
                                    panic!("the core made an invalid literal `{text}`")
                                });
                                l.set_span(s);
                                f(TokenTree::Literal(l))
                            }
                            _ => plan_fault(),
                        },
                        _ => plan_fault(),
                    }
                }
                _ => plan_fault(),
            }
        }
        self.rest = words;
    }
}

/// Rebuilds the output depth first, each stream from its trees as they are
/// read.
pub(crate) fn rebuild_output(bytes: &[u8], plan: &[u32], input: Input) -> TokenStream {
    let mut r = Reader { bytes, pos: 0 };
    r.need(4);
    if r.bytes[..4] != OUTPUT_MAGIC {
        r.fault("bad magic");
    }
    r.pos = 4;
    match r.u8() {
        STATUS_SUCCESS => {}
        STATUS_PANIC => match r.u8() {
            0 => std::panic::panic_any(()),
            _ => panic!("{}", r.text()),
        },
        _ => r.fault("bad status"),
    }
    // The input's table, the call-site span first, is the start of the
    // output's.
    let mut spans = input.spans;
    let call_site = spans[0];
    let input_spans = spans.len() - 1;
    let recipe_count = r.u32();
    spans.reserve(recipe_count.min(bytes.len()));
    for _ in 0..recipe_count {
        let location = r.u32();
        if location >= input_spans {
            r.fault("recipe location out of range");
        }
        let recipe = call_site.located_at(spans[1 + location]);
        spans.push(recipe);
    }
    // The first word is the top stream's tree count.
    let (left, rest) = match *plan {
        [left, ref rest @ ..] => (left as usize, rest),
        _ => r.fault("no plan"),
    };
    let mut b = Builder {
        rest,
        bytes: &bytes[r.pos..],
        spans: &spans,
        literals: &input.literals,
        dollar_crate: input.dollar_crate.as_ref(),
        idents: Vec::with_capacity(64),
    };
    TokenStream::from_iter(Trees { b: &mut b, left })
}

//! The core's answer rebuilt as compiler tokens.

use crate::input::Input;
use crate::{
    OUTPUT_MAGIC, STATUS_PANIC, STATUS_SUCCESS, TAG_IDENT, TAG_LITERAL, TAG_NEW_LITERAL, TAG_OPEN,
    TAG_PUNCT,
};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Reads the core's result up to its first record (the trees come from the
/// plan); a fault means the core and this crate disagree on the format,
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
/// (format in `core/src/host/wire.hpp`): every field is one indexed load.
struct Builder<'a> {
    words: &'a [u32],
    next: usize,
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
        Some(self.b.tree())
    }

    #[inline(always)]
    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.left, Some(self.left))
    }

    /// The loop a stream's `collect` runs, without an `Option` per tree and
    /// without the adapter closure that the default goes through to `fold`.
    #[inline(always)]
    fn for_each<F: FnMut(TokenTree)>(self, mut f: F) {
        let b = self.b;
        let mut left = self.left;
        while left != 0 {
            left -= 1;
            f(b.tree());
        }
    }

    #[inline(always)]
    fn fold<B, F: FnMut(B, TokenTree) -> B>(mut self, init: B, mut f: F) -> B {
        let mut acc = init;
        while self.left > 0 {
            self.left -= 1;
            acc = f(acc, self.b.tree());
        }
        acc
    }
}

impl<'a> Builder<'a> {
    /// The text at byte `at` of length `len`.
    #[inline(always)]
    fn text(&self, at: usize, len: usize) -> &'a str {
        match std::str::from_utf8(&self.bytes[at..at + len]) {
            Ok(text) => text,
            Err(_) => panic!("malformed derive output: invalid UTF-8 at byte {at}"),
        }
    }

    /// Reads one tree; a group's contents recursively, as deep as the core's
    /// nesting limit lets an output go. A tree's words are read at fixed
    /// offsets from a local cursor, stored back once per tree.
    fn tree(&mut self) -> TokenTree {
        let words = self.words;
        let n = self.next;
        let head = words[n] as usize;
        let s = self.spans[words[n + 1] as usize];
        match head as u8 {
            TAG_OPEN => {
                let delimiter = match head >> 8 {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                let left = words[n + 2] as usize;
                self.next = n + 3;
                let stream = TokenStream::from_iter(Trees { b: self, left });
                let mut g = Group::new(delimiter, stream);
                g.set_span(s);
                TokenTree::Group(g)
            }
            TAG_IDENT => {
                let seen = words[n + 2] as usize;
                if seen != 0 {
                    self.next = n + 3;
                    let mut i = self.idents[seen - 1].clone();
                    i.set_span(s);
                    return TokenTree::Ident(i);
                }
                self.next = n + 5;
                let text = self.text(words[n + 3] as usize, words[n + 4] as usize);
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
                TokenTree::Ident(i)
            }
            TAG_PUNCT => {
                self.next = n + 2;
                let spacing = if head >> 16 != 0 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut p = Punct::new((head >> 8) as u8 as char, spacing);
                p.set_span(s);
                TokenTree::Punct(p)
            }
            TAG_LITERAL => {
                self.next = n + 3;
                let mut l = self.literals[words[n + 2] as usize].clone();
                l.set_span(s);
                TokenTree::Literal(l)
            }
            TAG_NEW_LITERAL => {
                self.next = n + 4;
                let text = self.text(words[n + 2] as usize, words[n + 3] as usize);
                let mut l: Literal = text
                    .parse()
                    .unwrap_or_else(|_| panic!("the core made an invalid literal `{text}`"));
                l.set_span(s);
                TokenTree::Literal(l)
            }
            _ => panic!("malformed derive output plan"),
        }
    }
}

/// Rebuilds the output depth first, each stream from its trees as they are
/// read.
pub(crate) fn rebuild_output(bytes: &[u8], plan: &[u32], input: &Input) -> TokenStream {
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
    let call_site = Span::call_site();
    let recipe_count = r.u32();
    let mut spans = Vec::with_capacity(1 + input.spans.len() + recipe_count.min(bytes.len()));
    spans.push(call_site);
    spans.extend_from_slice(&input.spans);
    for _ in 0..recipe_count {
        let location = r.u32();
        if location >= input.spans.len() {
            r.fault("recipe location out of range");
        }
        spans.push(call_site.located_at(input.spans[location]));
    }
    if plan.is_empty() {
        r.fault("no plan");
    }
    // The first word is the top stream's tree count.
    let mut b = Builder {
        words: plan,
        next: 1,
        bytes: &bytes[r.pos..],
        spans: &spans,
        literals: &input.literals,
        dollar_crate: input.dollar_crate.as_ref(),
        idents: Vec::with_capacity(64),
    };
    let left = plan[0] as usize;
    TokenStream::from_iter(Trees { b: &mut b, left })
}

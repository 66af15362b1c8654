//! `#[derive(KelpLend)]`: builds a value of a type from a reference to
//! another value of it, borrowing from its data where the field types allow.
//!
//! This crate is the thin adapter between the compiler and the C++ core: it
//! writes the item's tokens into one flat buffer, calls the core once, and
//! rebuilds the core's answer as compiler tokens. The byte format is
//! described in `core/src/host/wire.hpp`.
//!
//! The derive runs as its user's profile compiles it, which is mostly
//! unoptimised, so every call in the per-token loops below is a real call:
//! they read and write bytes by plain indexing, keep one growing buffer per
//! direction, make each compiler token once, and force the few helpers of
//! every token inline.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::{self, Write as _};

/// Implements `kelplend::KelpLend` for a struct or an enum.
#[proc_macro_derive(KelpLend, attributes(kelplend))]
pub fn kl_derive(input: TokenStream) -> TokenStream {
    let input = encode_input(input);
    let result = CoreResult::call(&input.bytes);
    rebuild_output(result.bytes(), &input)
}

mod ffi {
    extern "C" {
        pub fn kl_host_derive(input: *const u8, input_len: usize, out_len: *mut usize) -> *mut u8;
        pub fn kl_host_free(buffer: *mut u8, len: usize);
    }
}

const INPUT_MAGIC: [u8; 4] = *b"KLI\x01";
const OUTPUT_MAGIC: [u8; 4] = *b"KLO\x01";

const TAG_OPEN: u8 = 1;
const TAG_CLOSE: u8 = 2;
const TAG_IDENT: u8 = 3;
const TAG_PUNCT: u8 = 4;
const TAG_LITERAL: u8 = 5;
const TAG_NEW_LITERAL: u8 = 6;

const STATUS_SUCCESS: u8 = 0;
const STATUS_PANIC: u8 = 1;

/// The encoded input with the tables its indices point into.
struct Input {
    bytes: Vec<u8>,
    spans: Vec<Span>,
    literals: Vec<Literal>,
    /// The first `$crate` of the input: older compilers refuse to make one
    /// with `Ident::new`, so the output reuses it.
    dollar_crate: Option<Ident>,
}

/// Appends formatted text to the input's bytes.
struct TextSink<'a>(&'a mut Vec<u8>);

impl fmt::Write for TextSink<'_> {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        self.0.extend_from_slice(s.as_bytes());
        Ok(())
    }
}

impl Input {
    /// Appends `v` as `u32`. Every value written is at most the buffer's
    /// final length (a table index, a text length), which is checked once at
    /// the end.
    #[inline(always)]
    fn u32(&mut self, v: usize) {
        let v = v as u32;
        self.bytes.push(v as u8);
        self.bytes.push((v >> 8) as u8);
        self.bytes.push((v >> 16) as u8);
        self.bytes.push((v >> 24) as u8);
    }

    #[inline(always)]
    fn span(&mut self, span: Span) {
        self.u32(self.spans.len());
        self.spans.push(span);
    }

    /// Appends a token's printed text after its `u32` length; returns where
    /// the text starts.
    fn text(&mut self, token: &dyn fmt::Display) -> usize {
        let len_at = self.bytes.len();
        self.u32(0);
        let at = self.bytes.len();
        write!(TextSink(&mut self.bytes), "{token}").expect("a token prints");
        self.u32_at(len_at, self.bytes.len() - at);
        at
    }

    /// Overwrites the `u32` at `at` with `v`.
    fn u32_at(&mut self, at: usize, v: usize) {
        self.bytes[at..at + 4].copy_from_slice(&(v as u32).to_le_bytes());
    }
}

fn delimiter_code(d: Delimiter) -> u8 {
    match d {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

/// Writes the stream depth first, with an explicit stack of group iterators.
fn encode_input(stream: TokenStream) -> Input {
    let mut w = Input {
        bytes: Vec::with_capacity(4096),
        spans: Vec::with_capacity(512),
        literals: Vec::new(),
        dollar_crate: None,
    };
    w.bytes.extend_from_slice(&INPUT_MAGIC);
    w.bytes.extend_from_slice(&[0; 8]); // the table sizes, written at the end
    let mut stack = vec![stream.into_iter()];
    while let Some(top) = stack.last_mut() {
        let tree = match top.next() {
            Some(tree) => tree,
            None => {
                stack.pop();
                if !stack.is_empty() {
                    w.bytes.push(TAG_CLOSE);
                }
                continue;
            }
        };
        match tree {
            TokenTree::Group(g) => {
                w.bytes.push(TAG_OPEN);
                w.bytes.push(delimiter_code(g.delimiter()));
                w.span(g.span());
                w.span(g.span_open());
                w.span(g.span_close());
                stack.push(g.stream().into_iter());
            }
            TokenTree::Ident(i) => {
                w.bytes.push(TAG_IDENT);
                w.span(i.span());
                let raw_at = w.bytes.len();
                w.bytes.push(0);
                let at = w.text(&i);
                let text = &w.bytes[at..];
                if text.starts_with(b"r#") {
                    // The raw flag replaces the prefix.
                    w.bytes[raw_at] = 1;
                    w.bytes.drain(at..at + 2);
                    w.u32_at(raw_at + 1, w.bytes.len() - at);
                } else if text == b"$crate" && w.dollar_crate.is_none() {
                    w.dollar_crate = Some(i);
                }
            }
            TokenTree::Punct(p) => {
                w.bytes.push(TAG_PUNCT);
                w.span(p.span());
                w.bytes
                    .push(u8::try_from(p.as_char()).expect("punctuation is ASCII"));
                w.bytes.push(match p.spacing() {
                    Spacing::Alone => 0,
                    Spacing::Joint => 1,
                });
            }
            TokenTree::Literal(l) => {
                w.bytes.push(TAG_LITERAL);
                w.span(l.span());
                w.u32(w.literals.len());
                w.text(&l);
                w.literals.push(l);
            }
        }
    }
    // Each span and literal adds an index: the tables are no longer.
    assert!(w.bytes.len() <= u32::MAX as usize, "derive input too large");
    w.u32_at(4, w.spans.len());
    w.u32_at(8, w.literals.len());
    w
}

/// The core's result buffer, released by the core.
struct CoreResult {
    ptr: *mut u8,
    len: usize,
}

impl CoreResult {
    fn call(input: &[u8]) -> CoreResult {
        let mut len = 0usize;
        // SAFETY: the core reads `input.len()` bytes and writes `len`; it
        // catches every fault inside and never unwinds.
        let ptr = unsafe { ffi::kl_host_derive(input.as_ptr(), input.len(), &mut len) };
        if ptr.is_null() {
            panic!("kelplend core ran out of memory");
        }
        CoreResult { ptr, len }
    }

    fn bytes(&self) -> &[u8] {
        // SAFETY: the core allocated `len` bytes at `ptr`, owned until drop.
        unsafe { std::slice::from_raw_parts(self.ptr, self.len) }
    }
}

impl Drop for CoreResult {
    fn drop(&mut self) {
        // SAFETY: `ptr` and `len` came from `kl_host_derive` and are freed once.
        unsafe { ffi::kl_host_free(self.ptr, self.len) }
    }
}

/// Reads the core's result; a fault means the core and this crate disagree
/// on the format, which is a bug, so it panics.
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

/// Output span codes resolved against the input's spans and the recipes.
struct Spans<'a> {
    call_site: Span,
    input: &'a [Span],
    recipes: Vec<Span>,
}

impl Spans<'_> {
    #[inline(always)]
    fn read(&self, r: &mut Reader) -> Span {
        let code = r.u32();
        let found = if code == 0 {
            Some(&self.call_site)
        } else if code & 1 == 0 {
            self.input.get(code / 2 - 1)
        } else {
            self.recipes.get(code / 2)
        };
        match found {
            Some(s) => *s,
            None => r.fault("span out of range"),
        }
    }
}

/// Rebuilds the output depth first. The trees of every open group share one
/// vector; a group's trees become its stream when it closes.
fn rebuild_output(bytes: &[u8], input: &Input) -> TokenStream {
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
    let mut recipes = Vec::with_capacity(recipe_count.min(bytes.len() / 4));
    for _ in 0..recipe_count {
        let location = r.u32();
        match input.spans.get(location) {
            Some(s) => recipes.push(call_site.located_at(*s)),
            None => r.fault("recipe location out of range"),
        }
    }
    let spans = Spans {
        call_site,
        input: &input.spans,
        recipes,
    };

    // Every tree takes at least seven bytes of records.
    let mut trees: Vec<TokenTree> = Vec::with_capacity(bytes.len() / 7);
    // The open groups, the innermost last: delimiter, span, first tree.
    let mut open: Vec<(Delimiter, Span, usize)> = Vec::new();
    while r.pos < r.bytes.len() {
        let tag = r.bytes[r.pos];
        r.pos += 1;
        let tree = match tag {
            TAG_OPEN => {
                let delimiter = match r.u8() {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    _ => r.fault("bad delimiter"),
                };
                let s = spans.read(&mut r);
                open.push((delimiter, s, trees.len()));
                continue;
            }
            TAG_CLOSE => {
                let (delimiter, s, first) = match open.pop() {
                    Some(group) => group,
                    None => r.fault("close without open"),
                };
                let mut g = Group::new(delimiter, trees.drain(first..).collect());
                g.set_span(s);
                TokenTree::Group(g)
            }
            TAG_IDENT => {
                let s = spans.read(&mut r);
                let raw = r.u8() != 0;
                let text = r.text();
                TokenTree::Ident(match &input.dollar_crate {
                    _ if raw => Ident::new_raw(text, s),
                    Some(dollar_crate) if text == "$crate" => {
                        let mut i = dollar_crate.clone();
                        i.set_span(s);
                        i
                    }
                    _ => Ident::new(text, s),
                })
            }
            TAG_PUNCT => {
                let s = spans.read(&mut r);
                let ch = char::from(r.u8());
                let spacing = if r.u8() != 0 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut p = Punct::new(ch, spacing);
                p.set_span(s);
                TokenTree::Punct(p)
            }
            TAG_LITERAL => {
                let s = spans.read(&mut r);
                let mut l = match input.literals.get(r.u32()) {
                    Some(l) => l.clone(),
                    None => r.fault("literal index out of range"),
                };
                l.set_span(s);
                TokenTree::Literal(l)
            }
            TAG_NEW_LITERAL => {
                let s = spans.read(&mut r);
                let text = r.text();
                let mut l: Literal = text
                    .parse()
                    .unwrap_or_else(|_| panic!("the core made an invalid literal `{text}`"));
                l.set_span(s);
                TokenTree::Literal(l)
            }
            _ => {
                r.pos -= 1;
                r.fault("bad tag")
            }
        };
        trees.push(tree);
    }
    if !open.is_empty() {
        r.fault("unclosed group");
    }
    trees.into_iter().collect()
}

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
//! unoptimised, so every call in the per-token loops below is a real call:
//! they write bytes and read words by plain indexing, keep one growing
//! buffer, build each stream straight from its trees, make each identifier
//! text once per output, and force the few helpers of every token inline.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::{self, Write as _};

/// Implements `kelplend::KelpLend` for a struct or an enum.
#[proc_macro_derive(KelpLend, attributes(kelplend))]
pub fn kl_derive(input: TokenStream) -> TokenStream {
    let input = encode_input(input);
    let result = CoreResult::call(&input.bytes);
    rebuild_output(result.bytes(), result.plan(), &input)
}

mod ffi {
    extern "C" {
        pub fn kl_host_derive_planned(
            input: *const u8,
            input_len: usize,
            out_len: *mut usize,
            plan: *mut *const u32,
            plan_len: *mut usize,
        ) -> *mut u8;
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

/// Writes the input: `bytes` is kept longer than what is written, up to
/// `len`, so that each byte is one indexed store (a `push` or
/// `extend_from_slice` is a chain of calls in unoptimised code).
struct Writer {
    bytes: Vec<u8>,
    len: usize,
}

impl Writer {
    /// Makes room for `n` more bytes past `len`.
    #[inline(always)]
    fn reserve(&mut self, n: usize) {
        if self.bytes.len() - self.len < n {
            self.grow(n);
        }
    }

    fn grow(&mut self, n: usize) {
        let size = (2 * self.bytes.len()).max(self.len + n);
        let mut bigger = vec![0; size];
        bigger[..self.len].copy_from_slice(&self.bytes[..self.len]);
        self.bytes = bigger;
    }

    /// Appends `v` as a `u32` after `reserve`. Every value written is at most
    /// the buffer's final length (a table index, a text length), which is
    /// checked once at the end.
    #[inline(always)]
    fn u32(b: &mut [u8], at: usize, v: usize) {
        b[at] = v as u8;
        b[at + 1] = (v >> 8) as u8;
        b[at + 2] = (v >> 16) as u8;
        b[at + 3] = (v >> 24) as u8;
    }
}

impl fmt::Write for Writer {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        let s = s.as_bytes();
        self.reserve(s.len());
        let at = self.len;
        let b = &mut self.bytes[..];
        if s.len() <= 16 {
            let mut i = 0;
            while i < s.len() {
                b[at + i] = s[i];
                i += 1;
            }
        } else {
            b[at..at + s.len()].copy_from_slice(s);
        }
        self.len = at + s.len();
        Ok(())
    }
}

/// Appends a token's printed text and writes its length at `len_at`;
/// returns where the text starts.
fn write_text(w: &mut Writer, token: &dyn fmt::Display, len_at: usize) -> usize {
    let at = w.len;
    // The sink never fails, and neither does a token's `Display`.
    let _ = write!(w, "{token}");
    let len = w.len - at;
    Writer::u32(&mut w.bytes, len_at, len);
    at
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
    let mut w = Writer {
        bytes: vec![0; 1024],
        len: 12, // the magic, then the table sizes, written at the end
    };
    let mut spans: Vec<Span> = Vec::with_capacity(512);
    let mut literals: Vec<Literal> = Vec::new();
    let mut dollar_crate = None;
    let mut stack = vec![stream.into_iter()];
    while let Some(top) = stack.last_mut() {
        let tree = match top.next() {
            Some(tree) => tree,
            None => {
                stack.pop();
                if !stack.is_empty() {
                    w.reserve(1);
                    w.bytes[w.len] = TAG_CLOSE;
                    w.len += 1;
                }
                continue;
            }
        };
        // The spans are numbered in order: this tree's first is `s`.
        let s = spans.len();
        match tree {
            TokenTree::Group(g) => {
                spans.push(g.span());
                spans.push(g.span_open());
                spans.push(g.span_close());
                w.reserve(14);
                let (at, b) = (w.len, &mut w.bytes[..]);
                b[at] = TAG_OPEN;
                b[at + 1] = delimiter_code(g.delimiter());
                Writer::u32(b, at + 2, s);
                Writer::u32(b, at + 6, s + 1);
                Writer::u32(b, at + 10, s + 2);
                w.len = at + 14;
                stack.push(g.stream().into_iter());
            }
            TokenTree::Ident(i) => {
                spans.push(i.span());
                w.reserve(10);
                let (at, b) = (w.len, &mut w.bytes[..]);
                b[at] = TAG_IDENT;
                Writer::u32(b, at + 1, s);
                b[at + 5] = 0;
                w.len = at + 10;
                let raw_at = at + 5;
                let text_at = write_text(&mut w, &i, raw_at + 1);
                let b = &mut w.bytes[..];
                let len = w.len - text_at;
                if len > 2 && b[text_at] == b'r' && b[text_at + 1] == b'#' {
                    // The raw flag replaces the prefix.
                    b[raw_at] = 1;
                    b.copy_within(text_at + 2..w.len, text_at);
                    w.len -= 2;
                    Writer::u32(b, raw_at + 1, len - 2);
                } else if len == 6
                    && b[text_at] == b'$'
                    && &b[text_at..w.len] == b"$crate"
                    && dollar_crate.is_none()
                {
                    dollar_crate = Some(i);
                }
            }
            TokenTree::Punct(p) => {
                spans.push(p.span());
                w.reserve(7);
                let (at, b) = (w.len, &mut w.bytes[..]);
                b[at] = TAG_PUNCT;
                Writer::u32(b, at + 1, s);
                b[at + 5] = u8::try_from(p.as_char()).expect("punctuation is ASCII");
                b[at + 6] = match p.spacing() {
                    Spacing::Alone => 0,
                    Spacing::Joint => 1,
                };
                w.len = at + 7;
            }
            TokenTree::Literal(l) => {
                spans.push(l.span());
                w.reserve(13);
                let (at, b) = (w.len, &mut w.bytes[..]);
                b[at] = TAG_LITERAL;
                Writer::u32(b, at + 1, s);
                Writer::u32(b, at + 5, literals.len());
                w.len = at + 13;
                write_text(&mut w, &l, at + 9);
                literals.push(l);
            }
        }
    }
    // Each span and literal adds an index: the tables are no longer.
    assert!(w.len <= u32::MAX as usize, "derive input too large");
    let b = &mut w.bytes[..];
    b[..4].copy_from_slice(&INPUT_MAGIC);
    Writer::u32(b, 4, spans.len());
    Writer::u32(b, 8, literals.len());
    let mut bytes = w.bytes;
    bytes.truncate(w.len);
    Input {
        bytes,
        spans,
        literals,
        dollar_crate,
    }
}

/// The core's result buffer with its plan, released by the core.
struct CoreResult {
    ptr: *mut u8,
    len: usize,
    plan: *const u32,
    plan_len: usize,
}

impl CoreResult {
    fn call(input: &[u8]) -> CoreResult {
        let mut len = 0usize;
        let mut plan: *const u32 = std::ptr::null();
        let mut plan_len = 0usize;
        // SAFETY: the core reads `input.len()` bytes and writes the three
        // outputs; it catches every fault inside and never unwinds.
        let ptr = unsafe {
            ffi::kl_host_derive_planned(
                input.as_ptr(),
                input.len(),
                &mut len,
                &mut plan,
                &mut plan_len,
            )
        };
        if ptr.is_null() {
            panic!("kelplend core ran out of memory");
        }
        CoreResult {
            ptr,
            len,
            plan,
            plan_len,
        }
    }

    fn bytes(&self) -> &[u8] {
        // SAFETY: the core allocated `len` bytes at `ptr`, owned until drop.
        unsafe { std::slice::from_raw_parts(self.ptr, self.len) }
    }

    fn plan(&self) -> &[u32] {
        if self.plan_len == 0 {
            return &[];
        }
        // SAFETY: the core wrote `plan_len` aligned words at `plan`, inside
        // the buffer at `ptr`, owned until drop.
        unsafe { std::slice::from_raw_parts(self.plan, self.plan_len) }
    }
}

impl Drop for CoreResult {
    fn drop(&mut self) {
        // SAFETY: `ptr` and `len` came from the core and are freed once.
        unsafe { ffi::kl_host_free(self.ptr, self.len) }
    }
}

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

    /// The loop a stream's `collect` runs, without an `Option` per tree.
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
    #[inline(always)]
    fn word(&mut self) -> usize {
        let w = self.words[self.next];
        self.next += 1;
        w as usize
    }

    #[inline(always)]
    fn text(&mut self) -> &'a str {
        let at = self.word();
        let len = self.word();
        match std::str::from_utf8(&self.bytes[at..at + len]) {
            Ok(text) => text,
            Err(_) => panic!("malformed derive output: invalid UTF-8 at byte {at}"),
        }
    }

    /// Reads one tree; a group's contents recursively, as deep as the core's
    /// nesting limit lets an output go.
    fn tree(&mut self) -> TokenTree {
        let head = self.word();
        let s = self.spans[self.word()];
        match (head & 0xff) as u8 {
            TAG_OPEN => {
                let delimiter = match head >> 8 {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                let left = self.word();
                let stream = TokenStream::from_iter(Trees { b: self, left });
                let mut g = Group::new(delimiter, stream);
                g.set_span(s);
                TokenTree::Group(g)
            }
            TAG_IDENT => {
                let seen = self.word();
                if seen != 0 {
                    let mut i = self.idents[seen - 1].clone();
                    i.set_span(s);
                    return TokenTree::Ident(i);
                }
                let text = self.text();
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
                let spacing = if head >> 16 != 0 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut p = Punct::new(char::from((head >> 8) as u8), spacing);
                p.set_span(s);
                TokenTree::Punct(p)
            }
            TAG_LITERAL => {
                let mut l = self.literals[self.word()].clone();
                l.set_span(s);
                TokenTree::Literal(l)
            }
            TAG_NEW_LITERAL => {
                let text = self.text();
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
fn rebuild_output(bytes: &[u8], plan: &[u32], input: &Input) -> TokenStream {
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
    let mut b = Builder {
        words: plan,
        next: 0,
        bytes: &bytes[r.pos..],
        spans: &spans,
        literals: &input.literals,
        dollar_crate: input.dollar_crate.as_ref(),
        idents: Vec::with_capacity(64),
    };
    let left = b.word();
    TokenStream::from_iter(Trees { b: &mut b, left })
}

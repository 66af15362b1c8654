//! `#[derive(KelpLend)]`: builds a value of a type from a reference to
//! another value of it, borrowing from its data where the field types allow.
//!
//! This crate is the thin adapter between the compiler and the C++ core: it
//! writes the item's tokens into one flat buffer, calls the core once, and
//! rebuilds the core's answer as compiler tokens. The byte format is
//! described in `core/src/host/wire.hpp`.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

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

impl Input {
    fn u32(&mut self, v: usize) {
        let v = u32::try_from(v).expect("derive input too large");
        self.bytes.extend_from_slice(&v.to_le_bytes());
    }

    fn span(&mut self, span: Span) {
        self.u32(self.spans.len());
        self.spans.push(span);
    }

    fn text(&mut self, text: &str) {
        self.u32(text.len());
        self.bytes.extend_from_slice(text.as_bytes());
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
        spans: Vec::new(),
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
                let printed = i.to_string();
                if printed == "$crate" && w.dollar_crate.is_none() {
                    w.dollar_crate = Some(i.clone());
                }
                let (raw, text) = match printed.strip_prefix("r#") {
                    Some(rest) => (1, rest),
                    None => (0, printed.as_str()),
                };
                w.bytes.push(raw);
                w.text(text);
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
                w.text(&l.to_string());
                w.literals.push(l);
            }
        }
    }
    let spans = u32::try_from(w.spans.len()).expect("derive input too large");
    let literals = u32::try_from(w.literals.len()).expect("derive input too large");
    w.bytes[4..8].copy_from_slice(&spans.to_le_bytes());
    w.bytes[8..12].copy_from_slice(&literals.to_le_bytes());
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

    fn take(&mut self, n: usize) -> &'a [u8] {
        if self.bytes.len() - self.pos < n {
            self.fault("truncated");
        }
        let b = &self.bytes[self.pos..self.pos + n];
        self.pos += n;
        b
    }

    fn u8(&mut self) -> u8 {
        self.take(1)[0]
    }

    fn u32(&mut self) -> usize {
        let b = self.take(4);
        u32::from_le_bytes([b[0], b[1], b[2], b[3]]) as usize
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32();
        let at = self.pos;
        std::str::from_utf8(self.take(len)).unwrap_or_else(|_| {
            self.pos = at;
            self.fault("invalid UTF-8")
        })
    }
}

/// Rebuilds the output depth first, with one stream construction per group.
fn rebuild_output(bytes: &[u8], input: &Input) -> TokenStream {
    let mut r = Reader { bytes, pos: 0 };
    if r.take(4) != OUTPUT_MAGIC {
        r.pos = 0;
        r.fault("bad magic");
    }
    match r.u8() {
        STATUS_SUCCESS => {}
        STATUS_PANIC => match r.u8() {
            0 => std::panic::panic_any(()),
            _ => panic!("{}", r.text()),
        },
        _ => r.fault("bad status"),
    }
    let recipes: Vec<Span> = (0..r.u32())
        .map(|_| {
            let location = r.u32();
            match input.spans.get(location) {
                Some(s) => Span::call_site().located_at(*s),
                None => r.fault("recipe location out of range"),
            }
        })
        .collect();
    let span = |r: &mut Reader| -> Span {
        let code = r.u32();
        let found = if code == 0 {
            Some(Span::call_site())
        } else if code & 1 == 0 {
            input.spans.get(code / 2 - 1).copied()
        } else {
            recipes.get(code / 2).copied()
        };
        found.unwrap_or_else(|| r.fault("span out of range"))
    };

    // Groups under construction, the innermost last; the bottom is the output.
    let mut stack: Vec<(Delimiter, Span, Vec<TokenTree>)> =
        vec![(Delimiter::None, Span::call_site(), Vec::new())];
    while r.pos < r.bytes.len() {
        let tree = match r.u8() {
            TAG_OPEN => {
                let delimiter = match r.u8() {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    _ => r.fault("bad delimiter"),
                };
                let s = span(&mut r);
                stack.push((delimiter, s, Vec::new()));
                continue;
            }
            TAG_CLOSE => {
                if stack.len() == 1 {
                    r.fault("close without open");
                }
                let (delimiter, s, trees) = stack.pop().expect("an open group");
                let mut g = Group::new(delimiter, trees.into_iter().collect());
                g.set_span(s);
                TokenTree::Group(g)
            }
            TAG_IDENT => {
                let s = span(&mut r);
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
                let s = span(&mut r);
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
                let s = span(&mut r);
                let mut l = match input.literals.get(r.u32()) {
                    Some(l) => l.clone(),
                    None => r.fault("literal index out of range"),
                };
                l.set_span(s);
                TokenTree::Literal(l)
            }
            TAG_NEW_LITERAL => {
                let s = span(&mut r);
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
        stack.last_mut().expect("the output level").2.push(tree);
    }
    if stack.len() != 1 {
        r.fault("unclosed group");
    }
    stack
        .pop()
        .expect("the output level")
        .2
        .into_iter()
        .collect()
}

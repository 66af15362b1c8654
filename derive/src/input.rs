//! The item's tokens written into the core's input buffer.

use crate::format::{INPUT_MAGIC, TAG_CLOSE, TAG_IDENT, TAG_LITERAL, TAG_OPEN, TAG_PUNCT};
use proc_macro::{Delimiter, Ident, Literal, Spacing, Span, TokenStream, TokenTree};
use std::fmt;
use std::mem::MaybeUninit;

/// The encoded input with the tables its indices point into.
pub(crate) struct Input {
    pub(crate) bytes: Vec<u8>,
    /// The call-site span, then the input's spans in order (input span `i` is
    /// entry `i + 1`): the start of the table the output's spans index.
    pub(crate) spans: Vec<Span>,
    pub(crate) literals: Vec<Literal>,
    /// The first `$crate` of the input: older compilers refuse to make one
    /// with `Ident::new`, so the output reuses it.
    pub(crate) dollar_crate: Option<Ident>,
}

/// Writes the input: `bytes` is kept longer than what is written, up to
/// `len`, so that each byte is one indexed store (a `push` or
/// `extend_from_slice` is a chain of calls in unoptimised code). A boxed
/// slice rather than a vector: indexing it is no call.
struct Writer {
    bytes: Box<[u8]>,
    len: usize,
    /// `bytes.len()`, kept at hand: a `len` is a call unoptimised.
    size: usize,
}

impl Writer {
    /// Makes room for `n` more bytes past `len`.
    #[inline(always)]
    fn reserve(&mut self, n: usize) {
        if self.size - self.len < n {
            self.grow(n);
        }
    }

    fn grow(&mut self, n: usize) {
        let size = (2 * self.size).max(self.len + n);
        let mut bigger = vec![0; size].into_boxed_slice();
        bigger[..self.len].copy_from_slice(&self.bytes[..self.len]);
        self.bytes = bigger;
        self.size = size;
    }

    /// Stores `v` as a `u32` at `at`, in the room past `len`, which is kept
    /// zeroed (`grow` and the raw-identifier shift see to it): a value below
    /// 256, the usual one, needs only its low byte. Every value written is at
    /// most the buffer's final length (a table index, a text length), which
    /// is checked once at the end.
    #[inline(always)]
    fn u32(b: &mut [u8], at: usize, v: usize) {
        b[at] = v as u8;
        if v > 0xff {
            Writer::u32_over(b, at, v);
        }
    }

    /// Stores `v` as a `u32` at `at`, over whatever is there.
    fn u32_over(b: &mut [u8], at: usize, v: usize) {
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
        // One slice copy: even for short texts, cheaper unoptimised than a
        // loop of checked byte stores.
        self.bytes[at..at + s.len()].copy_from_slice(s);
        self.len = at + s.len();
        Ok(())
    }
}

/// Appends a token's printed text and writes its length at `len_at`;
/// returns where the text starts.
#[inline(always)]
fn write_text<T: fmt::Display>(w: &mut Writer, token: &T, len_at: usize) -> usize {
    let at = w.len;
    // The sink never fails, and neither does a token's `Display`; the free
    // `fmt::write` skips the generic layers of `write!` (compiled here
    // unoptimised).
    let _ = fmt::write(w, format_args!("{}", *token));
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

/// Moves the span table, which holds only its first entry (the call-site
/// span), to one twice the size, with the first `n` entries of its spare room
/// (the input's spans written so far) copied into the new one's.
fn grow_spans<T: Copy>(spans: &mut Vec<T>, n: usize) {
    let mut bigger = Vec::with_capacity(2 * (n + 4));
    bigger.push(spans[0]);
    bigger.spare_capacity_mut()[..n].copy_from_slice(&spans.spare_capacity_mut()[..n]);
    *spans = bigger;
}

/// Writes the stream depth first, with an explicit stack of group iterators.
pub(crate) fn encode_input(stream: TokenStream) -> Input {
    let mut w = Writer {
        bytes: vec![0; 1024].into_boxed_slice(),
        len: 12, // the magic, then the table sizes, written at the end
        size: 1024,
    };
    let mut spans: Vec<Span> = Vec::with_capacity(512);
    spans.push(Span::call_site());
    // The input's spans are written into the table's spare room by plain
    // indexing, input span `s` at `room[s]`, and made part of it at the end.
    let mut room: &mut [MaybeUninit<Span>] = spans.spare_capacity_mut();
    let mut room_len = room.len();
    // The spans written: the next tree's first is span `s`.
    let mut s = 0;
    let mut literals: Vec<Literal> = Vec::new();
    let mut dollar_crate = None;
    // The innermost open stream, and the ones around it.
    let mut trees = stream.into_iter();
    let mut outer = Vec::with_capacity(16);
    loop {
        if room_len - s < 3 {
            grow_spans(&mut spans, s);
            room = spans.spare_capacity_mut();
            room_len = room.len();
        }
        match trees.next() {
            None => match outer.pop() {
                Some(rest) => {
                    trees = rest;
                    w.reserve(1);
                    w.bytes[w.len] = TAG_CLOSE;
                    w.len += 1;
                }
                None => break,
            },
            Some(TokenTree::Group(g)) => {
                room[s] = MaybeUninit::new(g.span());
                room[s + 1] = MaybeUninit::new(g.span_open());
                room[s + 2] = MaybeUninit::new(g.span_close());
                w.reserve(14);
                let at = w.len;
                let b = &mut *w.bytes;
                b[at] = TAG_OPEN;
                b[at + 1] = delimiter_code(g.delimiter());
                Writer::u32(b, at + 2, s);
                Writer::u32(b, at + 6, s + 1);
                Writer::u32(b, at + 10, s + 2);
                w.len = at + 14;
                s += 3;
                outer.push(trees);
                trees = g.stream().into_iter();
            }
            Some(TokenTree::Ident(i)) => {
                room[s] = MaybeUninit::new(i.span());
                w.reserve(10);
                let at = w.len;
                let b = &mut *w.bytes;
                b[at] = TAG_IDENT;
                Writer::u32(b, at + 1, s);
                s += 1;
                // The raw flag at `at + 5` is 0 in the zeroed room until set.
                w.len = at + 10;
                let raw_at = at + 5;
                let text_at = write_text(&mut w, &i, raw_at + 1);
                let b = &mut *w.bytes;
                let len = w.len - text_at;
                if len > 2 && b[text_at] == b'r' && b[text_at + 1] == b'#' {
                    // The raw flag replaces the prefix.
                    b[raw_at] = 1;
                    b.copy_within(text_at + 2..w.len, text_at);
                    w.len -= 2;
                    b[w.len] = 0;
                    b[w.len + 1] = 0;
                    Writer::u32_over(b, raw_at + 1, len - 2);
                } else if len == 6
                    && b[text_at] == b'$'
                    && &b[text_at..w.len] == b"$crate"
                    && dollar_crate.is_none()
                {
                    dollar_crate = Some(i);
                }
            }
            Some(TokenTree::Punct(p)) => {
                room[s] = MaybeUninit::new(p.span());
                w.reserve(7);
                let at = w.len;
                let b = &mut *w.bytes;
                b[at] = TAG_PUNCT;
                Writer::u32(b, at + 1, s);
                s += 1;
                // A punctuation character is one of a fixed set of ASCII ones.
                b[at + 5] = p.as_char() as u8;
                // The spacing byte is 0, alone, until set.
                if let Spacing::Joint = p.spacing() {
                    b[at + 6] = 1;
                }
                w.len = at + 7;
            }
            Some(TokenTree::Literal(l)) => {
                room[s] = MaybeUninit::new(l.span());
                w.reserve(13);
                let at = w.len;
                let b = &mut *w.bytes;
                b[at] = TAG_LITERAL;
                Writer::u32(b, at + 1, s);
                s += 1;
                Writer::u32(b, at + 5, literals.len());
                w.len = at + 13;
                write_text(&mut w, &l, at + 9);
                literals.push(l);
            }
        }
    }
    // SAFETY: the first `s` entries of the spare room are written.
    unsafe { spans.set_len(1 + s) };
    // Each span and literal adds an index: the tables are no longer.
    assert!(w.len <= u32::MAX as usize, "derive input too large");
    let b = &mut *w.bytes;
    b[..4].copy_from_slice(&INPUT_MAGIC);
    Writer::u32(b, 4, s);
    Writer::u32(b, 8, literals.len());
    let mut bytes = w.bytes.into_vec();
    bytes.truncate(w.len);
    Input {
        bytes,
        spans,
        literals,
        dollar_crate,
    }
}

#[cfg(test)]
mod tests {
    use super::grow_spans;
    use std::mem::MaybeUninit;

    #[test]
    fn growing_the_span_table_keeps_the_entries_written_in_its_room() {
        for (capacity, n) in [(4, 0), (4, 3), (512, 509), (512, 511)] {
            let mut table: Vec<u32> = Vec::with_capacity(capacity);
            table.push(7);
            for (k, slot) in table.spare_capacity_mut()[..n].iter_mut().enumerate() {
                *slot = MaybeUninit::new(100 + k as u32);
            }
            grow_spans(&mut table, n);
            assert_eq!(table, [7], "capacity {capacity}, {n} written");
            let room = table.spare_capacity_mut();
            assert!(room.len() >= n + 3, "room for a group after {n}");
            for (k, slot) in room[..n].iter().enumerate() {
                // SAFETY: the first `n` entries were copied in.
                assert_eq!(unsafe { slot.assume_init() }, 100 + k as u32);
            }
        }
    }
}

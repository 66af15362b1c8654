//! A derive that knows its answers in advance: the derive's own adapter
//! (its `format.rs`, `input.rs` and `output.rs`, copied here by `run.py`)
//! with the one call into the core replaced by a table of the core's
//! answers, recorded before the run. What it costs is what reading the item
//! and handing back the derive's exact output, tree by tree with its spans,
//! costs the compiler with no derive logic at all.
//!
//! `KL_REPLAY_RECORD=FILE`: append each input buffer to FILE and answer
//! nothing. `KL_REPLAY_TABLE=FILE`: the table made from such a recording by
//! `kl_replay_table` (bench/core); each call answers with the entry recorded
//! for its input.

extern crate proc_macro;

mod format;
mod input;
mod output;

use proc_macro::TokenStream;
use std::io::{Read, Write};
use std::sync::OnceLock;

/// The table's words (format in `kl_replay_table`): after the magic and
/// the count, an index of six words an entry, in the order of the inputs'
/// lengths, so that an input is found by a binary search and a comparison
/// or two (hashing it would cost more than the lookup is worth in
/// unoptimised code).
struct Table {
    words: Vec<u32>,
    count: usize,
}

impl Table {
    /// The entry's six index words: input and answer as byte offsets and
    /// lengths, the plan as a word offset and length.
    fn entry(&self, k: usize) -> &[u32] {
        &self.words[2 + 6 * k..8 + 6 * k]
    }

    fn bytes(&self, at: usize, len: usize) -> &[u8] {
        assert!(at + len <= 4 * self.words.len(), "replay table: entry out of bounds");
        // SAFETY: in bounds of `words`, checked above.
        unsafe { std::slice::from_raw_parts((self.words.as_ptr() as *const u8).add(at), len) }
    }

    /// The entry recorded for `input`: plain loops, as the iterator adapters
    /// would be calls on calls in unoptimised code.
    fn find(&self, input: &[u8]) -> Option<&[u32]> {
        let (mut lo, mut hi) = (0, self.count);
        while lo < hi {
            let mid = (lo + hi) / 2;
            if (self.entry(mid)[1] as usize) < input.len() {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        while lo < self.count && self.entry(lo)[1] as usize == input.len() {
            let e = self.entry(lo);
            if self.bytes(e[0] as usize, e[1] as usize) == input {
                return Some(e);
            }
            lo += 1;
        }
        None
    }
}

/// What the derive does in this compiler process, decided at its first call.
enum Mode {
    Record(String),
    Replay(Table),
}

/// Set at the first call of a compiler process, read-only after.
static MODE: OnceLock<Mode> = OnceLock::new();

fn mode() -> Mode {
    match std::env::var("KL_REPLAY_RECORD") {
        Ok(path) => Mode::Record(path),
        Err(_) => Mode::Replay(load(&std::env::var("KL_REPLAY_TABLE").expect("KL_REPLAY_TABLE"))),
    }
}

/// Reads the table straight into zeroed words (fresh pages, no copy in this
/// process's code): the index needs no pass of its own, so the table costs
/// the same whatever its size.
fn load(path: &str) -> Table {
    let mut file = std::fs::File::open(path).unwrap_or_else(|e| panic!("cannot read {path}: {e}"));
    let len = file.metadata().unwrap().len() as usize;
    assert!(len.is_multiple_of(4) && len >= 8, "{path}: not a replay table");
    let mut words = vec![0u32; len / 4];
    // SAFETY: `words` holds exactly `len` bytes, any of which is a valid u32.
    file.read_exact(unsafe { std::slice::from_raw_parts_mut(words.as_mut_ptr() as *mut u8, len) }).unwrap();
    assert!(words[0] == u32::from_le_bytes(*b"KLRT"), "{path}: not a replay table");
    let count = words[1] as usize;
    assert!(2 + 6 * count <= words.len(), "{path}: truncated");
    Table { words, count }
}

#[proc_macro_derive(Replay, attributes(kelplend))]
pub fn replay(item: TokenStream) -> TokenStream {
    let input = input::encode_input(item);
    match MODE.get_or_init(mode) {
        Mode::Record(path) => {
            let mut f = std::fs::OpenOptions::new().create(true).append(true).open(path).unwrap();
            f.write_all(&(input.bytes.len() as u32).to_le_bytes()).unwrap();
            f.write_all(&input.bytes).unwrap();
            TokenStream::new()
        }
        Mode::Replay(table) => {
            let e = table.find(&input.bytes).expect("an input the replay table does not hold");
            let (o, o_len, p, p_len) = (e[2] as usize, e[3] as usize, e[4] as usize, e[5] as usize);
            output::rebuild_output(table.bytes(o, o_len), &table.words[p..p + p_len], input)
        }
    }
}

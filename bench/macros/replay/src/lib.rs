//! A derive that knows its answers in advance: the derive's own adapter
//! (its `format.rs`, `input.rs` and `output.rs`, copied here by `run.py`)
//! with the one call into the core replaced by a table of the core's
//! answers, recorded before the run. What it costs is what reading the item and handing back
//! the derive's exact output, tree by tree with its spans, costs the
//! compiler with no derive logic at all.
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
use std::io::Write;
use std::sync::OnceLock;

/// The table's words, and where each entry's parts are in them: input and
/// answer as byte ranges, the plan as a word range; in the order of the
/// inputs' lengths, as the table is written, so that an input is found by a
/// binary search and a comparison or two (hashing it would cost more than
/// the lookup is worth in unoptimised code).
struct Table {
    words: Vec<u32>,
    entries: Vec<[usize; 6]>,
}

impl Table {
    fn bytes(&self, at: usize, len: usize) -> &[u8] {
        // SAFETY: in bounds of `words`, checked when the table was loaded.
        unsafe { std::slice::from_raw_parts((self.words.as_ptr() as *const u8).add(at), len) }
    }

    /// The entry recorded for `input`: plain loops, as the iterator adapters
    /// would be calls on calls in unoptimised code.
    fn find(&self, input: &[u8]) -> Option<&[usize; 6]> {
        let (mut lo, mut hi) = (0, self.entries.len());
        while lo < hi {
            let mid = (lo + hi) / 2;
            if self.entries[mid][1] < input.len() {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        while lo < self.entries.len() && self.entries[lo][1] == input.len() {
            let e = &self.entries[lo];
            if self.bytes(e[0], e[1]) == input {
                return Some(e);
            }
            lo += 1;
        }
        None
    }
}

/// Loaded at the first call of a compiler process, read-only after.
static TABLE: OnceLock<Table> = OnceLock::new();

/// Reads the table (format in `kl_replay_table`), looking only at each
/// entry's three lengths: in unoptimised code a loop over every word would
/// cost more than the derives it serves.
fn load(path: &str) -> Table {
    let bytes = std::fs::read(path).unwrap_or_else(|e| panic!("cannot read {path}: {e}"));
    assert!(bytes.len().is_multiple_of(4) && bytes.starts_with(b"KLRT"), "{path}: not a replay table");
    let mut words = vec![0u32; bytes.len() / 4];
    // SAFETY: `words` holds exactly `bytes.len()` bytes.
    unsafe { std::slice::from_raw_parts_mut(words.as_mut_ptr() as *mut u8, bytes.len()) }.copy_from_slice(&bytes);
    let count = words[1] as usize;
    let mut entries = Vec::with_capacity(count);
    let mut at = 2;
    for _ in 0..count {
        let (input_len, output_len, plan_len) = (words[at] as usize, words[at + 1] as usize, words[at + 2] as usize);
        let input = 4 * (at + 3);
        let output = input + input_len.div_ceil(4) * 4;
        let plan = (output + output_len.div_ceil(4) * 4) / 4;
        at = plan + plan_len;
        assert!(at <= words.len(), "{path}: truncated");
        assert!(entries.last().is_none_or(|e: &[usize; 6]| e[1] <= input_len), "{path}: not sorted");
        entries.push([input, input_len, output, output_len, plan, plan_len]);
    }
    Table { words, entries }
}

#[proc_macro_derive(Replay, attributes(kelplend))]
pub fn replay(item: TokenStream) -> TokenStream {
    let input = input::encode_input(item);
    if let Ok(path) = std::env::var("KL_REPLAY_RECORD") {
        let mut f = std::fs::OpenOptions::new().create(true).append(true).open(&path).unwrap();
        f.write_all(&(input.bytes.len() as u32).to_le_bytes()).unwrap();
        f.write_all(&input.bytes).unwrap();
        return TokenStream::new();
    }
    let table = TABLE.get_or_init(|| load(&std::env::var("KL_REPLAY_TABLE").expect("KL_REPLAY_TABLE")));
    let [_, _, o, o_len, p, p_len] = *table.find(&input.bytes).expect("an input the replay table does not hold");
    output::rebuild_output(table.bytes(o, o_len), &table.words[p..p + p_len], input)
}

#pragma once
// The byte format between the proc-macro adapter and the core: one flat buffer
// in, one flat buffer out. All integers are little-endian; `u32` is four bytes.
// Texts are `u32` length followed by that many bytes of UTF-8.
//
// Input (adapter to core):
//   "KLI" 0x01                    magic and version
//   u32 span_count                size of the adapter's span table
//   u32 literal_count             size of the adapter's literal table
//   record*                       the item's token trees, depth first
//
// Output (core to adapter):
//   "KLO" 0x01                    magic and version
//   u8  status                    0 success, 1 panic
//   success:
//     u32 recipe_count
//     u32 location * recipe_count   recipe k is `call_site().located_at(table[location])`
//     record*                       the output token trees, depth first
//   panic:
//     u8  has_message               0 or 1
//     text message                  present when has_message is 1
//
// Records:
//   0x01 open       u8 delimiter (0 paren, 1 brace, 2 bracket, 3 none), then
//                   input:  u32 span, u32 span_open, u32 span_close
//                   output: span
//   0x02 close      ends the innermost open group
//   0x03 ident      span, u8 raw (0 or 1), text (without `r#`)
//   0x04 punct      span, u8 character, u8 spacing (0 alone, 1 joint)
//   0x05 literal    span, u32 literal index; input only: text as written
//   0x06 new literal  (output only) span, text of one literal token
//
// Spans: in the input, a span is a `u32` index into the adapter's span table.
// The adapter pushes one span per ident, punct and literal, and three per
// group (whole, open, close), in that order. In the output a span is a `u32`
// code: 0 the call-site span, 2(i+1) input span i, 2k+1 recipe k.
//
// Literals: input literal i is entry i of the adapter's literal table; an
// output literal that refers to it is the adapter's copy with the new span.
//
// Output index: what the adapter needs to build each stream in one go, made
// by `index_output` from the output records (after the recipes), one `u32`
// entry per item in this order: the number of trees at the top level, then,
// in record order, for each open record the number of trees directly inside
// the group, and for each ident record 0 when its raw flag and text are new
// in this output, or k + 1 when they are those of the k-th new one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tokens/token.hpp"

namespace kl::host {

using Bytes = std::vector<std::uint8_t>;

struct DecodeError {
  std::string message;
};

struct Input {
  tok::TokenStream stream;
  std::uint32_t span_count = 0;
  std::uint32_t literal_count = 0;
};

struct Output {
  bool panicked = false;
  std::optional<std::string> message;  // for a panic
  tok::TokenStream stream;             // for a success
};

// The core's side.
std::variant<Input, DecodeError> decode_input(std::span<const std::uint8_t> bytes);
Bytes encode_success(const tok::TokenStream& output);
Bytes encode_panic(std::optional<std::string_view> message);

// The adapter's side, for tests and tools. `encode_input` writes each span's
// input index and each literal's `input_ref` as they are.
Bytes encode_input(const tok::TokenStream& input, std::uint32_t span_count,
                   std::uint32_t literal_count);
// Writes the output index of `records` into `entries`; returns the number of
// entries written, at most `entries.size()` (enough is one more than a sixth
// of the records' length). Checks nothing: it stops at the first malformed
// record, which the adapter's reader then reports.
std::size_t index_output(std::span<const std::uint8_t> records, std::span<std::uint32_t> entries);

// Output spans decode to the spans the core made: recipes as `located_at`.
std::variant<Output, DecodeError> decode_output(std::span<const std::uint8_t> bytes);

}  // namespace kl::host

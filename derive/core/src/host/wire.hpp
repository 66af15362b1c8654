#pragma once
// The byte format between the proc-macro adapter and the core: one flat buffer
// in, one flat buffer and its plan out. All integers are little-endian; `u32`
// is four bytes. Texts are `u32` length followed by that many bytes of UTF-8.
//
// Input (adapter to core):
//   "KLI" 0x01                    magic and version
//   u32 span_count                size of the adapter's span table
//   u32 literal_count             size of the adapter's literal table
//   record*                       the item's token trees, depth first
//
// Output (core to adapter): a result buffer, and for a success its plan
//   "KLO" 0x01                    magic and version
//   u8  status                    0 success, 1 panic
//   success:
//     u32 recipe_count
//     u32 location * recipe_count   recipe k is `call_site().located_at(table[location])`
//     the texts the plan points at, one after the other
//   panic:
//     u8  has_message               0 or 1
//     text message                  present when has_message is 1
//
// Input records:
//   0x01 open       u8 delimiter (0 paren, 1 brace, 2 bracket, 3 none),
//                   u32 span, u32 span_open, u32 span_close
//   0x02 close      ends the innermost open group
//   0x03 ident      u32 span, u8 raw (0 or 1), text (without `r#`)
//   0x04 punct      u32 span, u8 character, u8 spacing (0 alone, 1 joint)
//   0x05 literal    u32 span, u32 literal index, text as written
//
// Spans: a span is a `u32` index into the adapter's span table. The adapter
// pushes one span per ident, punct and literal, and three per group (whole,
// open, close), in that order.
//
// Literals: input literal i is entry i of the adapter's literal table; an
// output literal that refers to it is the adapter's copy with the new span.
//
// Output plan: the adapter rebuilds a success result from words rather than
// bytes (in unoptimised code each byte read is a dozen instructions). One
// `u32` word each, in this order: the number of trees at the top level, then
// per tree depth first
//   open        tag | delimiter << 8, span, number of trees directly inside
//   ident       tag | raw << 8, span, seen, and when seen is 0: text offset,
//               text length; seen is k + 1 when the raw flag and text are
//               those of the k-th ident with seen 0
//   punct       tag | character << 8 | joint << 16, span
//   literal     tag, span, literal index
//   new literal 0x06, span, text offset, text length (a literal the core made)
// Tags as in the records; a span is an index into the table of the call-site
// span, then the input spans, then the recipes; text offsets count from the
// end of the recipes. The result's body holds only the texts of the new
// identifiers and literals, once each: the adapter reads nothing else of it.
// For tests and tools, `decode_output` (host/wire_adapter.hpp) rebuilds the
// output from a result and its plan as the adapter does.
#include <cstddef>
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

// Room for a result of some bytes and plan words, which the encoder fills;
// `words` is null when there are none.
struct ResultRoom {
  std::uint8_t* bytes;
  std::uint32_t* words;
};

// Where a result is written: the encoder asks once, with the exact sizes, so
// that the result is copied from its buffers only into its place; a later
// room (a panic result after a failed success) replaces an earlier one.
class ResultPlace {
 public:
  virtual ResultRoom room(std::size_t bytes, std::size_t words) = 0;

 protected:
  ~ResultPlace() = default;
};

// The core's side; the adapter's is in host/wire_adapter.hpp.
std::variant<Input, DecodeError> decode_input(std::span<const std::uint8_t> bytes);
// A success result with its plan into `place`, spans indexed past
// `span_count` input spans.
void encode_success(const tok::TokenStream& output, std::uint32_t span_count, ResultPlace& place);
// A panic result, with no plan, into `place`.
void encode_panic(std::optional<std::string_view> message, ResultPlace& place);

}  // namespace kl::host

// The adapter's side of the byte format, for tests and tools: writing an
// input, reading an output.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "host/wire_adapter.hpp"
#include "host/wire_bytes.hpp"
#include "host/wire_records.hpp"

namespace kl::host {

// Turns a token stream into the core's input buffer and reads the core's output buffer back into a
// stream or a panic. Encoding walks the trees depth first, writing one record per token and a
// close record after each group's contents. Decoding checks magic and status, then either reads
// the panic message or loads the recipe table and rebuilds the trees, with small callbacks
// supplying what differs in output records.
Bytes encode_input(const tok::TokenStream& input, std::uint32_t span_count,
                   std::uint32_t literal_count) {
  using namespace wire_detail;
  Writer w;
  w.bytes(input_magic);
  // Both counts are written as the caller gives them, not derived from the stream, so they must
  // cover every index the records use.
  w.u32(span_count);
  w.u32(literal_count);
  walk_trees(
      input,
      [&](const tok::TokenTree& tree) {
        std::visit(
            [&](const auto& t) {
              using T = std::decay_t<decltype(t)>;
              if constexpr (std::is_same_v<T, tok::Group>) {
                w.u8(tag_open);
                w.u8(static_cast<std::uint8_t>(t.delimiter));
                w.u32(t.span.input_index());
                w.u32(t.span_open.input_index());
                w.u32(t.span_close.input_index());
              } else if constexpr (std::is_same_v<T, tok::Ident>) {
                w.u8(tag_ident);
                w.u32(t.span.input_index());
                w.u8(t.raw ? 1 : 0);
                w.text(t.text);
              } else if constexpr (std::is_same_v<T, tok::Punct>) {
                w.u8(tag_punct);
                w.u32(t.span.input_index());
                w.u8(static_cast<std::uint8_t>(t.ch));
                w.u8(t.spacing == tok::Spacing::Joint ? 1 : 0);
              } else {
                // Reached by whatever is not a group, ident or punct, so a new kind of token tree
                // needs its own branch above.
                w.u8(tag_literal);
                w.u32(t.span.input_index());
                w.u32(t.input_ref);
                w.text(t.text);
              }
            },
            tree);
      },
      [&] { w.u8(tag_close); });
  return w.take();
}

std::variant<Output, DecodeError> decode_output(std::span<const std::uint8_t> bytes) {
  using namespace wire_detail;
  Reader r(bytes, "derive output");
  Output out;
  std::uint8_t status = 0;
  // The status is read only once the magic has matched; the reader keeps the first step's failure
  // for `error()`.
  if (!r.magic(output_magic) || !r.u8(status)) return r.error();
  if (status == status_panic) {
    out.panicked = true;
    bool has_message = false;
    if (!r.flag(has_message, "message flag")) return r.error();
    if (has_message) {
      std::string m;
      if (!r.text(m, "message")) return r.error();
      out.message = std::move(m);
    }
    if (!r.done()) r.fail_at(r.pos(), "trailing bytes after the panic message");
    if (r.failed()) return r.error();
    return out;
  }
  if (status != status_success) {
    // Offset 4 is the status byte, just after the four bytes of magic.
    r.fail_at(4, "bad status " + std::to_string(status));
    return r.error();
  }
  std::vector<std::uint32_t> locations;
  // Must come before the records, because `read_span` looks recipes up in this table.
  if (!read_recipe_locations(r, locations)) return r.error();
  const auto read_span = [&](Span& s) {
    // Taken before the read, so that a bad recipe is reported at the start of its code, not after
    // it.
    const std::size_t at = r.pos();
    std::uint32_t c = 0;
    if (!r.u32(c)) return false;
    if (c % 2 == 0) {
      s = Span::from_code(c);
      return true;
    }
    // Odd codes are 2k+1, so the division drops the one: code 5 gives recipe 2, which needs at
    // least three locations.
    const std::uint32_t k = c / 2;
    if (k >= locations.size())
      return r.fail_at(at, "recipe " + std::to_string(k) + " out of range");
    s = Span::located_at(Span::call_site(), Span::input(locations[k]));
    return true;
  };
  const auto read_open = [&](OpenGroup& g) {
    if (!read_span(g.span)) return false;
    // An output group carries a single span, which therefore stands for both delimiters too.
    g.span_open = g.span_close = g.span;
    return true;
  };
  // Only the index is read: output literal records have no text, unlike input ones.
  const auto read_literal = [&](tok::Literal& l) { return r.u32(l.input_ref); };
  auto stream = read_records(r, true, read_open, read_span, read_literal);
  if (!stream) return r.error();
  out.stream = std::move(*stream);
  return out;
}

}  // namespace kl::host

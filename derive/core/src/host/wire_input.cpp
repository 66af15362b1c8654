// The core's reading of the derive input.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/wire.hpp"
#include "host/wire_bytes.hpp"
#include "host/wire_records.hpp"

namespace kl::host {

namespace wire_detail {
namespace {

// Reads input records that are well formed, with one length check per record
// and plain loads; nothing on anything else, which the checked reader then
// reads again to report. Accepts exactly what `read_records` accepts, with
// the same trees.
std::optional<TokenStream> read_input_records(std::span<const std::uint8_t> records,
                                              std::uint32_t span_count,
                                              std::uint32_t literal_count) {
  // `counts` is indexed by group in the order the groups open, with 0 for the top level, so
  // `next_group` starts at 1 and moves on at every open record. The counts only size the tree
  // lists ahead of time.
  const TreeCounts counts(records, false);
  std::size_t next_group = 1;
  const std::uint8_t* const b = records.data();
  const std::size_t size = records.size();
  std::size_t pos = 0;
  std::vector<OpenGroup> stack;
  stack.reserve(16);
  // The bottom entry is the top level and collects the result. A close record is refused while it
  // is alone, so `stack.back()` is valid throughout the loop.
  stack.push_back(OpenGroup{Delimiter::None, {}, {}, {}, {}});
  stack.back().trees.reserve(counts[0]);
  // The span at `p`; false when its index is out of range.
  const auto span_at = [&](std::size_t p, Span& s) {
    // There is no length check here: the caller must already know that four bytes are there, which
    // is why each record tests its size first in the `||` chain.
    const std::uint32_t i = get_u32(b + p);
    if (i >= span_count) return false;
    s = Span::input(i);
    return true;
  };
  // The text whose length is at `p` (four bytes known to be there); empty
  // when it is cut short, empty or not UTF-8.
  const auto text_at = [&](std::size_t p) {
    // Subtracting from `size` avoids the overflow that `p + 4 + len` could have. An empty view can
    // stand for every failure because an empty text is itself refused.
    const std::uint32_t len = get_u32(b + p);
    if (size - p - 4 < len) return std::string_view();
    const std::string_view t(reinterpret_cast<const char*>(b + p + 4), len);
    return valid_utf8(t) ? t : std::string_view();
  };
  while (pos < size) {
    switch (b[pos]) {
      case tag_open: {
        // An open record is 14 bytes: tag, delimiter and three four-byte spans. The delimiter is
        // checked before the cast, so the enum holds only 0 to 3.
        if (size - pos < 14 || b[pos + 1] > 3) return std::nullopt;
        OpenGroup g{static_cast<Delimiter>(b[pos + 1]), {}, {}, {}, {}};
        if (!span_at(pos + 2, g.span) || !span_at(pos + 6, g.span_open) ||
            !span_at(pos + 10, g.span_close))
          return std::nullopt;
        g.trees.reserve(counts[next_group++]);
        stack.push_back(std::move(g));
        pos += 14;
        break;
      }
      case tag_close: {
        if (stack.size() == 1) return std::nullopt;
        // The group is moved out before the pop destroys its entry; after the pop, `back()` is the
        // parent that receives it.
        OpenGroup g = std::move(stack.back());
        stack.pop_back();
        stack.back().trees.push(tok::Group{g.delimiter,
                                           std::move(g.trees),
                                           g.span, g.span_open, g.span_close});
        ++pos;
        break;
      }
      case tag_ident: {
        Span span;
        // The fixed part is 10 bytes: tag, span, raw flag and text length. With the text `ab` the
        // length is at `pos + 6`, the text at `pos + 10`, and the next record 12 bytes on.
        if (size - pos < 10 || !span_at(pos + 1, span) || b[pos + 5] > 1) return std::nullopt;
        const std::string_view text = text_at(pos + 6);
        if (text.empty()) return std::nullopt;
        stack.back().trees.push(tok::Ident{text, b[pos + 5] == 1, span});
        pos += 10 + text.size();
        break;
      }
      case tag_punct: {
        tok::Punct p;
        if (size - pos < 7 || !span_at(pos + 1, p.span) || !punct_table[b[pos + 5]] ||
            b[pos + 6] > 1)
          return std::nullopt;
        p.ch = static_cast<char>(b[pos + 5]);
        p.spacing = b[pos + 6] == 1 ? tok::Spacing::Joint : tok::Spacing::Alone;
        stack.back().trees.push(p);
        pos += 7;
        break;
      }
      case tag_literal: {
        tok::Literal l;
        // The fixed part is 13 bytes: tag, span, literal index and text length.
        if (size - pos < 13 || !span_at(pos + 1, l.span)) return std::nullopt;
        l.input_ref = get_u32(b + pos + 5);
        if (l.input_ref >= literal_count) return std::nullopt;
        const std::string_view text = text_at(pos + 9);
        if (text.empty()) return std::nullopt;
        l.text = tok::TokenText(text);
        stack.back().trees.push(std::move(l));
        pos += 13 + text.size();
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Records that end inside an open group are incomplete, even though each one was well formed.
  if (stack.size() > 1) return std::nullopt;
  return std::move(stack.back().trees);
}

}  // namespace
}  // namespace wire_detail

std::variant<Input, DecodeError> decode_input(std::span<const std::uint8_t> bytes) {
  using namespace wire_detail;
  Reader r(bytes, "derive input");
  Input in;
  // The reads stop at the first failure, and `r` keeps its message. The span count sits at byte 4,
  // the offset the next check reports.
  if (!r.magic(input_magic) || !r.u32(in.span_count) || !r.u32(in.literal_count)) return r.error();
  if (in.span_count > max_span_count) {
    r.fail_at(4, "span count " + std::to_string(in.span_count) + " too large");
    return r.error();
  }
  // The quick pass works on a view and leaves `r` where it was, so after a refusal the checked
  // reader starts again at the first record and can give the offset of the fault.
  if (auto stream = read_input_records(r.rest(), in.span_count, in.literal_count)) {
    in.stream = std::move(*stream);
    return in;
  }
  const auto read_span = [&](Span& s) {
    // The offset is taken before the read moves past the index, so the message points at the index
    // itself.
    const std::size_t at = r.pos();
    std::uint32_t i = 0;
    if (!r.u32(i)) return false;
    if (i >= in.span_count)
      return r.fail_at(at, "span index " + std::to_string(i) + " out of range (" +
                               std::to_string(in.span_count) + " spans)");
    s = Span::input(i);
    return true;
  };
  const auto read_open = [&](OpenGroup& g) {
    return read_span(g.span) && read_span(g.span_open) && read_span(g.span_close);
  };
  // The index is checked before the text is read, so with both at fault the index is the one
  // reported.
  const auto read_literal = [&](tok::Literal& l) {
    const std::size_t at = r.pos();
    if (!r.u32(l.input_ref)) return false;
    if (l.input_ref >= in.literal_count)
      return r.fail_at(at, "literal index " + std::to_string(l.input_ref) + " out of range (" +
                               std::to_string(in.literal_count) + " literals)");
    if (!r.text(l.text, "literal")) return false;
    if (l.text.empty()) return r.fail_at(r.pos(), "empty literal");
    return true;
  };
  // The callbacks read through `r` as well, so a fault inside them ends up in the same
  // `r.error()`.
  auto stream = read_records(r, false, read_open, read_span, read_literal);
  if (!stream) return r.error();
  in.stream = std::move(*stream);
  return in;
}

}  // namespace kl::host

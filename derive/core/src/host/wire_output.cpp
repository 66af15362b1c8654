// The core's writing of the derive output: a success result, with or
// without its plan, and a panic result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/wire.hpp"
#include "host/wire_bytes.hpp"
#include "host/wire_records.hpp"

namespace kl::host {

namespace wire_detail {
namespace {

// Output span codes. A located span becomes a recipe, numbered in order of
// first use; recipes of the usual input indices are found in a flat table.
class SpanCodes {
 public:
  // Recipes get odd codes, and `write_planned` tells them from other spans by the low bit. Located
  // spans with input indices 7, 3 and 7 again get codes 1, 3 and 1, and `locations_` becomes {7,
  // 3}.
  std::uint32_t code(Span s) {
    if (!s.is_located()) return s.code();
    const std::uint32_t index = s.input_index();
    std::uint32_t* slot = nullptr;
    if (index < dense_limit) {
      // The table grows to the largest of the index needed, twice its size and 256, capped at the
      // limit. A first index of 5 makes 256 entries; index 256 then makes 512. New entries are
      // zero, which means no recipe yet.
      if (index >= dense_.size())
        dense_.resize(std::min<std::size_t>(std::max<std::size_t>({index + 1, 2 * dense_.size(), 256}), dense_limit));
      // The pointer is taken after the resize, which may move the table.
      slot = &dense_[index];
    } else {
      // `operator[]` inserts a zero for a new index, so a fresh entry reads like an unused one in
      // the flat table.
      slot = &sparse_[index];
    }
    // A slot holds the recipe's number plus one, which is the list's size just after the push;
    // zero is thus free to mean unused.
    if (*slot == 0) {
      if (locations_.empty()) locations_.reserve(16);
      locations_.push_back(index);
      *slot = static_cast<std::uint32_t>(locations_.size());
    }
    return 2 * (*slot - 1) + 1;
  }
  const std::vector<std::uint32_t>& locations() const { return locations_; }

 private:
  // At four bytes an entry, the flat table stays within 16 MiB; indices from here up go to the
  // map.
  static constexpr std::uint32_t dense_limit = 1u << 22;
  std::vector<std::uint32_t> dense_;  // recipe + 1 by input index, 0 for none; made at first use
  std::unordered_map<std::uint32_t, std::uint32_t> sparse_;
  // The input index of each recipe, in number order, as the header lists them.
  std::vector<std::uint32_t> locations_;
};

// Writes the result's header (its recipes) and `body` into `place`, with
// `n` plan words from `words`.
void place_result(const SpanCodes& codes, std::span<const std::uint8_t> body, const std::uint32_t* words,
                  std::size_t n, ResultPlace& place) {
  // This has to run after the whole body is written: the header comes first in the result, but its
  // recipes are known only once every span has been given its code.
  const std::vector<std::uint32_t>& locations = codes.locations();
  // Magic, one status byte, a four-byte count and four bytes per recipe: two recipes make a header
  // of 17 bytes.
  const std::size_t head_size = output_magic.size() + 5 + 4 * locations.size();
  const ResultRoom to = place.room(head_size + body.size(), n);
  std::uint8_t* p = std::copy(output_magic.begin(), output_magic.end(), to.bytes);
  *p++ = status_success;
  put_u32(p, static_cast<std::uint32_t>(locations.size()));
  p += 4;
  for (const auto l : locations) {
    put_u32(p, l);
    p += 4;
  }
  // Both copies are guarded because `memcpy` may not be given a null pointer, even for no bytes,
  // and `write_records` passes null for `words`.
  if (!body.empty()) std::memcpy(p, body.data(), body.size());
  if (n > 0) std::memcpy(to.words, words, 4 * n);
}

// A success result of records into `place`.
void write_records(const TokenStream& output, ResultPlace& place) {
  SpanCodes codes;
  Writer body(4096);
  walk_trees(
      output,
      [&](const tok::TokenTree& tree) {
        if (const auto* group = std::get_if<tok::Group>(&tree)) {
          const tok::Group& t = *group;
          // An output group carries one span where an input group carries three. Its end is marked
          // by the `tag_close` byte that the second callback writes.
          std::uint8_t* p = body.room(6);
          p[0] = tag_open;
          p[1] = static_cast<std::uint8_t>(t.delimiter);
          put_u32(p + 2, codes.code(t.span));
        } else if (const auto* ident = std::get_if<tok::Ident>(&tree)) {
          const tok::Ident& t = *ident;
          const std::string_view text = t.text;
          const auto len = static_cast<std::uint32_t>(text.size());
          std::uint8_t* p = body.room(10 + len);
          p[0] = tag_ident;
          put_u32(p + 1, codes.code(t.span));
          p[5] = t.raw ? 1 : 0;
          put_u32(p + 6, len);
          std::memcpy(p + 10, text.data(), len);
        } else if (const auto* punct = std::get_if<tok::Punct>(&tree)) {
          const tok::Punct& t = *punct;
          std::uint8_t* p = body.room(7);
          p[0] = tag_punct;
          put_u32(p + 1, codes.code(t.span));
          p[5] = static_cast<std::uint8_t>(t.ch);
          p[6] = t.spacing == tok::Spacing::Joint ? 1 : 0;
        } else {
          const tok::Literal& t = *std::get_if<tok::Literal>(&tree);
          // A literal from the input is sent as its index alone, without text; only a new literal
          // carries its text.
          if (t.input_ref != tok::no_input_literal) {
            std::uint8_t* p = body.room(9);
            p[0] = tag_literal;
            put_u32(p + 1, codes.code(t.span));
            put_u32(p + 5, t.input_ref);
          } else {
            // These five bytes are filled before `body.text` asks for more room, since growing the
            // buffer may move it and leave `p` dangling.
            std::uint8_t* p = body.room(5);
            p[0] = tag_new_literal;
            put_u32(p + 1, codes.code(t.span));
            body.text(t.text);
          }
        }
      },
      [&] { body.u8(tag_close); });
  place_result(codes, body.written(), nullptr, 0, place);
}

// A success result whose body holds only the texts its plan points at, and
// the plan, spans indexed past `span_count` input spans.
void write_planned(const TokenStream& output, std::uint32_t span_count, ResultPlace& place) {
  SpanCodes codes;
  // Both in place for the usual output.
  Writer<1024> texts(0);
  // Numbers the distinct identifiers from 1 in order of first use, raw and plain ones apart;
  // `find_or_add` gives 0 for a new one. `decode_planned` counts the same way, so each identifier
  // must pass through here once, in output order.
  IdentKeys idents;
  // The span table index of a span.
  const auto index = [&](Span s) -> std::uint32_t {
    // Index 0 is the call site, the input spans follow, then the recipes. With 10 input spans,
    // codes 1 and 3 become indices 11 and 12.
    const std::uint32_t code = codes.code(s);
    if (code % 2 == 0) return code / 2;
    return 1 + span_count + code / 2;
  };
  // The plan's words so far, `n` of them; copied into the result's place at
  // the end.
  std::size_t n = 0;
  PlainBuffer<std::uint32_t, 1024> words;
  const auto room = [&](std::size_t k) {
    // The pointer holds only until the next call, which may move the words. `index` and `put_text`
    // write to other buffers, so they can be called while `w` is being filled.
    std::uint32_t* w = words.room(n, k);
    n += k;
    return w;
  };
  // Appends `text` to the body; its offset.
  const auto put_text = [&](std::string_view text) {
    // The offset is read first because `room` moves the end of the buffer.
    const std::size_t at = texts.written().size();
    std::memcpy(texts.room(text.size()), text.data(), text.size());
    return static_cast<std::uint32_t>(at);
  };
  *room(1) = static_cast<std::uint32_t>(output.size());
  // The top level and each group state how many trees they hold, so the plan needs no closing word
  // and the second callback does nothing.
  walk_trees(
      output,
      [&](const tok::TokenTree& tree) {
        if (const auto* group = std::get_if<tok::Group>(&tree)) {
          const tok::Group& t = *group;
          std::uint32_t* w = room(3);
          // The tag is in the low byte and the delimiter above it: delimiter 2 gives 0x201.
          w[0] = tag_open | std::uint32_t{static_cast<std::uint8_t>(t.delimiter)} << 8;
          w[1] = index(t.span);
          w[2] = static_cast<std::uint32_t>(t.inner().size());
        } else if (const auto* ident = std::get_if<tok::Ident>(&tree)) {
          const tok::Ident& t = *ident;
          const std::uint32_t head = tag_ident | std::uint32_t{t.raw ? 1u : 0u} << 8;
          const std::uint32_t span = index(t.span);
          const std::uint32_t seen = idents.find_or_add(t.text, t.raw);
          // A repeated identifier takes three words and names the earlier one. A first use takes
          // five, with 0 in that place and then the offset and length of its text.
          if (seen != 0) {
            std::uint32_t* w = room(3);
            w[0] = head;
            w[1] = span;
            w[2] = seen;
          } else {
            const std::string_view text = t.text;
            std::uint32_t* w = room(5);
            w[0] = head;
            w[1] = span;
            w[2] = 0;
            w[3] = put_text(text);
            w[4] = static_cast<std::uint32_t>(text.size());
          }
        } else if (const auto* punct = std::get_if<tok::Punct>(&tree)) {
          const tok::Punct& t = *punct;
          std::uint32_t* w = room(2);
          // A joint `:` (0x3a) gives 0x13a04. The cast to an unsigned byte keeps a negative `char`
          // from spreading its sign into the higher bits.
          w[0] = tag_punct | std::uint32_t{static_cast<std::uint8_t>(t.ch)} << 8 |
                 std::uint32_t{t.spacing == tok::Spacing::Joint ? 1u : 0u} << 16;
          w[1] = index(t.span);
        } else {
          const tok::Literal& t = *std::get_if<tok::Literal>(&tree);
          if (t.input_ref != tok::no_input_literal) {
            std::uint32_t* w = room(3);
            w[0] = tag_literal;
            w[1] = index(t.span);
            w[2] = t.input_ref;
          } else {
            const std::string_view text = t.text;
            std::uint32_t* w = room(4);
            w[0] = tag_new_literal;
            w[1] = index(t.span);
            w[2] = put_text(text);
            w[3] = static_cast<std::uint32_t>(text.size());
          }
        }
      },
      [] {});
  // The texts are the whole body: tags, spans and counts travel in the plan.
  place_result(codes, texts.written(), words.data(), n, place);
}

}  // namespace
}  // namespace wire_detail

Bytes encode_success(const tok::TokenStream& output) {
  VectorPlace place(nullptr);
  wire_detail::write_records(output, place);
  return place.take();
}

Bytes encode_success(const tok::TokenStream& output, std::uint32_t span_count,
                     std::vector<std::uint32_t>& plan) {
  // The plan's indices depend on `span_count`, so decoding needs the same count.
  VectorPlace place(&plan);
  wire_detail::write_planned(output, span_count, place);
  return place.take();
}

void encode_success(const tok::TokenStream& output, std::uint32_t span_count, bool planned,
                    ResultPlace& place) {
  // Without a plan, `span_count` plays no part: the records carry span codes, not table indices.
  if (planned)
    wire_detail::write_planned(output, span_count, place);
  else
    wire_detail::write_records(output, place);
}

// A panic has no recipes. After the status comes a flag byte, then the text if there is one, so a
// panic without a message is 6 bytes and differs from one with an empty message.
Bytes encode_panic(std::optional<std::string_view> message) {
  using namespace wire_detail;
  Writer w;
  w.bytes(output_magic);
  w.u8(status_panic);
  w.u8(message ? 1 : 0);
  if (message) w.text(*message);
  return w.take();
}

}  // namespace kl::host

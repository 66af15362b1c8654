// The core's writing of the derive output: a success result, with or
// without its plan, and a panic result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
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
  std::uint32_t code(Span s) {
    if (!s.is_located()) return s.code();
    const std::uint32_t index = s.input_index();
    std::uint32_t* slot = nullptr;
    if (index < dense_limit) {
      if (index >= dense_.size())
        dense_.resize(std::min<std::size_t>(std::max<std::size_t>(index + 1, 2 * dense_.size()), dense_limit));
      slot = &dense_[index];
    } else {
      slot = &sparse_[index];
    }
    if (*slot == 0) {
      if (locations_.empty()) locations_.reserve(16);
      locations_.push_back(index);
      *slot = static_cast<std::uint32_t>(locations_.size());
    }
    return 2 * (*slot - 1) + 1;
  }
  const std::vector<std::uint32_t>& locations() const { return locations_; }

 private:
  static constexpr std::uint32_t dense_limit = 1u << 22;
  std::vector<std::uint32_t> dense_ = std::vector<std::uint32_t>(256);  // recipe + 1 by input index; 0: none
  std::unordered_map<std::uint32_t, std::uint32_t> sparse_;
  std::vector<std::uint32_t> locations_;
};

// A success result into `place`; with `planned`, also its plan, spans
// indexed past `span_count` input spans.
void write_success(const TokenStream& output, std::uint32_t span_count, bool planned,
                   ResultPlace& place) {
  SpanCodes codes;
  Writer body(4096);
  IdentKeys idents;
  // The span table index of a span code.
  const auto index = [&](std::uint32_t code) -> std::uint32_t {
    if (code % 2 == 0) return code / 2;
    return 1 + span_count + code / 2;
  };
  // The plan's words so far, `n` of them; copied into the result's place at
  // the end.
  std::size_t n = 0;
  PlainBuffer<std::uint32_t> words(planned ? 1024 : 0);
  const auto room = [&](std::size_t k) {
    std::uint32_t* w = words.room(n, k);
    n += k;
    return w;
  };
  if (planned) *room(1) = static_cast<std::uint32_t>(output.size());
  walk_trees(
      output,
      [&](const tok::TokenTree& tree) {
        std::visit(
            [&](const auto& t) {
              using T = std::decay_t<decltype(t)>;
              if constexpr (std::is_same_v<T, tok::Group>) {
                std::uint8_t* p = body.room(6);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_open;
                p[1] = static_cast<std::uint8_t>(t.delimiter);
                put_u32(p + 2, code);
                if (!planned) return;
                std::uint32_t* w = room(3);
                w[0] = tag_open | std::uint32_t{p[1]} << 8;
                w[1] = index(code);
                w[2] = static_cast<std::uint32_t>(t.inner().size());
              } else if constexpr (std::is_same_v<T, tok::Ident>) {
                const auto len = static_cast<std::uint32_t>(t.text.size());
                std::uint8_t* p = body.room(10 + len);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_ident;
                put_u32(p + 1, code);
                p[5] = t.raw ? 1 : 0;
                put_u32(p + 6, len);
                std::memcpy(p + 10, t.text.data(), len);
                if (!planned) return;
                const std::uint32_t head = tag_ident | std::uint32_t{p[5]} << 8;
                const std::uint32_t seen = idents.find_or_add(t.text, t.raw);
                std::uint32_t* w = room(seen != 0 ? 3 : 5);
                w[0] = head;
                w[1] = index(code);
                w[2] = seen;
                if (seen == 0) {
                  w[3] = static_cast<std::uint32_t>(body.written().size() - len);
                  w[4] = len;
                }
              } else if constexpr (std::is_same_v<T, tok::Punct>) {
                std::uint8_t* p = body.room(7);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_punct;
                put_u32(p + 1, code);
                p[5] = static_cast<std::uint8_t>(t.ch);
                p[6] = t.spacing == tok::Spacing::Joint ? 1 : 0;
                if (!planned) return;
                std::uint32_t* w = room(2);
                w[0] = tag_punct | std::uint32_t{p[5]} << 8 | std::uint32_t{p[6]} << 16;
                w[1] = index(code);
              } else if (t.input_ref != tok::no_input_literal) {
                std::uint8_t* p = body.room(9);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_literal;
                put_u32(p + 1, code);
                put_u32(p + 5, t.input_ref);
                if (!planned) return;
                std::uint32_t* w = room(3);
                w[0] = tag_literal;
                w[1] = index(code);
                w[2] = t.input_ref;
              } else {
                std::uint8_t* p = body.room(5);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_new_literal;
                put_u32(p + 1, code);
                body.text(t.text);
                if (!planned) return;
                const auto len = static_cast<std::uint32_t>(t.text.size());
                std::uint32_t* w = room(4);
                w[0] = tag_new_literal;
                w[1] = index(code);
                w[2] = static_cast<std::uint32_t>(body.written().size() - len);
                w[3] = len;
              }
            },
            tree);
      },
      [&] { body.u8(tag_close); });
  const std::vector<std::uint32_t>& locations = codes.locations();
  const std::size_t head_size = output_magic.size() + 5 + 4 * locations.size();
  const ResultRoom to = place.room(head_size + body.written().size(), n);
  std::uint8_t* p = std::copy(output_magic.begin(), output_magic.end(), to.bytes);
  *p++ = status_success;
  put_u32(p, static_cast<std::uint32_t>(locations.size()));
  p += 4;
  for (const auto l : locations) {
    put_u32(p, l);
    p += 4;
  }
  if (!body.written().empty()) std::memcpy(p, body.written().data(), body.written().size());
  if (n > 0) std::memcpy(to.words, words.data(), 4 * n);
}

}  // namespace
}  // namespace wire_detail

Bytes encode_success(const tok::TokenStream& output) {
  VectorPlace place(nullptr);
  wire_detail::write_success(output, 0, false, place);
  return place.take();
}

Bytes encode_success(const tok::TokenStream& output, std::uint32_t span_count,
                     std::vector<std::uint32_t>& plan) {
  VectorPlace place(&plan);
  wire_detail::write_success(output, span_count, true, place);
  return place.take();
}

void encode_success(const tok::TokenStream& output, std::uint32_t span_count, bool planned,
                    ResultPlace& place) {
  wire_detail::write_success(output, span_count, planned, place);
}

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

// The core's writing of the derive output: a success result with its plan,
// and a panic result.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "host/wire.hpp"
#include "host/wire_bytes.hpp"

namespace kl::host {

namespace wire_detail {
namespace {

// The identifiers of one output by raw flag and text, numbered in order of
// first use. Open addressing over a table at most half full, in place until
// it grows; the texts are borrowed. A text of up to 15 bytes is keyed by its
// 16 bytes as a token text holds them in place (zero past the text, the
// length last), so that the usual identifier is hashed and compared in two
// words; a longer one by its bytes.
class IdentKeys {
 public:
  IdentKeys() = default;
  IdentKeys(const IdentKeys&) = delete;
  IdentKeys& operator=(const IdentKeys&) = delete;

  // 0 for a new identifier (which is then numbered), else its number + 1.
  std::uint32_t find_or_add(const tok::TokenText& text, bool raw) {
    Key k;
    if (text.in_place_words(k.words)) return find_or_add(k, hash_words(k, raw));
    // A longer text: where it is and its length, under the tag of a text held
    // in a block of its own.
    const std::string_view view = text.view();
    const char* data = view.data();
    const auto size = static_cast<std::uint32_t>(view.size());
    unsigned char bytes[sizeof(Key)] = {};
    std::memcpy(bytes, &data, sizeof data);
    std::memcpy(bytes + 8, &size, sizeof size);
    bytes[tag_at] = long_tag;
    std::memcpy(k.words, bytes, sizeof bytes);
    return find_or_add(k, hash_bytes(view, raw));
  }

 private:
  struct Key {
    std::uint64_t words[2];
  };
  static_assert(sizeof(Key) == 16);
  struct Slot {
    Key key;
    std::uint32_t number;  // 0: empty
    std::uint32_t hash;    // the raw flag in its lowest bit
  };
  static constexpr std::size_t in_place = 64;
  // As in a token text: the last byte holds the length, or this tag.
  static constexpr std::size_t tag_at = 15;
  static constexpr unsigned char long_tag = 0xff;

  static bool is_long(const Key& k) {
    unsigned char bytes[sizeof(Key)];
    std::memcpy(bytes, k.words, sizeof bytes);
    return bytes[tag_at] == long_tag;
  }
  static std::string_view long_text(const Key& k) {
    const char* data;
    std::uint32_t size;
    std::memcpy(&data, k.words, sizeof data);
    std::memcpy(&size, reinterpret_cast<const unsigned char*>(k.words) + 8, sizeof size);
    return {data, size};
  }
  // For keys of equal hashes, so of the same raw flag.
  static bool same(const Key& a, const Key& b) {
    if (a.words[1] != b.words[1]) return false;
    return is_long(a) ? long_text(a) == long_text(b) : a.words[0] == b.words[0];
  }
  static std::uint32_t finish(std::uint64_t h, bool raw) {
    h *= 0xff51afd7ed558ccdu;
    return (static_cast<std::uint32_t>(h >> 32) & ~1u) | (raw ? 1u : 0u);
  }
  static std::uint32_t hash_words(const Key& k, bool raw) {
    return finish(k.words[0] * 0xc4ceb9fe1a85ec53u ^ k.words[1], raw);
  }
  // Eight bytes at a time.
  static std::uint32_t hash_bytes(std::string_view text, bool raw) {
    std::uint64_t h = 0xcbf29ce484222325u ^ text.size();
    std::size_t i = 0;
    for (; text.size() - i >= 8; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      h = (h ^ w) * 0xff51afd7ed558ccdu;
      h ^= h >> 32;
    }
    if (i < text.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, text.data() + i, text.size() - i);
      h ^= w;
    }
    return finish(h, raw);
  }

  // The table's slots are probed from the hash's upper bits: its lowest is
  // the raw flag.
  std::uint32_t find_or_add(const Key& k, std::uint32_t h) {
    if (2 * (count_ + 1) > size_) grow();
    const std::size_t mask = size_ - 1;
    for (std::size_t i = (h >> 1) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.number == 0) {
        s = Slot{k, ++count_, h};
        return 0;
      }
      if (s.hash == h && same(s.key, k)) return s.number;
    }
  }

  void grow() {
    std::vector<Slot> bigger(2 * size_);
    const std::size_t mask = bigger.size() - 1;
    for (std::size_t j = 0; j < size_; ++j) {
      const Slot& s = slots_[j];
      if (s.number == 0) continue;
      std::size_t i = (s.hash >> 1) & mask;
      while (bigger[i].number != 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    heap_ = std::move(bigger);
    slots_ = heap_.data();
    size_ = heap_.size();
  }

  std::array<Slot, in_place> in_place_{};
  std::vector<Slot> heap_;
  Slot* slots_ = in_place_.data();
  std::size_t size_ = in_place;
  std::uint32_t count_ = 0;
};

// Recipe numbers + 1 by input index, for indices past a flat table's: open
// addressing over a table at most half full, grown at first use.
class SparseRecipes {
 public:
  // The recipe number + 1 of input index `index`, 0 when it has none yet and
  // the caller is to set it.
  std::uint32_t& of(std::uint32_t index) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::uint32_t key = index + 1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.key == key) return s.recipe;
      if (s.key == 0) {
        s.key = key;
        ++count_;
        return s.recipe;
      }
    }
  }

 private:
  struct Slot {
    std::uint32_t key;  // input index + 1; 0: empty
    std::uint32_t recipe;
  };
  static std::size_t hash(std::uint32_t key) { return (key * 0x9e3779b97f4a7c15u) >> 32; }

  void grow() {
    std::vector<Slot> bigger(slots_.empty() ? 64 : 2 * slots_.size());
    const std::size_t mask = bigger.size() - 1;
    for (const Slot& s : slots_) {
      if (s.key == 0) continue;
      std::size_t i = hash(s.key) & mask;
      while (bigger[i].key != 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    slots_ = std::move(bigger);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Output span codes. A located span becomes a recipe, numbered in order of
// first use; recipes of the usual input indices are found in a flat table.
class SpanCodes {
 public:
  std::uint32_t code(Span s) {
    return s.is_located() ? recipe_code(s.input_index()) : s.code();
  }
  const std::vector<std::uint32_t>& locations() const { return locations_; }

 private:
  // Apart from `code`, which every tree's span passes through, so that the
  // usual span's test stays small enough to inline there.
  std::uint32_t recipe_code(std::uint32_t index) {
    std::uint32_t* slot = nullptr;
    if (index < dense_limit) {
      if (index >= dense_.size())
        dense_.resize(dense_size(index));
      slot = &dense_[index];
    } else {
      slot = &sparse_.of(index);
    }
    if (*slot == 0) {
      if (locations_.empty()) locations_.reserve(16);
      locations_.push_back(index);
      *slot = static_cast<std::uint32_t>(locations_.size());
    }
    return 2 * (*slot - 1) + 1;
  }

  static constexpr std::uint32_t dense_limit = 1u << 22;
  // The flat table's size once it holds `index`: doubled, at least 256, at
  // most `dense_limit`.
  std::size_t dense_size(std::uint32_t index) const {
    std::size_t n = dense_.size() < 128 ? 256 : 2 * dense_.size();
    if (n < std::size_t{index} + 1) n = std::size_t{index} + 1;
    return n < dense_limit ? n : dense_limit;
  }
  std::vector<std::uint32_t> dense_;  // recipe + 1 by input index, 0 for none; made at first use
  SparseRecipes sparse_;
  std::vector<std::uint32_t> locations_;
};

// The output's magic at `p`; the byte after it.
std::uint8_t* put_magic(std::uint8_t* p) {
  std::memcpy(p, output_magic.data(), output_magic.size());
  return p + output_magic.size();
}

// Writes the result's header (its recipes) and `body` into `place`, with
// `n` plan words from `words`.
void place_result(const SpanCodes& codes, std::span<const std::uint8_t> body, const std::uint32_t* words,
                  std::size_t n, ResultPlace& place) {
  const std::vector<std::uint32_t>& locations = codes.locations();
  const std::size_t head_size = output_magic.size() + 5 + 4 * locations.size();
  const ResultRoom to = place.room(head_size + body.size(), n);
  std::uint8_t* p = put_magic(to.bytes);
  *p++ = status_success;
  put_u32(p, static_cast<std::uint32_t>(locations.size()));
  p += 4;
  for (const auto l : locations) {
    put_u32(p, l);
    p += 4;
  }
  if (!body.empty()) std::memcpy(p, body.data(), body.size());
  if (n > 0) std::memcpy(to.words, words, 4 * n);
}

}  // namespace
}  // namespace wire_detail

void encode_success(const tok::TokenStream& output, std::uint32_t span_count, ResultPlace& place) {
  using namespace wire_detail;
  SpanCodes codes;
  // Both in place for the usual output.
  Writer<1024> texts(0);
  IdentKeys idents;
  // The span table index of a span.
  const auto index = [&](Span s) -> std::uint32_t {
    const std::uint32_t code = codes.code(s);
    if (code % 2 == 0) return code / 2;
    return 1 + span_count + code / 2;
  };
  // The plan's words so far, `n` of them; copied into the result's place at
  // the end.
  std::size_t n = 0;
  PlainBuffer<std::uint32_t, 1024> words;
  // Appends `text` to the body; its offset.
  const auto put_text = [&](std::string_view text) {
    const std::size_t at = texts.written().size();
    std::memcpy(texts.room(text.size()), text.data(), text.size());
    return static_cast<std::uint32_t>(at);
  };
  *words.room(n++, 1) = static_cast<std::uint32_t>(output.size());
  // Each tree's words: its head, its span, then at most three more.
  walk_trees(
      output,
      [&](const tok::TokenTree& tree) {
        std::uint32_t* w = words.room(n, 5);
        Span span;
        switch (tree.index()) {
          case 0: {
            const tok::Group& t = *std::get_if<tok::Group>(&tree);
            w[0] = tag_open | std::uint32_t{static_cast<std::uint8_t>(t.delimiter)} << 8;
            w[2] = static_cast<std::uint32_t>(t.inner().size());
            span = t.span;
            n += 3;
            break;
          }
          case 1: {
            const tok::Ident& t = *std::get_if<tok::Ident>(&tree);
            w[0] = tag_ident | std::uint32_t{t.raw ? 1u : 0u} << 8;
            w[2] = idents.find_or_add(t.text, t.raw);
            if (w[2] == 0) {
              const std::string_view text = t.text;
              w[3] = put_text(text);
              w[4] = static_cast<std::uint32_t>(text.size());
            }
            span = t.span;
            n += w[2] == 0 ? 5 : 3;
            break;
          }
          case 2: {
            const tok::Punct& t = *std::get_if<tok::Punct>(&tree);
            w[0] = tag_punct | std::uint32_t{static_cast<std::uint8_t>(t.ch)} << 8 |
                   std::uint32_t{t.spacing == tok::Spacing::Joint ? 1u : 0u} << 16;
            span = t.span;
            n += 2;
            break;
          }
          default: {
            const tok::Literal& t = *std::get_if<tok::Literal>(&tree);
            if (t.input_ref != tok::no_input_literal) {
              w[0] = tag_literal;
              w[2] = t.input_ref;
              n += 3;
            } else {
              const std::string_view text = t.text;
              w[0] = tag_new_literal;
              w[2] = put_text(text);
              w[3] = static_cast<std::uint32_t>(text.size());
              n += 4;
            }
            span = t.span;
            break;
          }
        }
        w[1] = index(span);
      },
      [] {});
  place_result(codes, texts.written(), words.data(), n, place);
}

void encode_panic(std::optional<std::string_view> message, ResultPlace& place) {
  using namespace wire_detail;
  const std::size_t size = output_magic.size() + 2 + (message ? 4 + message->size() : 0);
  std::uint8_t* p = put_magic(place.room(size, 0).bytes);
  *p++ = status_panic;
  *p++ = message ? 1 : 0;
  if (message) {
    put_u32(p, static_cast<std::uint32_t>(message->size()));
    if (!message->empty()) std::memcpy(p + 4, message->data(), message->size());
  }
}

}  // namespace kl::host

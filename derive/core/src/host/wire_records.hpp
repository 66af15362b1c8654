#pragma once
// Records read into token trees, token trees walked for writing, and the
// numbering of identifiers that output plans use; shared by the host's
// encoders and decoders. Private to src/host.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/wire_bytes.hpp"
#include "tokens/token.hpp"

namespace kl::host::wire_detail {

// Groups under construction while a buffer is read: the innermost last.
struct OpenGroup {
  Delimiter delimiter;
  Span span;
  Span span_open;
  Span span_close;
  TokenStream trees;
};

// A success result's recipes, after its status: the input span each is
// located at, or false on a fault, which `r` keeps. `span_count` bounds the
// locations when it is known.
inline bool read_recipe_locations(Reader& r, std::vector<std::uint32_t>& locations,
                                  std::optional<std::uint32_t> span_count = std::nullopt) {
  std::uint32_t recipe_count = 0;
  if (!r.u32(recipe_count)) return false;
  for (std::uint32_t k = 0; k < recipe_count; ++k) {
    const std::size_t at = r.pos();
    std::uint32_t location = 0;
    if (!r.u32(location)) return false;
    if (span_count && location >= *span_count) return r.fail_at(at, "recipe location out of range");
    locations.push_back(location);
  }
  return true;
}

// The number of trees directly inside the top level and each group, groups
// in the order they open, so that every stream is reserved once; in place
// for a usual item.
class TreeCounts {
 public:
  TreeCounts(const TreeCounts&) = delete;
  TreeCounts& operator=(const TreeCounts&) = delete;

  // A quick pass that checks nothing: on anything unexpected it keeps what
  // it has, and the reading pass reports the fault.
  TreeCounts(std::span<const std::uint8_t> b, bool output) {
    // The groups open around the record being read, by index in `counts_`.
    PlainBuffer<std::uint32_t, 32> open;
    std::size_t depth = 0;
    *open.room(depth++, 1) = 0;
    *counts_.room(size_++, 1) = 0;
    std::size_t pos = 0;
    const auto skip = [&](std::size_t n) {
      if (b.size() - pos < n) return false;
      pos += n;
      return true;
    };
    const auto skip_text = [&] {
      if (b.size() - pos < 4) return false;
      const std::uint32_t len = get_u32(b.data() + pos);
      return skip(4 + std::size_t{len});
    };
    while (pos < b.size()) {
      const std::uint8_t tag = b[pos++];
      if (tag == tag_close) {
        if (depth == 1) break;
        --depth;
        continue;
      }
      ++counts_.data()[open.data()[depth - 1]];
      bool ok = false;
      switch (tag) {
        case tag_open:
          ok = skip(output ? 5 : 13);
          *open.room(depth++, 1) = static_cast<std::uint32_t>(size_);
          *counts_.room(size_++, 1) = 0;
          break;
        case tag_ident: ok = skip(5) && skip_text(); break;
        case tag_punct: ok = skip(6); break;
        case tag_literal: ok = skip(8) && (output || skip_text()); break;
        case tag_new_literal: ok = output && skip(4) && skip_text(); break;
        default: break;
      }
      if (!ok) break;
    }
  }

  // Of the top level (0) and of group k (k + 1), 0 past the groups counted.
  std::uint32_t operator[](std::size_t i) const { return i < size_ ? counts_.data()[i] : 0; }

 private:
  PlainBuffer<std::uint32_t, 64> counts_;
  std::size_t size_ = 0;
};

// Reads records to the end of the buffer with an explicit stack of groups.
// `read_span` and `read_literal` know the direction's forms.
template <class ReadOpen, class ReadSpan, class ReadLiteral>
std::optional<TokenStream> read_records(Reader& r, bool output, ReadOpen read_open,
                                        ReadSpan read_span, ReadLiteral read_literal) {
  const TreeCounts counts(r.rest(), output);
  std::size_t next_group = 1;  // index in `counts` of the next group to open
  std::vector<OpenGroup> stack;
  stack.reserve(16);
  stack.push_back(OpenGroup{Delimiter::None, {}, {}, {}, {}});
  stack.back().trees.reserve(counts[0]);
  while (!r.done()) {
    const std::size_t at = r.pos();
    std::uint8_t tag = 0;
    if (!r.u8(tag)) return std::nullopt;
    switch (tag) {
      case tag_open: {
        const std::size_t dat = r.pos();
        std::uint8_t d = 0;
        if (!r.u8(d)) return std::nullopt;
        if (d > 3) {
          r.fail_at(dat, "bad delimiter " + std::to_string(d));
          return std::nullopt;
        }
        OpenGroup g{static_cast<Delimiter>(d), {}, {}, {}, {}};
        if (!read_open(g)) return std::nullopt;
        g.trees.reserve(counts[next_group++]);
        stack.push_back(std::move(g));
        break;
      }
      case tag_close: {
        if (stack.size() == 1) {
          r.fail_at(at, "unbalanced groups: close without open");
          return std::nullopt;
        }
        OpenGroup g = std::move(stack.back());
        stack.pop_back();
        stack.back().trees.push(tok::Group{g.delimiter,
                                           std::move(g.trees),
                                           g.span, g.span_open, g.span_close});
        break;
      }
      case tag_ident: {
        Span span;
        bool raw = false;
        std::string_view text;
        if (!read_span(span) || !r.flag(raw, "raw flag") || !r.text(text, "identifier"))
          return std::nullopt;
        if (text.empty()) {
          r.fail_at(r.pos(), "empty identifier");
          return std::nullopt;
        }
        stack.back().trees.push(tok::Ident{tok::IdentText(text), raw, span});
        break;
      }
      case tag_punct: {
        tok::Punct p;
        if (!read_span(p.span)) return std::nullopt;
        const std::size_t cat = r.pos();
        std::uint8_t ch = 0;
        bool joint = false;
        if (!r.u8(ch)) return std::nullopt;
        if (!punct_table[ch]) {
          r.fail_at(cat, "bad punctuation character " + std::to_string(ch));
          return std::nullopt;
        }
        if (!r.flag(joint, "spacing")) return std::nullopt;
        p.ch = static_cast<char>(ch);
        p.spacing = joint ? tok::Spacing::Joint : tok::Spacing::Alone;
        stack.back().trees.push(p);
        break;
      }
      case tag_literal: {
        tok::Literal l;
        if (!read_span(l.span) || !read_literal(l)) return std::nullopt;
        stack.back().trees.push(std::move(l));
        break;
      }
      case tag_new_literal: {
        if (!output) {
          r.fail_at(at, "bad tag " + std::to_string(tag));
          return std::nullopt;
        }
        tok::Literal l;
        if (!read_span(l.span) || !r.text(l.text, "literal")) return std::nullopt;
        if (l.text.empty()) {
          r.fail_at(r.pos(), "empty literal");
          return std::nullopt;
        }
        stack.back().trees.push(std::move(l));
        break;
      }
      default:
        r.fail_at(at, "bad tag " + std::to_string(tag));
        return std::nullopt;
    }
  }
  if (stack.size() > 1) {
    r.fail_at(r.pos(),
              "unbalanced groups: " + std::to_string(stack.size() - 1) + " left open at the end");
    return std::nullopt;
  }
  return std::move(stack.back().trees);
}

// Walks a stream depth first with an explicit stack, calling `tree` for each
// token tree and `close` after the contents of each group.
template <class OnTree, class OnClose>
void walk_trees(const TokenStream& stream, OnTree on_tree, OnClose on_close) {
  struct Frame {
    const TokenStream* stream;
    std::size_t next;
  };
  std::vector<Frame> stack;
  stack.reserve(16);
  stack.push_back(Frame{&stream, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.stream->size()) {
      stack.pop_back();
      if (!stack.empty()) on_close();
      continue;
    }
    const tok::TokenTree& tree = (*top.stream)[top.next++];
    on_tree(tree);
    if (const auto* g = get_if<tok::Group>(&tree)) stack.push_back(Frame{&g->inner(), 0});
  }
}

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

}  // namespace kl::host::wire_detail

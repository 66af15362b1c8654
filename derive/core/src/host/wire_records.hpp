#pragma once
// Records read into token trees, token trees walked for writing, and the
// numbering of identifiers that output plans use; shared by the host's
// encoders and decoders. Private to src/host.
#include <algorithm>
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

// The number of trees directly inside the top level and each group, groups
// in the order they open, so that every stream is reserved once. A quick
// pass that checks nothing: on anything unexpected it gives what it has, and
// the reading pass reports the fault.
inline std::vector<std::uint32_t> count_trees(std::span<const std::uint8_t> b, bool output) {
  // Room for the groups and the nesting of a usual item, so that neither
  // grows step by step from one entry.
  std::vector<std::uint32_t> counts;
  counts.reserve(32);
  counts.push_back(0);
  std::vector<std::uint32_t> open;
  open.reserve(16);
  open.push_back(0);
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
      if (open.size() == 1) break;
      open.pop_back();
      continue;
    }
    ++counts[open.back()];
    bool ok = false;
    switch (tag) {
      case tag_open:
        ok = skip(output ? 5 : 13);
        open.push_back(static_cast<std::uint32_t>(counts.size()));
        counts.push_back(0);
        break;
      case tag_ident: ok = skip(5) && skip_text(); break;
      case tag_punct: ok = skip(6); break;
      case tag_literal: ok = skip(8) && (output || skip_text()); break;
      case tag_new_literal: ok = output && skip(4) && skip_text(); break;
      default: break;
    }
    if (!ok) break;
  }
  return counts;
}

// Reads records to the end of the buffer with an explicit stack of groups.
// `read_span` and `read_literal` know the direction's forms.
template <class ReadOpen, class ReadSpan, class ReadLiteral>
std::optional<TokenStream> read_records(Reader& r, bool output, ReadOpen read_open,
                                        ReadSpan read_span, ReadLiteral read_literal) {
  const std::vector<std::uint32_t> counts = count_trees(r.rest(), output);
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
        if (next_group < counts.size()) g.trees.reserve(counts[next_group++]);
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
// first use. Open addressing over a table at most half full, grown as needed;
// the texts are borrowed.
class IdentKeys {
 public:
  // 0 for a new identifier (which is then numbered), else its number + 1.
  std::uint32_t find_or_add(std::string_view text, bool raw) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t h = hash(text, raw);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.number == 0) {
        s = Slot{text, h, ++count_};
        return 0;
      }
      if (s.hash == h && s.text == text) return s.number;  // the hash holds the flag
    }
  }

 private:
  struct Slot {
    std::string_view text;
    std::uint64_t hash = 0;
    std::uint32_t number = 0;  // 0: empty
  };

  // Eight bytes at a time: identifiers are mostly one or two words long.
  static std::uint64_t hash(std::string_view text, bool raw) {
    const auto mix = [](std::uint64_t h, std::uint64_t w) {
      h = (h ^ w) * 0xff51afd7ed558ccdu;
      return h ^ (h >> 32);
    };
    std::uint64_t h = 0xcbf29ce484222325u ^ text.size();
    std::size_t i = 0;
    for (; text.size() - i >= 8; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      h = mix(h, w);
    }
    if (i < text.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, text.data() + i, text.size() - i);
      h = mix(h, w);
    }
    return raw ? h | 1 : h & ~std::uint64_t{1};
  }

  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(64, 2 * slots_.size())));
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.number == 0) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].number != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::uint32_t count_ = 0;
};

}  // namespace kl::host::wire_detail

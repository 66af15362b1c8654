#include "syntax/cursor.hpp"

#include <array>
#include <vector>

#include "tokens/ident.hpp"
#include "tokens/panic.hpp"

namespace kl::syn {

using tok::Delimiter;

namespace {

std::uint8_t word_flags(const tok::Ident& id) {
  if (id.raw || !tok::is_keyword(id.text)) return 0;
  const bool path_word = id.text == "self" || id.text == "Self" || id.text == "super" || id.text == "crate";
  return Entry::keyword | (path_word ? Entry::path_word : 0);
}

// Entries for a stream: its trees at every depth, a group counting once for
// each delimiter, and the end.
std::size_t count_entries(const tok::TokenStream& stream) {
  std::size_t n = 1;
  // Streams still to count: a few in place, more (deep input) on the heap.
  std::array<const tok::TokenStream*, 32> near;
  std::size_t in_place = 0;
  std::vector<const tok::TokenStream*> far;
  const tok::TokenStream* s = &stream;
  for (;;) {
    n += s->size();
    for (const auto& tree : *s) {
      if (const auto* g = std::get_if<tok::Group>(&tree)) {
        ++n;
        if (in_place < near.size())
          near[in_place++] = &g->inner();
        else
          far.push_back(&g->inner());
      }
    }
    if (!far.empty()) {
      s = far.back();
      far.pop_back();
    } else if (in_place > 0) {
      s = near[--in_place];
    } else {
      return n;
    }
  }
}

// Comma counts of the levels enclosing the one being flattened: a few in
// place, more (deep input) on the heap.
class EnclosingCommas {
 public:
  void push(std::uint32_t n) {
    if (size_ < near_.size())
      near_[size_] = n;
    else
      far_.push_back(n);
    ++size_;
  }
  std::uint32_t pop() {
    --size_;
    if (size_ < near_.size()) return near_[size_];
    const std::uint32_t n = far_.back();
    far_.pop_back();
    return n;
  }

 private:
  std::array<std::uint32_t, 32> near_;
  std::size_t size_ = 0;
  std::vector<std::uint32_t> far_;
};

// Writes the entries of `stream` into `first`, the End entry included, and
// gives their number; 0 when they need more than `capacity`.
//
// Iterative flattening: deep nesting must not grow the call stack. While a
// group is open, its Open entry's `partner` holds the enclosing group's Open
// entry (`top` at the outermost level), which leads back to the enclosing
// stream; the group's own tree there tells where to resume. Each entry is
// written once, in order.
std::size_t flatten_into(const tok::TokenStream& stream, Entry* first, std::size_t capacity) {
  constexpr std::uint32_t top = UINT32_MAX;
  Entry* out = first;
  Entry* const last = first + capacity - 1;  // room for the End entry
  const tok::TokenTree* it = stream.begin();
  const tok::TokenTree* end = stream.end();
  std::uint32_t open = top;
  std::uint32_t commas = 0;  // so far at the level being flattened
  EnclosingCommas enclosing;
  for (;;) {
    if (it != end) [[likely]] {
      if (out == last) return 0;
      const tok::TokenTree& tree = *it++;
      switch (tree.index()) {
        case 0: {
          const auto& g = *std::get_if<tok::Group>(&tree);
          const auto kind = g.delimiter == Delimiter::None ? Entry::Kind::NoneOpen : Entry::Kind::Open;
          *out = Entry{kind, 0, 0, open, &tree};
          open = static_cast<std::uint32_t>(out - first);
          ++out;
          enclosing.push(commas);
          commas = 0;
          it = g.inner().begin();
          end = g.inner().end();
          break;
        }
        case 1:
          *out++ = Entry{Entry::Kind::Ident, 0, word_flags(*std::get_if<tok::Ident>(&tree)), 0, &tree};
          break;
        case 2: {
          const auto& p = *std::get_if<tok::Punct>(&tree);
          const std::uint8_t joint = p.spacing == tok::Spacing::Joint ? Entry::joint : 0;
          commas += p.ch == ',';
          *out++ = Entry{Entry::Kind::Punct, p.ch, joint, p.span.code(), &tree};
          break;
        }
        default:
          *out++ = Entry{Entry::Kind::Literal, 0, 0, 0, &tree};
          break;
      }
      continue;
    }
    if (open == top) break;
    if (out == last) return 0;
    Entry& o = first[open];
    const std::uint32_t enclosing_open = o.partner;
    const tok::TokenTree* group_tree = o.tree;
    const auto kind = o.kind == Entry::Kind::NoneOpen ? Entry::Kind::NoneClose : Entry::Kind::Close;
    o.partner = static_cast<std::uint32_t>(out - first);
    *out++ = Entry{kind, 0, 0, commas, group_tree};
    commas = enclosing.pop();
    open = enclosing_open;
    end = open == top ? stream.end() : std::get_if<tok::Group>(first[open].tree)->inner().end();
    it = group_tree + 1;
  }
  *out = Entry{Entry::Kind::End, 0, 0, commas, nullptr};
  return static_cast<std::size_t>(out - first) + 1;
}

}  // namespace

// Most inputs fit in place and are flattened there at once; the others are
// counted first and flattened on the heap.
TokenBuffer::TokenBuffer(const tok::TokenStream& stream, std::uint32_t limit) {
  nesting_.limit = limit;
  size_ = flatten_into(stream, in_place_.data(), in_place_.size());
  if (size_ != 0) {
    entries_ = in_place_.data();
    return;
  }
  const std::size_t n = count_entries(stream);
  heap_.reset(new Entry[n]);
  entries_ = heap_.get();
  size_ = flatten_into(stream, entries_, n);
  if (size_ != n) panic("the token buffer's count of entries is wrong");
}

Cursor TokenBuffer::begin() const {
  return Cursor(entries_, &nesting_, 0, static_cast<std::uint32_t>(size_ - 1));
}

std::uint32_t Cursor::skip_none(std::uint32_t pos) const {
  while (pos < end_ && entries_[pos].is_none_boundary()) ++pos;
  return pos;
}

std::size_t Cursor::count_punct(char ch) const {
  // A scope that is a whole group, or the whole buffer, has its commas
  // counted in its Close or End entry.
  if (ch == ',') {
    const bool whole = pos_ == 0 ? entries_[end_].kind == Entry::Kind::End
                                 : (entries_[pos_ - 1].kind == Entry::Kind::Open ||
                                    entries_[pos_ - 1].kind == Entry::Kind::NoneOpen) &&
                                       entries_[pos_ - 1].partner == end_;
    if (whole) return entries_[end_].partner;
  }
  std::size_t n = 0;
  for (std::uint32_t p = pos_; p < end_;) {
    const Entry& e = entries_[p];
    n += e.kind == Entry::Kind::Punct && e.ch == ch;
    p = e.kind == Entry::Kind::Open || e.kind == Entry::Kind::NoneOpen ? e.partner + 1 : p + 1;
  }
  return n;
}

tok::Span Cursor::span() const {
  const std::uint32_t p = next_pos();
  if (p >= end_) return end_span();
  const Entry& e = entries_[p];
  if (e.kind == Entry::Kind::Open) return std::get_if<tok::Group>(e.tree)->span_open;
  return tok::span_of_tree(*e.tree);
}

tok::Span Cursor::tree_span() const {
  if (eof()) return end_span();
  return tok::span_of_tree(*entries_[next_pos()].tree);
}

tok::Span Cursor::end_span() const {
  if (at_outermost_scope()) return tok::Span::call_site();
  return std::get_if<tok::Group>(entries_[end_].tree)->span_close;
}

}  // namespace kl::syn

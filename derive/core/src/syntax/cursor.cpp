#include "syntax/cursor.hpp"

#include <array>
#include <cstring>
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

// Flattening, which can stop when the entries run out of room and go on in
// a larger array holding a copy of the entries written so far.
//
// Iterative: deep nesting must not grow the call stack. While a group is
// open, its Open entry's `partner` holds the index of the enclosing group's
// Open entry (`top` at the outermost level), which leads back to the
// enclosing stream; the group's own tree there tells where to resume. Each
// entry is written once, in order.
class Flattening {
 public:
  explicit Flattening(const tok::TokenStream& stream)
      : stream_(stream), it_(stream.begin()), end_(stream.end()) {}

  // Writes the entries after the first `written()` of `first`, the End
  // entry included, while they fit in `capacity`; false when they do not.
  bool run(Entry* first, std::size_t capacity);
  std::size_t written() const { return written_; }

 private:
  static constexpr std::uint32_t top = UINT32_MAX;
  const tok::TokenStream& stream_;
  const tok::TokenTree* it_;
  const tok::TokenTree* end_;
  std::uint32_t open_ = top;
  std::uint32_t commas_ = 0;  // so far at the level being flattened
  EnclosingCommas enclosing_;
  std::size_t written_ = 0;
};

bool Flattening::run(Entry* first, std::size_t capacity) {
  Entry* out = first + written_;
  Entry* const last = first + capacity - 1;  // room for the End entry
  const tok::TokenTree* it = it_;
  const tok::TokenTree* end = end_;
  std::uint32_t open = open_;
  std::uint32_t commas = commas_;
  EnclosingCommas enclosing = std::move(enclosing_);
  const auto stop = [&] {
    it_ = it;
    end_ = end;
    open_ = open;
    commas_ = commas;
    enclosing_ = std::move(enclosing);
    written_ = static_cast<std::size_t>(out - first);
    return false;
  };
  for (;;) {
    if (it != end) [[likely]] {
      if (out == last) return stop();
      const tok::TokenTree& tree = *it++;
      switch (tree.index()) {
        case 0: {
          const auto& g = *std::get_if<tok::Group>(&tree);
          const auto kind = g.delimiter == Delimiter::None ? Entry::Kind::NoneOpen : Entry::Kind::Open;
          *out = Entry{kind, Entry::delimiter_code(g.delimiter), 0, open, &tree};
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
    if (out == last) return stop();
    Entry& o = first[open];
    const std::uint32_t enclosing_open = o.partner;
    const tok::TokenTree* group_tree = o.tree;
    const auto kind = o.kind == Entry::Kind::NoneOpen ? Entry::Kind::NoneClose : Entry::Kind::Close;
    o.partner = static_cast<std::uint32_t>(out - first);
    *out++ = Entry{kind, 0, 0, commas, group_tree};
    commas = enclosing.pop();
    open = enclosing_open;
    end = open == top ? stream_.end() : std::get_if<tok::Group>(first[open].tree)->inner().end();
    it = group_tree + 1;
  }
  *out = Entry{Entry::Kind::End, 0, 0, commas, nullptr};
  it_ = end_ = it;
  written_ = static_cast<std::size_t>(out - first) + 1;
  return true;
}

}  // namespace

// Most inputs fit in place and are flattened there at once. The others are
// counted when they run out of room there, and flattening goes on on the
// heap from a copy of the entries written in place.
TokenBuffer::TokenBuffer(const tok::TokenStream& stream, std::uint32_t limit) {
  nesting_.limit = limit;
  Flattening flattening(stream);
  if (flattening.run(in_place_.data(), in_place_.size())) {
    entries_ = in_place_.data();
    size_ = flattening.written();
    return;
  }
  const std::size_t n = count_entries(stream);
  heap_.entries = new Entry[n];
  entries_ = heap_.entries;
  std::memcpy(entries_, in_place_.data(), flattening.written() * sizeof(Entry));
  if (!flattening.run(entries_, n) || flattening.written() != n)
    panic("the token buffer's count of entries is wrong");
  size_ = n;
}

Cursor TokenBuffer::begin() const {
  return Cursor(entries_, &nesting_, 0, static_cast<std::uint32_t>(size_ - 1));
}

std::uint32_t Cursor::skip_none(std::uint32_t pos) const {
  while (pos < end_ && entries_[pos].is_none_boundary()) ++pos;
  return pos;
}

std::uint32_t Cursor::count_groups_opening() const {
  std::uint32_t n = 0;
  while (pos_ + n < end_ && entries_[pos_ + n].kind == Entry::Kind::NoneOpen) ++n;
  return n;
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

std::optional<Cursor::PunctHit> Cursor::punct() const {
  const std::uint32_t p = next_pos();
  if (entries_[p].kind != Entry::Kind::Punct) return std::nullopt;
  return PunctHit{std::get_if<tok::Punct>(entries_[p].tree), after(p)};
}

std::optional<Cursor::LiteralHit> Cursor::literal() const {
  const std::uint32_t p = next_pos();
  if (entries_[p].kind != Entry::Kind::Literal) return std::nullopt;
  return LiteralHit{std::get_if<tok::Literal>(entries_[p].tree), after(p)};
}

std::optional<Cursor::TreeHit> Cursor::token_tree() const {
  const std::uint32_t p = next_pos();
  if (p >= end_) return std::nullopt;
  const Entry& e = entries_[p];
  const std::uint32_t next = e.kind == Entry::Kind::Open ? e.partner + 1 : p + 1;
  return TreeHit{e.tree, at(next, end_)};
}

Cursor Cursor::past_token() const { return after(next_pos()); }

std::optional<Cursor::IdentHit> Cursor::ident() const {
  const std::uint32_t p = next_pos();
  if (entries_[p].kind != Entry::Kind::Ident) return std::nullopt;
  return IdentHit{std::get_if<tok::Ident>(entries_[p].tree), after(p)};
}

std::optional<Cursor::GroupHit> Cursor::group(tok::Delimiter d) const {
  if (!at_group(d)) return std::nullopt;
  const std::uint32_t p = d == tok::Delimiter::None ? pos_ : next_pos();
  const Entry& e = entries_[p];
  return GroupHit{std::get_if<tok::Group>(e.tree), at(p + 1, e.partner), at(e.partner + 1, end_)};
}

}  // namespace kl::syn

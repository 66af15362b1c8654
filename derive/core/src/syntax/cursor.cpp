#include "syntax/cursor.hpp"

#include <utility>

#include "tokens/ident.hpp"

namespace kl::syn {

using tok::Delimiter;

namespace {

std::uint8_t word_flags(const tok::Ident& id) {
  if (id.raw || !tok::is_keyword(id.text)) return 0;
  const bool path_word = id.text == "self" || id.text == "Self" || id.text == "super" || id.text == "crate";
  return Entry::keyword | (path_word ? Entry::path_word : 0);
}

// Entries of a stream before flattening: its trees and those of its groups.
std::size_t count_entries(const tok::TokenStream& stream) {
  std::size_t n = 1;
  std::vector<const tok::TokenStream*> todo{&stream};
  while (!todo.empty()) {
    const tok::TokenStream* s = todo.back();
    todo.pop_back();
    n += s->size();
    for (const auto& tree : *s) {
      if (const auto* g = std::get_if<tok::Group>(&tree)) {
        ++n;
        todo.push_back(&g->inner());
      }
    }
  }
  return n;
}

}  // namespace

TokenBuffer::TokenBuffer(const tok::TokenStream& stream, std::uint32_t limit) {
  nesting_.limit = limit;
  entries_.reserve(count_entries(stream));
  // Iterative flattening: deep nesting must not grow the call stack.
  struct Frame {
    const tok::TokenStream* stream;
    std::size_t next;
    std::uint32_t open;  // index of the Open entry, or UINT32_MAX at top level
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{&stream, 0, UINT32_MAX});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.stream->size()) {
      if (top.open == UINT32_MAX) {
        entries_.push_back(Entry{Entry::Kind::End, 0, 0, 0, nullptr});
      } else {
        Entry& open = entries_[top.open];
        const auto close = static_cast<std::uint32_t>(entries_.size());
        const auto kind = open.kind == Entry::Kind::NoneOpen ? Entry::Kind::NoneClose : Entry::Kind::Close;
        open.partner = close;
        entries_.push_back(Entry{kind, 0, 0, top.open, open.tree});
      }
      stack.pop_back();
      continue;
    }
    const tok::TokenTree& tree = (*top.stream)[top.next++];
    if (const auto* g = std::get_if<tok::Group>(&tree)) {
      const auto open = static_cast<std::uint32_t>(entries_.size());
      const auto kind = g->delimiter == Delimiter::None ? Entry::Kind::NoneOpen : Entry::Kind::Open;
      entries_.push_back(Entry{kind, 0, 0, 0, &tree});
      stack.push_back(Frame{&g->inner(), 0, open});
    } else if (const auto* i = std::get_if<tok::Ident>(&tree)) {
      entries_.push_back(Entry{Entry::Kind::Ident, 0, word_flags(*i), 0, &tree});
    } else if (const auto* p = std::get_if<tok::Punct>(&tree)) {
      const std::uint8_t joint = p->spacing == tok::Spacing::Joint ? Entry::joint : 0;
      entries_.push_back(Entry{Entry::Kind::Punct, p->ch, joint, p->span.code(), &tree});
    } else {
      entries_.push_back(Entry{Entry::Kind::Literal, 0, 0, 0, &tree});
    }
  }
}

Cursor TokenBuffer::begin() const {
  return Cursor(entries_.data(), &nesting_, 0, static_cast<std::uint32_t>(entries_.size() - 1));
}

std::uint32_t Cursor::skip_none(std::uint32_t pos) const {
  while (pos < end_ && entries_[pos].is_none_boundary()) ++pos;
  return pos;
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

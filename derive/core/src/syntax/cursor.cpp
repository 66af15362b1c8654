#include "syntax/cursor.hpp"

#include <utility>

namespace kl::syn {

using tok::Delimiter;

TokenBuffer::TokenBuffer(const tok::TokenStream& stream, std::uint32_t limit) {
  nesting_.limit = limit;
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
        entries_.push_back(Entry{Entry::Kind::End, 0, nullptr});
      } else {
        const auto close = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(Entry{Entry::Kind::Close, top.open, entries_[top.open].tree});
        entries_[top.open].partner = close;
      }
      stack.pop_back();
      continue;
    }
    const tok::TokenTree& tree = (*top.stream)[top.next++];
    switch (tree.index()) {
      case 0: {
        const auto open = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(Entry{Entry::Kind::Open, 0, &tree});
        stack.push_back(Frame{&get<tok::Group>(tree).inner(), 0, open});
        break;
      }
      case 1:
        entries_.push_back(Entry{Entry::Kind::Ident, 0, &tree});
        break;
      case 2:
        entries_.push_back(Entry{Entry::Kind::Punct, 0, &tree});
        break;
      default:
        entries_.push_back(Entry{Entry::Kind::Literal, 0, &tree});
        break;
    }
  }
}

Cursor TokenBuffer::begin() const {
  return Cursor(entries_.data(), &nesting_, 0, static_cast<std::uint32_t>(entries_.size() - 1));
}

namespace {
bool is_none_group(const Entry& e) {
  return get<tok::Group>(*e.tree).delimiter == Delimiter::None;
}
}  // namespace

std::uint32_t Cursor::skip_none(std::uint32_t pos) const {
  while (pos < end_) {
    const Entry& e = entries_[pos];
    if ((e.kind == Entry::Kind::Open || e.kind == Entry::Kind::Close) && is_none_group(e)) {
      ++pos;
      continue;
    }
    break;
  }
  return pos;
}

bool Cursor::eof() const { return entries_ == nullptr || skip_none(pos_) >= end_; }

std::optional<Cursor::IdentHit> Cursor::ident() const {
  if (eof()) return std::nullopt;
  const std::uint32_t p = skip_none(pos_);
  const Entry& e = entries_[p];
  if (e.kind != Entry::Kind::Ident) return std::nullopt;
  return IdentHit{&get<tok::Ident>(*e.tree), at(p + 1, end_)};
}

std::optional<Cursor::PunctHit> Cursor::punct() const {
  if (eof()) return std::nullopt;
  const std::uint32_t p = skip_none(pos_);
  const Entry& e = entries_[p];
  if (e.kind != Entry::Kind::Punct) return std::nullopt;
  return PunctHit{&get<tok::Punct>(*e.tree), at(p + 1, end_)};
}

std::optional<Cursor::LiteralHit> Cursor::literal() const {
  if (eof()) return std::nullopt;
  const std::uint32_t p = skip_none(pos_);
  const Entry& e = entries_[p];
  if (e.kind != Entry::Kind::Literal) return std::nullopt;
  return LiteralHit{&get<tok::Literal>(*e.tree), at(p + 1, end_)};
}

std::optional<Cursor::GroupHit> Cursor::group(Delimiter d) const {
  if (entries_ == nullptr) return std::nullopt;
  const std::uint32_t p = d == Delimiter::None ? pos_ : skip_none(pos_);
  if (p >= end_) return std::nullopt;
  const Entry& e = entries_[p];
  if (e.kind != Entry::Kind::Open) return std::nullopt;
  const auto& g = get<tok::Group>(*e.tree);
  if (g.delimiter != d) return std::nullopt;
  return GroupHit{&g, at(p + 1, e.partner), at(e.partner + 1, end_)};
}

std::optional<Cursor::TreeHit> Cursor::token_tree() const {
  if (eof()) return std::nullopt;
  const std::uint32_t p = skip_none(pos_);
  const Entry& e = entries_[p];
  const std::uint32_t next = e.kind == Entry::Kind::Open ? e.partner + 1 : p + 1;
  return TreeHit{e.tree, at(next, end_)};
}

tok::Span Cursor::span() const {
  if (eof()) return end_span();
  const Entry& e = entries_[skip_none(pos_)];
  if (e.kind == Entry::Kind::Open) return get<tok::Group>(*e.tree).span_open;
  return tok::span_of_tree(*e.tree);
}

tok::Span Cursor::tree_span() const {
  if (eof()) return end_span();
  return tok::span_of_tree(*entries_[skip_none(pos_)].tree);
}

bool Cursor::at_outermost_scope() const {
  return entries_ == nullptr || entries_[end_].kind == Entry::Kind::End;
}

tok::Span Cursor::end_span() const {
  if (at_outermost_scope()) return tok::Span::call_site();
  return get<tok::Group>(*entries_[end_].tree).span_close;
}

}  // namespace kl::syn

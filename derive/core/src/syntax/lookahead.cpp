#include "syntax/lookahead.hpp"

#include "syntax/peek.hpp"
#include "tokens/panic.hpp"

namespace kl::syn {

std::string_view group_name(tok::Delimiter d) {
  switch (d) {
    case tok::Delimiter::Parenthesis:
      return "parentheses";
    case tok::Delimiter::Brace:
      return "curly braces";
    case tok::Delimiter::Bracket:
      return "square brackets";
    case tok::Delimiter::None:
      break;
  }
  return "invisible group";
}

namespace {

// One call for each piece of a message: the string's growth is not inlined
// at each.
void append(std::string& text, std::string_view piece) { text += piece; }

}  // namespace

// "expected X", "expected X or Y", "expected one of: X, Y, Z", after
// "unexpected end of input, " at the end of a group.
tok::Error expected_error(const Cursor& at, std::span<const Alternative> alternatives) {
  if (alternatives.empty()) return unexpected_error(at);
  const bool at_end = at.eof();
  std::string text;
  if (at_end) append(text, "unexpected end of input, ");
  append(text, alternatives.size() > 2 ? "expected one of: " : "expected ");
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    if (i > 0) append(text, alternatives.size() == 2 ? " or " : ", ");
    const std::string_view quote = alternatives[i].quoted ? "`" : "";
    append(text, quote);
    append(text, alternatives[i].text);
    append(text, quote);
  }
  return tok::error_at(at_end ? at.end_span() : at.span(), std::move(text));
}

tok::Error unexpected_error(const Cursor& at) {
  if (at.eof()) return tok::error_at(at.end_span(), "unexpected end of input");
  return tok::error_at(at.tree_span(), "unexpected token");
}

Parsed fail_unexpected(const Cursor& at, TreeBuilder& b) { return b.fail(unexpected_error(at)); }

tok::Error nesting_error(tok::Span at, std::uint32_t limit) {
  std::string text;
  append(text, "nested too deeply: more than ");
  append(text, std::to_string(limit));
  append(text, " levels");
  return tok::error_at(at, std::move(text));
}

Nesting::Nesting(const Cursor& at, std::uint32_t levels) : count_(at.nesting_) {
  if (count_ == nullptr) return;
  held_ = levels;
  count_->depth += levels;
  too_deep_ = count_->depth > count_->limit;
  if (too_deep_) at_ = at.span();
}

Nesting::~Nesting() {
  if (count_ != nullptr) count_->depth -= held_;
}

Parsed Nesting::fail_too_deep(TreeBuilder& b) const { return b.fail(nesting_error(at_, count_->limit)); }

Parsed Nesting::deeper(const Cursor& at, TreeBuilder& b) {
  if (count_ == nullptr) return true;
  ++held_;
  if (++count_->depth > count_->limit) return b.fail(nesting_error(at.span(), count_->limit));
  return true;
}

GroupsAround::GroupsAround(const Cursor& at) : start_(at.position()), count_(at.groups_opening()) {
  if (count_ != 0) [[unlikely]]
    level_.emplace(at, count_);
}

GroupsAround::~GroupsAround() = default;

void GroupsAround::close_slow(Cursor& c, TreeBuilder& b, NodeId n) const {
  // Innermost first; one that closed before the cursor was taken by a node
  // read inside.
  for (std::uint32_t i = count_; i-- > 0;) {
    const std::uint32_t open = start_ + i;
    if (c.entry(open).partner < c.position()) continue;
    if (c.close_group(open) == nullptr) break;
    b.keep_group(open);
    b.start_at(n, open);
  }
}

Lookahead::Lookahead(Cursor at) : at_(at) {}

void Lookahead::tried(std::string_view text, bool quote) {
  if (count_ == tried_.size()) panic("too many alternatives at one position");
  tried_[count_++] = Alternative(text, quote);
}

Parsed Lookahead::fail(TreeBuilder& b) const { return b.fail(expected_error(at_, {tried_.data(), count_})); }

bool Lookahead::punct(std::string_view op) {
  if (peek_op(at_, op)) return true;
  tried(op, true);
  return false;
}

bool Lookahead::keyword(std::string_view kw) {
  if (peek_keyword(at_, kw)) return true;
  tried(kw, true);
  return false;
}

bool Lookahead::group(tok::Delimiter d) {
  if (at_.at_group(d)) return true;
  tried(group_name(d), false);
  return false;
}

bool Lookahead::ident() {
  if (peek_ident(at_)) return true;
  tried("identifier", false);
  return false;
}

bool Lookahead::literal() {
  if (at_.literal()) return true;
  tried("literal", false);
  return false;
}

// Tests nothing: the name is recorded whatever stands at the cursor.
void Lookahead::note(std::string_view name) { tried(name, false); }

}  // namespace kl::syn

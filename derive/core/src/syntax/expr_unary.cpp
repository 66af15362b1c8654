// Expressions in the tree: prefix operators (`-`, `!`, `*`, `&`) and postfix
// operators (`?`, fields, method calls, calls, indexing), each in a loop.
// A prefix operator's nodes are opened as it is read and closed after the
// operand; a postfix operator's node is put in front of what it follows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/expr_parts.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// ---- Postfix -------------------------------------------------------------

// A tuple index `0` into the ExprField `k`, or `0.1` read as the float
// literal it was lexed as: two fields, the inner one holding the literal.
bool eat_tuple_index(Cursor& c, TreeBuilder& b, NodeId k) {
  auto lit = c.literal();
  if (!lit) return false;
  const std::string& text = lit->literal->text;
  const std::size_t point = text.find('.');
  if (!all_digits(text) &&
      (point == std::string::npos || !all_digits(std::string_view(text).substr(0, point)) ||
       !all_digits(std::string_view(text).substr(point + 1))))
    return false;
  const NodeId member = b.open(NodeKind::Member, c);
  c = lit->next;
  b.close(member, c);
  b.close(k, c);
  if (point != std::string::npos) {
    wrap(b, k, NodeKind::ExprField, c);
    b.close(k, c);
  }
  return true;
}

// After `.`: `.await`, a tuple index, a field, or a method call with an
// optional turbofish; `k` becomes the node.
Parsed parse_dot(Cursor& c, TreeBuilder& b, NodeId k) {
  wrap(b, k, NodeKind::ExprField, c);
  c = c.past_token();
  if (eat_keyword(c, "await")) {
    b.retag(k, NodeKind::ExprAwait);
    b.close(k, c);
    return true;
  }
  if (eat_tuple_index(c, b, k)) return true;
  if (!peek_ident(c)) {
    static constexpr Alternative field_or_index[] = {"identifier", "integer"};
    return fail_expected(c, b, field_or_index);
  }
  const Cursor name = c;
  c = c.past_token();
  const bool turbofish = peek_op(c, "::");
  if (turbofish) {
    if (!parse_angle_bracketed_args(c, b)) return false;
    if (!c.at_group(Delimiter::Parenthesis))
      return fail_expected(c, b, {Alternative(group_name(Delimiter::Parenthesis), false)});
  }
  auto parens = c.group(Delimiter::Parenthesis);
  if (!parens) {
    b.close(b.open(NodeKind::Member, name), c);
    b.close(k, c);
    return true;
  }
  b.retag(k, NodeKind::ExprMethodCall);
  c = parens->next;
  if (!parse_expr_list(parens->inside, b)) return false;
  b.close(k, c);
  return true;
}

// `[index]`
Parsed parse_index(Cursor& c, TreeBuilder& b, NodeId k) {
  wrap(b, k, NodeKind::ExprIndex, c);
  const auto brackets = *c.group(Delimiter::Bracket);
  c = brackets.next;
  Cursor in = brackets.inside;
  if (!parse_assoc(in, b, {}, Prec::Any)) return false;
  if (!expect_end(in, b)) return false;
  b.close(k, c);
  return true;
}

// ---- Prefix --------------------------------------------------------------

// What follows `&` in the ExprReference `n`: `raw const`, `raw mut` (then
// an ExprRawAddr), `mut` or nothing.
void parse_ref_tail(Cursor& c, TreeBuilder& b, NodeId n) {
  if (auto raw = c.ident(); raw && is_word(*raw->ident, "raw")) {
    if (peek_keyword(raw->next, "const") || peek_keyword(raw->next, "mut")) {
      b.retag(n, NodeKind::ExprRawAddr);
      c = raw->next;
      c = c.past_token();
      return;
    }
  }
  eat_keyword(c, "mut");
}

// The prefix operator `op` spells (none for null).
enum class Prefix : std::uint8_t { None, Unary, Reference, DoubleReference };

Prefix prefix_of(const OpSpelling* op) {
  if (op == nullptr) return Prefix::None;
  const std::string_view t = op->text;
  if (t == "-" || t == "!" || t == "*") return Prefix::Unary;
  if (t == "&") return Prefix::Reference;
  if (t == "&&") return Prefix::DoubleReference;
  return Prefix::None;
}

// A node of kind `k` opened at `c`, closed after the operand.
void open_node(std::vector<NodeId>& open, TreeBuilder& b, NodeKind k, const Cursor& c) {
  open.push_back(b.open(k, c));
}

// Attributes and prefix operators, up to the operand. Each operator is an
// Expr with its attributes and its node, opened in `open` in turn; the
// operand's Expr, holding its attributes, is opened last.
Parsed parse_prefixes(Cursor& c, TreeBuilder& b, std::vector<NodeId>& open, Nesting& level) {
  for (;;) {
    open_node(open, b, NodeKind::Expr, c);
    if (!parse_attrs(c, b)) return false;
    // An invisible group is the operand, whatever it begins with.
    const Prefix prefix = prefix_of(c.at_group(Delimiter::None) ? nullptr : expr_parts::operator_at(c));
    if (prefix == Prefix::None) return true;
    if (!level.deeper(c, b)) return false;
    if (prefix == Prefix::Unary) {
      open_node(open, b, NodeKind::ExprUnary, c);
      c = c.past_token();
      continue;
    }
    open_node(open, b, NodeKind::ExprReference, c);
    c = c.past_token();
    if (prefix == Prefix::DoubleReference) {
      // `&&x` is a reference to a reference; each `&` is its own token.
      open_node(open, b, NodeKind::Expr, c);
      open_node(open, b, NodeKind::ExprReference, c);
      c = c.past_token();
    }
    parse_ref_tail(c, b, open.back());
  }
}

}  // namespace

// `?`, `.`, calls and indexing. After a block-like expression in statement
// position only `.` and `?` continue it. Each one is a level of `level`.
Parsed parse_postfix(Cursor& c, TreeBuilder& b, NodeId k, bool block_like, Nesting& level) {
  for (;;) {
    const bool call_or_index =
        !block_like && (c.at_group(Delimiter::Parenthesis) || c.at_group(Delimiter::Bracket));
    if (!at_op(c, "?") && !at_op(c, ".") && !call_or_index) break;
    if (!level.deeper(c, b)) return false;
    if (at_op(c, "?")) {
      wrap(b, k, NodeKind::ExprTry, c);
      c = c.past_token();
      b.close(k, c);
    } else if (at_op(c, ".")) {
      if (!parse_dot(c, b, k)) return false;
    } else if (auto parens = c.group(Delimiter::Parenthesis)) {
      wrap(b, k, NodeKind::ExprCall, c);
      c = parens->next;
      if (!parse_expr_list(parens->inside, b)) return false;
      b.close(k, c);
    } else {
      if (!parse_index(c, b, k)) return false;
    }
    block_like = false;
  }
  return true;
}

// The prefix operators' nodes close after the operand, innermost first.
Parsed parse_unary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done, Nesting& level) {
  std::vector<NodeId> open;
  if (!parse_prefixes(c, b, open, level)) return false;
  const NodeId k = b.mark();
  if (!parse_primary(c, b, ctx, done)) return false;
  if (!done && !parse_postfix(c, b, k, false, level)) return false;
  for (std::size_t i = open.size(); i-- > 0;) b.close(open[i], c);
  return true;
}

}  // namespace kl::syn::expr_parts

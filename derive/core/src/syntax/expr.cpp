// Expressions in the tree: binary operators by precedence climbing, and the
// entry points of the expression parser. Operands with their prefix and
// postfix operators come from expr_unary.cpp, primary forms from
// expr_primary.cpp and expr_control.cpp.
//
// An operator's node is put in front of its left operand (`precede`) once
// the operator is seen, and closed after its right operand.
#include <optional>

#include "syntax/expr_parts.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// `..b`, `..=b`, `..`: a level, as every prefix operator, so that
// `..=..=x` nests no deeper than the limit.
Parsed parse_prefix_range(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const Nesting level(c);
  if (!level.check(b)) return false;
  const NodeId e = b.open(NodeKind::Expr, c);
  const NodeId range = b.open(NodeKind::ExprRange, c);
  const OpSpelling* op = expr_parts::operator_at(c);
  eat_op(c, b, op->text);
  if (op->text == "..=" || expr_parts::peek_operand(c, ctx))
    if (!parse_assoc(c, b, expr_parts::without_let(ctx), expr_parts::tighter(Prec::Range))) return false;
  b.close(range, c);
  b.close(e, c);
  return true;
}

// The node an operator makes of its left operand.
NodeKind node_of(OpKind kind) {
  switch (kind) {
    case OpKind::Range:
      return NodeKind::ExprRange;
    case OpKind::Assign:
      return NodeKind::ExprAssign;
    default:
      return NodeKind::ExprBinary;
  }
}

// The right operand of `op`, already read; none after a range that ends
// the expression.
Parsed parse_binary_rhs(Cursor& c, TreeBuilder& b, ExprCtx ctx, const OpSpelling& op) {
  ExprCtx rhs_ctx = ctx;
  rhs_ctx.allow_let = ctx.allow_let && op.text == "&&";
  switch (op.kind) {
    case OpKind::Range:
      if (op.text == "..=" || expr_parts::peek_operand(c, ctx))
        return parse_assoc(c, b, expr_parts::without_let(ctx), expr_parts::tighter(Prec::Range));
      return true;
    case OpKind::Assign:
    case OpKind::Compound:
      return parse_assoc(c, b, rhs_ctx, Prec::Assign);
    default:
      return parse_assoc(c, b, rhs_ctx, expr_parts::tighter(op.prec));
  }
}

// `if`, `match`, loops, blocks and labels, which end a statement at their
// closing brace.
bool starts_block_like(const Cursor& c) {
  if (c.at_group(Delimiter::None)) return false;
  if (c.at_group(Delimiter::Brace)) return true;
  Cursor after;
  if (peek_lifetime(c, &after)) return at_op(after, ":");
  auto hit = c.ident();
  if (!hit) return false;
  const tok::Ident& kw = *hit->ident;
  if (is_word(kw, "if") || is_word(kw, "match") || is_word(kw, "while") || is_word(kw, "loop") ||
      is_word(kw, "for"))
    return true;
  if (is_word(kw, "unsafe") || is_word(kw, "const") || is_word(kw, "try"))
    return hit->next.at_group(Delimiter::Brace);
  return false;
}

bool ends_literal_expr(const Cursor& next) {
  if (next.eof()) return true;
  auto punct = next.punct();
  return punct && punct->punct->ch == ',';
}

// An ExprLit of the token at `c`.
void literal_expr(Cursor& c, TreeBuilder& b, const Cursor& next) {
  const NodeId e = b.open(NodeKind::Expr, c);
  const NodeId lit = b.open(NodeKind::ExprLit, c);
  c = next;
  b.close(lit, c);
  b.close(e, c);
}

}  // namespace

bool peek_operand(const Cursor& c, ExprCtx ctx) {
  return peek_expr_start(c) && !(ctx.no_struct && c.at_group(tok::Delimiter::Brace));
}

bool eat_exact(Cursor& c, TreeBuilder& b, std::string_view op) { return at_op(c, op) && eat_op(c, b, op); }

Parsed expect_exact(Cursor& c, TreeBuilder& b, std::string_view op) {
  if (eat_exact(c, b, op)) return true;
  return fail_expected_token(c, b, op);
}

Parsed parse_attrs(Cursor& c, TreeBuilder& b) {
  if (!peek_op(c, "#")) return true;
  return read_outer_attrs(c, b);
}

void wrap(TreeBuilder& b, NodeId k, NodeKind outer, const Cursor& c) {
  b.precede(k, NodeKind::Expr);
  b.close(k, c);
  b.precede(k, outer);
}

// Binary operators, casts and ranges after `lhs` whose precedence is at
// least `min`. Comparisons and ranges do not chain, and nothing tighter than
// a range takes one as its left operand; assignments group to the right,
// everything else to the left.
//
// A left-associative operator adds an operand to the chain built here, or
// starts a new one around `lhs` when the precedence changes: a chain of any
// length is one ExprBinary. Casts, ranges and assignments wrap `lhs`
// deeper, a level each.
Parsed parse_assoc_rest(Cursor& c, TreeBuilder& b, ExprCtx ctx, Prec min, NodeId lhs, Nesting& level) {
  // The precedence of the chain `lhs` when this loop built it; whether
  // `lhs` is a range this loop built (no operand is one).
  std::optional<Prec> chain;
  bool after_range = false;
  for (;;) {
    if (peek_keyword(c, "as") && !after_range) {
      if (!level.deeper(c, b)) return false;
      b.precede(lhs, NodeKind::ExprCast);
      b.precede(lhs, NodeKind::Expr);
      c = c.past_token();
      if (!parse_type_no_plus(c, b)) return false;
      b.close(lhs + 1, c);
      b.close(lhs, c);
      chain.reset();
      continue;
    }
    const OpSpelling* op = expr_parts::operator_at(c);
    if (!op || op->kind == OpKind::Other || op->prec < min) break;
    if (after_range && op->prec >= Prec::Range) break;
    const bool left_assoc = op->kind == OpKind::Binary;
    const bool extend = left_assoc && chain && *chain == op->prec;
    if (!extend) {
      if (!level.deeper(c, b)) return false;
      b.precede(lhs, node_of(op->kind));
      b.precede(lhs, NodeKind::Expr);
    }
    eat_op(c, b, op->text);
    if (!parse_binary_rhs(c, b, ctx, *op)) return false;
    b.close(lhs + 1, c);
    b.close(lhs, c);
    after_range = op->kind == OpKind::Range;
    if (left_assoc)
      chain = op->prec;
    else
      chain.reset();
    if (op->prec == Prec::Compare) {
      const OpSpelling* next = expr_parts::operator_at(c);
      if (next && next->kind == OpKind::Binary && next->prec == Prec::Compare) return fail_unexpected(c, b);
    }
  }
  return true;
}

// Its operands count their own levels (`parse_primary`); its level counts
// each operator that wraps an operand in a deeper tree.
Parsed parse_assoc(Cursor& c, TreeBuilder& b, ExprCtx ctx, Prec min) {
  Nesting level(c, 0);
  if (!level.check(b)) return false;
  if (const OpSpelling* op = expr_parts::operator_at(c);
      op && op->kind == OpKind::Range && !c.at_group(Delimiter::None))
    return parse_prefix_range(c, b, ctx);
  bool done = false;
  const NodeId lhs = b.mark();
  if (!parse_unary(c, b, ctx, done, level)) return false;
  if (done) return true;
  return parse_assoc_rest(c, b, ctx, min, lhs, level);
}

}  // namespace kl::syn::expr_parts

namespace kl::syn {

Parsed parse_expr_ctx(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  return expr_parts::parse_assoc(c, b, ctx, expr_parts::Prec::Any);
}

Parsed parse_stmt_expr(Cursor& c, TreeBuilder& b, bool& block_like) {
  block_like = false;
  if (!expr_parts::starts_block_like(c)) return parse_expr_ctx(c, b, {});
  bool done = false;
  const NodeId e = b.open(NodeKind::Expr, c);
  if (!expr_parts::parse_primary(c, b, {}, done)) return false;
  if (!at_op(c, ".") && !at_op(c, "?")) {
    b.close(e, c);
    block_like = true;
    return true;
  }
  Nesting level(c, 0);
  if (!expr_parts::parse_postfix(c, b, e + 1, true, level)) return false;
  b.close(e, c);
  return expr_parts::parse_assoc_rest(c, b, {}, expr_parts::Prec::Any, e, level);
}

Parsed parse_expr(Cursor& c, TreeBuilder& b) {
  // A literal that ends the scope (`#[doc = "..."]`, `[u8; 32]`) or is
  // followed by a comma (a discriminant `= 1,`), which no operator or
  // postfix can continue: the operand the full parse would give, at the same
  // level of nesting. An invisible group around the literal takes the full
  // parse, which keeps the group.
  if (auto lit = c.literal();
      lit && !c.at_group(tok::Delimiter::None) && expr_parts::ends_literal_expr(lit->next)) {
    const Nesting levels(c);
    if (!levels.check(b)) return false;
    expr_parts::literal_expr(c, b, lit->next);
    return true;
  }
  return parse_expr_ctx(c, b, {});
}

Parsed parse_const_arg(Cursor& c, TreeBuilder& b) {
  // An expression fragment (`S<$n>`) keeps its invisible group.
  if (c.at_group(tok::Delimiter::None)) {
    bool done = false;
    const NodeId e = b.open(NodeKind::Expr, c);
    if (!expr_parts::parse_primary(c, b, {}, done)) return false;
    b.close(e, c);
    return true;
  }
  if (auto lit = c.literal()) {
    expr_parts::literal_expr(c, b, lit->next);
    return true;
  }
  if (peek_keyword(c, "true") || peek_keyword(c, "false")) {
    expr_parts::literal_expr(c, b, c.past_token());
    return true;
  }
  if (at_op(c, "-")) {
    const NodeId e = b.open(NodeKind::Expr, c);
    const NodeId neg = b.open(NodeKind::ExprUnary, c);
    c = c.past_token();
    auto lit = c.literal();
    if (!lit) return fail_expected(c, b, {"literal"});
    expr_parts::literal_expr(c, b, lit->next);
    b.close(neg, c);
    b.close(e, c);
    return true;
  }
  if (c.at_group(tok::Delimiter::Brace)) {
    const NodeId e = b.open(NodeKind::Expr, c);
    if (!expr_parts::parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c))) return false;
    b.close(e, c);
    return true;
  }
  if (peek_path_start(c, PathStyle::Expr)) {
    const NodeId e = b.open(NodeKind::Expr, c);
    const NodeId path = b.open(NodeKind::ExprPath, c);
    if (!read_path(c, b, PathStyle::Expr)) return false;
    b.close(path, c);
    b.close(e, c);
    return true;
  }
  return fail_expected(c, b, {"expression"});
}

}  // namespace kl::syn

// Expressions: binary operators by precedence climbing, and the entry points
// of the expression parser. Operands with their prefix and postfix operators
// come from expr_unary.cpp, primary forms from expr_primary.cpp and
// expr_control.cpp.
//
// Expressions nest deeply, so the functions on the recursion path keep small
// frames: they hold at most one `Result<Expr>` and grow a node in place
// (`wrap`); nodes are assembled in helpers called after the nested parse
// has returned.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/expr_parts.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"
#include "tokens/operators.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// `..b`, `..=b`, `..`
Result<Expr> parse_prefix_range(Cursor& c, ExprCtx ctx) {
  const OpSpelling* op = operator_at(c);
  const Op limits = *eat_op(c, op->text);
  Box<Expr> end;
  if (op->text == "..=" || peek_operand(c, ctx)) {
    KL_TRY(end, parse_boxed(c, without_let(ctx), tighter(Prec::Range)));
  }
  return make_expr(ExprRange{Box<Expr>(), limits, std::move(end)});
}

// `lhs as Type`
Status parse_cast(Cursor& c, Expr& lhs) {
  tok::Ident as_kw = *eat_keyword(c, "as");
  KL_TRY(Type ty, parse_type_no_plus(c));
  wrap<ExprCast>(lhs, std::move(as_kw), Box<Type>(std::move(ty)));
  return ok();
}

// `lhs` and `rhs` as the two operands of a new chain joined by `token`.
void start_chain(Expr& lhs, Op token, Box<Expr> rhs) {
  ExprBinary chain;
  chain.operands.push_value(std::move(lhs));
  chain.operands.push_punct(token);
  chain.operands.last = std::move(rhs);
  lhs = Expr{std::move(chain)};
}

// The right operand of `op` (already read as `token`), combined with `lhs`:
// a left-associative operator extends `lhs` when it is a chain of operators
// of the same precedence (`extend`), and starts a chain otherwise.
Status parse_binary_rhs(Cursor& c, ExprCtx ctx, const OpSpelling& op, Op token, bool extend, Expr& lhs) {
  ExprCtx rhs_ctx = ctx;
  rhs_ctx.allow_let = ctx.allow_let && op.text == "&&";
  switch (op.kind) {
    case OpKind::Range: {
      Box<Expr> end;
      if (op.text == "..=" || peek_operand(c, ctx)) {
        KL_TRY(end, parse_boxed(c, without_let(ctx), tighter(Prec::Range)));
      }
      wrap<ExprRange>(lhs, token, std::move(end));
      return ok();
    }
    case OpKind::Assign: {
      KL_TRY(Box<Expr> rhs, parse_boxed(c, rhs_ctx, Prec::Assign));
      wrap<ExprAssign>(lhs, token, std::move(rhs));
      return ok();
    }
    case OpKind::Compound: {
      KL_TRY(Box<Expr> rhs, parse_boxed(c, rhs_ctx, Prec::Assign));
      start_chain(lhs, token, std::move(rhs));
      return ok();
    }
    default: {
      KL_TRY(Box<Expr> rhs, parse_boxed(c, rhs_ctx, tighter(op.prec)));
      if (!extend) {
        start_chain(lhs, token, std::move(rhs));
        return ok();
      }
      Punctuated<Expr>& operands = get<ExprBinary>(lhs.v).operands;
      operands.push_punct(token);
      operands.last = std::move(rhs);
      return ok();
    }
  }
}

// Binary operators, casts and ranges after `lhs` whose precedence is at
// least `min`. Comparisons and ranges do not chain, and nothing tighter than
// a range takes one as its left operand; assignments group to the right,
// everything else to the left.
//
// A left-associative operator adds an operand to the chain built here, or
// starts a new one around `lhs` when the precedence changes: a chain of any
// length is a loop and one level of the tree (`a * b + c` is two). Casts,
// ranges and assignments wrap `lhs` deeper, a level each.
Status parse_assoc_rest(Cursor& c, ExprCtx ctx, Prec min, Expr& lhs, Nesting& level) {
  // The precedence of the chain `lhs` when this loop built it.
  Opt<Prec> chain;
  for (;;) {
    const bool after_range = holds_alternative<ExprRange>(lhs.v);
    if (peek_keyword(c, "as") && !after_range) {
      KL_CHECK(level.deeper(c));
      KL_CHECK(parse_cast(c, lhs));
      chain.reset();
      continue;
    }
    const OpSpelling* op = operator_at(c);
    if (!op || op->kind == OpKind::Other || op->prec < min) break;
    if (after_range && op->prec >= Prec::Range) break;
    const bool left_assoc = op->kind == OpKind::Binary;
    const bool extend = left_assoc && chain && *chain == op->prec;
    if (!extend) KL_CHECK(level.deeper(c));
    const Op token = *eat_op(c, op->text);
    KL_CHECK(parse_binary_rhs(c, ctx, *op, token, extend, lhs));
    if (left_assoc)
      chain = op->prec;
    else
      chain.reset();
    if (op->prec == Prec::Compare) {
      const OpSpelling* next = operator_at(c);
      if (next && next->kind == OpKind::Binary && next->prec == Prec::Compare)
        return unexpected_error(c);
    }
  }
  return ok();
}

// `if`, `match`, loops, blocks and labels, which end a statement at their
// closing brace.
bool starts_block_like(const Cursor& c) {
  if (c.group(Delimiter::None)) return false;
  if (c.group(Delimiter::Brace)) return true;
  Cursor after;
  if (peek_lifetime(c, &after)) return at_op(after, ":");
  auto hit = c.ident();
  if (!hit) return false;
  const tok::Ident& kw = *hit->ident;
  if (kw.is("if") || kw.is("match") || kw.is("while") || kw.is("loop") || kw.is("for")) return true;
  if (kw.is("unsafe") || kw.is("const") || kw.is("try"))
    return hit->next.group(Delimiter::Brace).has_value();
  return false;
}

}  // namespace

// An expression on the heap.
Result<Box<Expr>> parse_boxed(Cursor& c, ExprCtx ctx, Prec min) {
  Result<Expr> e = parse_assoc(c, ctx, min);
  if (!e) return std::move(e).pass_error();
  return Box<Expr>(std::move(e.value()));
}

// An expression whose operators all bind at least as tightly as `min`.
// Its operands count their own levels (`parse_primary`); its level counts
// each operator that wraps an operand in a deeper tree.
Result<Expr> parse_assoc(Cursor& c, ExprCtx ctx, Prec min) {
  Nesting level(c, 0);
  KL_CHECK(level.status());
  if (const OpSpelling* op = operator_at(c); op && op->kind == OpKind::Range && !c.group(Delimiter::None))
    return parse_prefix_range(c, ctx);
  bool done = false;
  Result<Expr> lhs = parse_unary(c, ctx, done, level);
  if (!lhs || done) return lhs;
  KL_CHECK(parse_assoc_rest(c, ctx, min, lhs.value(), level));
  return lhs;
}

}  // namespace kl::syn::expr_parts

namespace kl::syn {

Result<Expr> parse_expr_ctx(Cursor& c, ExprCtx ctx) {
  return expr_parts::parse_assoc(c, ctx, expr_parts::Prec::Any);
}

Result<Box<Expr>> parse_expr_boxed(Cursor& c, ExprCtx ctx) {
  return expr_parts::parse_boxed(c, ctx);
}

Result<Expr> parse_stmt_expr(Cursor& c, bool& block_like) {
  block_like = false;
  if (!expr_parts::starts_block_like(c)) return parse_expr_ctx(c, {});
  bool done = false;
  Result<Expr> e = expr_parts::parse_primary(c, {}, done);
  if (!e) return e;
  if (!at_op(c, ".") && !at_op(c, "?")) {
    block_like = true;
    return e;
  }
  Nesting level(c, 0);
  KL_CHECK(expr_parts::parse_postfix(c, e.value(), true, level));
  KL_CHECK(expr_parts::parse_assoc_rest(c, {}, expr_parts::Prec::Any, e.value(), level));
  return e;
}

namespace {

bool ends_literal_expr(const Cursor& next) {
  if (next.eof()) return true;
  auto punct = next.punct();
  return punct && punct->punct->ch == ',';
}

}  // namespace

Result<Expr> parse_expr(Cursor& c) {
  // A literal that ends the scope (`#[doc = "..."]`, `[u8; 32]`) or is
  // followed by a comma (a discriminant `= 1,`), which no operator or
  // postfix can continue: the operand the full parse would give, at the same
  // level of nesting.
  // An invisible group around the literal takes the full parse, which keeps
  // the group.
  if (auto lit = c.literal(); lit && !c.group(tok::Delimiter::None) && ends_literal_expr(lit->next)) {
    const Nesting levels(c);
    KL_CHECK(levels.status());
    c = lit->next;
    return expr_parts::make_expr(ExprLit{*lit->literal});
  }
  return parse_expr_ctx(c, {});
}

Result<Expr> parse_const_arg(Cursor& c) {
  // An expression fragment (`S<$n>`) keeps its invisible group.
  if (c.group(tok::Delimiter::None)) {
    bool done = false;
    return expr_parts::parse_primary(c, {}, done);
  }
  if (auto lit = c.literal()) {
    c = lit->next;
    return expr_parts::make_expr(ExprLit{*lit->literal});
  }
  if (peek_keyword(c, "true") || peek_keyword(c, "false")) {
    auto hit = c.ident();
    c = hit->next;
    return expr_parts::make_expr(ExprLit{*hit->ident});
  }
  if (auto minus = eat_exact_op(c, "-")) {
    auto lit = c.literal();
    if (!lit) return expected_alternatives(c, {"literal"});
    c = lit->next;
    return expr_parts::make_expr(ExprUnary{*minus, expr_parts::boxed(ExprLit{*lit->literal})});
  }
  if (c.group(tok::Delimiter::Brace)) return expr_parts::parse_block_expr(c, Box<Label>());
  if (peek_path_start(c, PathStyle::Expr)) {
    KL_TRY(Path path, parse_path(c, PathStyle::Expr));
    return expr_parts::make_expr(ExprPath{Box<QSelf>(), std::move(path)});
  }
  return expected_alternatives(c, {"expression"});
}

}  // namespace kl::syn

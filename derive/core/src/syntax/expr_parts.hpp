#pragma once
// What the parts of the expression parser share: binding strengths, the
// operator spellings, node-building helpers, and the parse functions one
// part calls in another. The parts: operators and the entry points
// (expr.cpp), prefix and postfix operators (expr_unary.cpp), operands
// (expr_primary.cpp), and the forms that begin with a keyword
// (expr_control.cpp).
#include <cstdint>
#include <string_view>
#include <utility>

#include "syntax/expr_parse.hpp"
#include "syntax/lookahead.hpp"

namespace kl::syn::expr_parts {

// Binding strength, weakest first.
enum class Prec : std::uint8_t {
  Any,
  Assign,
  Range,
  Or,
  And,
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,
};

inline Prec tighter(Prec p) { return static_cast<Prec>(static_cast<std::uint8_t>(p) + 1); }

enum class OpKind : std::uint8_t { Other, Binary, Assign, Compound, Range };

struct OpSpelling {
  std::string_view text;
  OpKind kind;
  Prec prec;
};

// The operator spelled at `c`, longest first; null if none.
const OpSpelling* operator_at(const Cursor& c);

inline ExprCtx without_let(ExprCtx ctx) {
  ctx.allow_let = false;
  return ctx;
}

// An expression made of one node.
template <class T>
Result<Expr> make_expr(T node) {
  return Expr{std::move(node)};
}

template <class T>
Box<Expr> boxed(T node) {
  return Box<Expr>(Expr{std::move(node)});
}

// Makes `e` the first field of a new `Node` built from it and `rest`.
template <class Node, class... Rest>
void wrap(Expr& e, Rest&&... rest) {
  Box<Expr> inner(std::move(e));
  e = Expr{Node{std::move(inner), std::forward<Rest>(rest)...}};
}

// An operand may follow (the value of `return`, the end of a range); in a
// scrutinee a `{` opens the body instead.
inline bool peek_operand(const Cursor& c, ExprCtx ctx) {
  return peek_expr_start(c) && !(ctx.no_struct && c.group(tok::Delimiter::Brace));
}

// expr.cpp
// An expression whose operators all bind at least as tightly as `min`.
Result<Expr> parse_assoc(Cursor& c, ExprCtx ctx, Prec min);
// An expression on the heap.
Result<Box<Expr>> parse_boxed(Cursor& c, ExprCtx ctx, Prec min = Prec::Any);

// expr_unary.cpp
// Prefix operators, then the operand with its postfix operators. `done`
// reports an operand that took the rest of the expression (a closure,
// `return`, `break`, `yield`).
Result<Expr> parse_unary(Cursor& c, ExprCtx ctx, bool& done, Nesting& level);
// `?`, `.`, calls and indexing after `e`.
Status parse_postfix(Cursor& c, Expr& e, bool block_like, Nesting& level);

// expr_primary.cpp
// One operand without prefix or postfix operators.
Result<Expr> parse_primary(Cursor& c, ExprCtx ctx, bool& done);
// A closure, at `|`, `||`, `async` or `move`.
Result<Expr> parse_closure(Cursor& c, ExprCtx ctx);

// expr_control.cpp
// `{ ... }` with an optional label.
Result<Expr> parse_block_expr(Cursor& c, Box<Label> label);
// `'a:` then a loop or a block.
Result<Expr> parse_labeled(Cursor& c);
// `async` or `try` beginning a block or a closure rather than naming a path.
bool peek_contextual_form(const Cursor& c);
// Forms that begin with a keyword.
Result<Expr> parse_keyword_expr(Cursor& c, ExprCtx ctx, bool& done);

}  // namespace kl::syn::expr_parts

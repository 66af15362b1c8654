#pragma once
// What the parts of the tree's expression parser share. The parts:
// operators and the entry points (tree_expr.cpp), prefix and postfix
// operators (tree_expr_unary.cpp), operands (tree_expr_primary.cpp), and the
// forms that begin with a keyword (tree_expr_control.cpp). Binding
// strengths, operator spellings and the token tests are the node model's
// (expr_parts.hpp).
//
// An expression is an Expr node holding its outer attributes and one node
// of its kind. The parse functions of operands append the kind node alone;
// their callers put it in its Expr.
#include <string_view>

#include "syntax/expected.hpp"
#include "syntax/expr_parts.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"
#include "syntax/tree_peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn::tree_expr {

using expr_parts::OpKind;
using expr_parts::OpSpelling;
using expr_parts::Prec;

// `op` when it is the whole operator at `c` (`=` not `==`), marked.
inline bool eat_exact(Cursor& c, TreeBuilder& b, std::string_view op) {
  return at_op(c, op) && eat_op(c, b, op);
}

inline Status expect_exact(Cursor& c, TreeBuilder& b, std::string_view op) {
  if (eat_exact(c, b, op)) return ok();
  return expected_alternatives(c, {quoted_token(op)});
}

// Outer attributes, an Attribute node each; none without a `#`.
inline Status parse_attrs(Cursor& c, TreeBuilder& b) {
  if (!peek_op(c, "#")) return ok();
  return parse_outer_attrs(c, b);
}

// The kind node `k`, closed at `c`, becomes the operand of a new node of
// kind `outer` in its place: `k` is then `outer`, holding an Expr around
// what `k` was, and is closed again after the new node's own parts.
inline void wrap(TreeBuilder& b, NodeId k, NodeKind outer, const Cursor& c) {
  b.precede(k, NodeKind::Expr);
  b.close(k, c);
  b.precede(k, outer);
}

// tree_expr.cpp
// An expression, an Expr node, whose operators all bind at least as tightly
// as `min`.
Status parse_assoc(Cursor& c, TreeBuilder& b, ExprCtx ctx, Prec min);
// Binary operators, casts and ranges after the Expr `lhs`, the builder's
// last subtree, which they wrap in place.
Status parse_assoc_rest(Cursor& c, TreeBuilder& b, ExprCtx ctx, Prec min, NodeId lhs, Nesting& level);

// tree_expr_unary.cpp
// Prefix operators, then the operand with its postfix operators, as one
// Expr. `done` reports an operand that took the rest of the expression (a
// closure, `return`, `break`, `yield`).
Status parse_unary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done, Nesting& level);
// `?`, `.`, calls and indexing after the kind node `k`, closed at `c`.
Status parse_postfix(Cursor& c, TreeBuilder& b, NodeId k, bool block_like, Nesting& level);

// tree_expr_primary.cpp
// One operand without prefix or postfix operators: its kind node.
Status parse_primary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done);
// A closure, at `|`, `||`, `async` or `move`: its kind node.
Status parse_closure(Cursor& c, TreeBuilder& b, ExprCtx ctx);
// Comma-separated expressions filling `in`; `count` of them, `trailing`
// when a comma ends the list.
Status parse_list(Cursor in, TreeBuilder& b, std::size_t& count, bool& trailing);

// tree_expr_control.cpp
// `'a:` then a loop or a block: its kind node.
Status parse_labeled(Cursor& c, TreeBuilder& b);
// `{ ... }`, an ExprBlock into the open node `n`, closed after it.
Status parse_block_expr(Cursor& c, TreeBuilder& b, NodeId n);
// Forms that begin with a keyword: their kind node.
Status parse_keyword_expr(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done);

}  // namespace kl::syn::tree_expr

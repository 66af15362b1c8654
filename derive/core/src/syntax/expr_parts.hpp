#pragma once
// What the parts of the expression parser share: binding strengths, the
// operator spellings, node-building helpers, and the parse functions one
// part calls in another. The parts: operators and the entry points
// (expr.cpp), prefix and postfix operators (expr_unary.cpp), operands
// (expr_primary.cpp), and the forms that begin with a keyword
// (expr_control.cpp). The recursion passes through `parse_assoc`,
// `parse_primary` and `parse_pat_no_top_alt` (pat.cpp); a depth check at
// their entry bounds it. Prefix and postfix operators and chains of
// left-associative operators deepen the tree in loops, through `wrap`.
//
// An expression is an Expr node holding its outer attributes and one node
// of its kind. The parse functions of operands append the kind node alone;
// their callers put it in its Expr.
#include <cstdint>
#include <string_view>

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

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

// starts.cpp
// The operator spelled at `c`, longest first; null if none.
const OpSpelling* operator_at(const Cursor& c);
// `async` and `try` beginning a block or a closure rather than naming a path.
bool peek_contextual_form(const Cursor& c);

inline ExprCtx without_let(ExprCtx ctx) {
  ctx.allow_let = false;
  return ctx;
}

// expr.cpp: the node-building helpers every part calls, out of line.
// An operand may follow (the value of `return`, the end of a range); in a
// scrutinee a `{` opens the body instead.
bool peek_operand(const Cursor& c, ExprCtx ctx);
// `op` when it is the whole operator at `c` (`=` not `==`), marked.
bool eat_exact(Cursor& c, TreeBuilder& b, std::string_view op);
[[nodiscard]] Parsed expect_exact(Cursor& c, TreeBuilder& b, std::string_view op);
// Outer attributes, an Attribute node each; none without a `#`.
[[nodiscard]] Parsed parse_attrs(Cursor& c, TreeBuilder& b);
// The kind node `k`, closed at `c`, becomes the operand of a new node of
// kind `outer` in its place: `k` is then `outer`, holding an Expr around
// what `k` was, and is closed again after the new node's own parts.
void wrap(TreeBuilder& b, NodeId k, NodeKind outer, const Cursor& c);

// expr.cpp
// An expression, an Expr node, whose operators all bind at least as tightly
// as `min`.
[[nodiscard]] Parsed parse_assoc(Cursor& c, TreeBuilder& b, ExprCtx ctx, Prec min);
// Binary operators, casts and ranges after the Expr `lhs`, the builder's
// last subtree, which they wrap in place.
[[nodiscard]] Parsed parse_assoc_rest(Cursor& c, TreeBuilder& b, ExprCtx ctx, Prec min, NodeId lhs, Nesting& level);

// expr_unary.cpp
// Prefix operators, then the operand with its postfix operators, as one
// Expr. `done` reports an operand that took the rest of the expression (a
// closure, `return`, `break`, `yield`).
[[nodiscard]] Parsed parse_unary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done, Nesting& level);
// `?`, `.`, calls and indexing after the kind node `k`, closed at `c`.
[[nodiscard]] Parsed parse_postfix(Cursor& c, TreeBuilder& b, NodeId k, bool block_like, Nesting& level);

// expr_primary.cpp
// One operand without prefix or postfix operators: its kind node.
[[nodiscard]] Parsed parse_primary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done);
// A closure, at `|`, `||`, `async` or `move`: its kind node.
[[nodiscard]] Parsed parse_closure(Cursor& c, TreeBuilder& b, ExprCtx ctx);
// Comma-separated expressions filling `in`; `count` of them, `trailing`
// when a comma ends the list.
[[nodiscard]] Parsed parse_list(Cursor in, TreeBuilder& b, std::size_t& count, bool& trailing);

// expr_control.cpp
// `'a:` then a loop or a block: its kind node.
[[nodiscard]] Parsed parse_labeled(Cursor& c, TreeBuilder& b);
// `{ ... }`, an ExprBlock into the open node `n`, closed after it.
[[nodiscard]] Parsed parse_block_expr(Cursor& c, TreeBuilder& b, NodeId n);
// Forms that begin with a keyword: their kind node.
[[nodiscard]] Parsed parse_keyword_expr(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done);

}  // namespace kl::syn::expr_parts

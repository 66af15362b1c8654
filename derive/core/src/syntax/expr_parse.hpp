#pragma once
// Parsing helpers shared by the parsers of expressions, patterns and
// statements. The recursion of all three passes through `parse_assoc`
// (expr.cpp), `parse_primary` (expr_primary.cpp) and `parse_pat_no_top_alt`
// (pat.cpp); a depth check at their entry bounds it. Prefix and postfix
// operators and chains of left-associative operators deepen the tree in
// loops, through `wrap` (expr_parts.hpp) and `apply_prefixes`
// (expr_unary.cpp).
#include <optional>
#include <string_view>
#include <vector>

#include "syntax/all.hpp"
#include "syntax/cursor.hpp"
#include "syntax/parse.hpp"
#include "syntax/result.hpp"

namespace kl::syn {

// Where an expression stands.
struct ExprCtx {
  bool no_struct = false;  // scrutinee of `if`/`while`/`match`/`for`: `S {` opens the body
  bool allow_let = false;  // condition of `if`/`while`, match guard: `let` chains
};

// expr.cpp
// The whole operator spelled at `c`, longest first: `at_op(c, "=")` fails
// on `==` and `=>`, `at_op(c, ".")` on `..`.
bool at_op(const Cursor& c, std::string_view op);
Opt<Op> eat_exact_op(Cursor& c, std::string_view op);
Result<Op> expect_exact_op(Cursor& c, std::string_view op);
// Tokens that can begin an expression.
bool peek_expr_start(const Cursor& c);
Result<Expr> parse_expr_ctx(Cursor& c, ExprCtx ctx);
// The same on the heap: callers on the recursion path keep small frames.
Result<Box<Expr>> parse_expr_boxed(Cursor& c, ExprCtx ctx);
// An expression in statement position or as a match arm's body: one that
// begins block-like (`if`, `match`, loops, blocks) ends after its braces
// unless `.` or `?` follows; `block_like` then tells that it needs no `;`.
Result<Expr> parse_stmt_expr(Cursor& c, bool& block_like);
// Comma-separated expressions filling a group, a trailing comma allowed.
Result<Punctuated<Expr>> parse_expr_list(Cursor in);

// expr_primary.cpp
// A macro call after its path, at the `!`: the `!` and one delimited group.
Result<Macro> parse_macro_call(Cursor& c, Path path);

// pat.cpp
// A pattern without a top-level `|` (closure parameters).
Result<Pat> parse_pat_no_top_alt(Cursor& c);
Result<Box<Pat>> parse_pat_no_top_alt_boxed(Cursor& c);
Result<Box<Pat>> parse_pat_boxed(Cursor& c);

// stmt.cpp
Result<List<Stmt>> parse_stmts(Cursor in);

}  // namespace kl::syn

#pragma once
// Parser entry points that build the flat tree, one group per node family
// (each in its family's tree_*.cpp). Each reads at `c`, appends the records
// of what it parsed to `b` (its own node first) and advances `c` past it.
// On failure it returns false and leaves the one error in the builder;
// `c` and the records appended since the call are then unspecified. The
// derive input's entry and the four parses the tools call by their
// `parse_` names return a Status instead, the error taken from the builder
// (`read_path` is `parse_path` for the parsers). The token tests, which
// build nothing, come first.
#include <string_view>

#include "syntax/cursor.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"

namespace kl::syn {

enum class PathStyle {
  Type,  // `Vec<T>`, `Fn(A) -> B`, turbofish allowed too
  Expr,  // arguments only after `::` (turbofish)
  Mod,   // no arguments; segments may be keywords (attribute paths)
};

// Where an expression stands.
struct ExprCtx {
  bool no_struct = false;  // scrutinee of `if`/`while`/`match`/`for`: `S {` opens the body
  bool allow_let = false;  // condition of `if`/`while`, match guard: `let` chains
};

// starts.cpp: where a part may start.
// An identifier that may name a path segment in this style: any identifier
// in mod style, else a non-keyword one or `self`, `Self`, `super`, `crate`.
bool peek_segment_ident(const Cursor& c, PathStyle style);
bool peek_path_start(const Cursor& c, PathStyle style);
bool peek_type_start(const Cursor& c);
bool peek_bound_start(const Cursor& c);
bool peek_expr_start(const Cursor& c);
// The whole operator spelled at `c`, longest first: `at_op(c, "=")` fails
// on `==` and `=>`, `at_op(c, ".")` on `..`.
bool at_op(const Cursor& c, std::string_view op);
// One-character operators, unmarked: advance when `op` is the whole
// operator at `c`.
bool eat_exact_op(Cursor& c, std::string_view op);
[[nodiscard]] Parsed expect_exact_op(Cursor& c, TreeBuilder& b, std::string_view op);
// The keywords that begin a function pointer type.
bool is_bare_fn_start(const tok::Ident& id);

// path.cpp
[[nodiscard]] Parsed read_path(Cursor& c, TreeBuilder& b, PathStyle style);
Status parse_path(Cursor& c, TreeBuilder& b, PathStyle style);
// Further `::`-separated segments for the Path `path`, the builder's last
// node and subtree, which is closed again after them.
[[nodiscard]] Parsed parse_path_rest(Cursor& c, TreeBuilder& b, PathStyle style, NodeId path);
[[nodiscard]] Parsed parse_angle_bracketed_args(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_qself(Cursor& c, TreeBuilder& b);

// ty.cpp
[[nodiscard]] Parsed parse_type(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_type_no_plus(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_return_type(Cursor& c, TreeBuilder& b);
// After a path in type position, whose records (a QSelf, if any, then the
// Path) start at `start` and end the builder: a Type around them (a
// TypeMacro, a bare TypeTraitObject or the TypePath).
[[nodiscard]] Parsed finish_path_type(Cursor& c, TreeBuilder& b, NodeId start, bool allow_plus);

// generics.cpp
// A Generics node, empty when no `<` follows.
[[nodiscard]] Parsed parse_generics(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_generic_param(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_type_param(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_type_param_bound(Cursor& c, TreeBuilder& b);
// `A + B + 'a`: a TypeParamBound node each.
[[nodiscard]] Parsed parse_bounds(Cursor& c, TreeBuilder& b);
// `+ Bound` repeated, a TypeParamBound node each; a trailing `+` is kept.
[[nodiscard]] Parsed parse_more_bounds(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_bound_lifetimes(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_where_clause(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_where_predicate(Cursor& c, TreeBuilder& b);

// attr.cpp: an Attribute node each.
[[nodiscard]] Parsed read_outer_attrs(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed read_inner_attrs(Cursor& c, TreeBuilder& b);
Status parse_outer_attrs(Cursor& c, TreeBuilder& b);
Status parse_inner_attrs(Cursor& c, TreeBuilder& b);

// visibility.cpp
[[nodiscard]] Parsed read_visibility(Cursor& c, TreeBuilder& b);
Status parse_visibility(Cursor& c, TreeBuilder& b);

// tree_expr*.cpp
[[nodiscard]] Parsed parse_expr(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_const_arg(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_expr_ctx(Cursor& c, TreeBuilder& b, ExprCtx ctx);
[[nodiscard]] Parsed parse_stmt_expr(Cursor& c, TreeBuilder& b, bool& block_like);
// Comma-separated expressions filling a group, a trailing comma allowed:
// an Expr node each.
[[nodiscard]] Parsed parse_expr_list(Cursor in, TreeBuilder& b);
// A macro call at its `!`, after its Path, which starts at `path` and ends
// the builder: a Macro node around it.
[[nodiscard]] Parsed parse_macro_call(Cursor& c, TreeBuilder& b, NodeId path);

// pat.cpp
[[nodiscard]] Parsed parse_pat(Cursor& c, TreeBuilder& b);
[[nodiscard]] Parsed parse_pat_no_top_alt(Cursor& c, TreeBuilder& b);

// stmt.cpp
[[nodiscard]] Parsed parse_block(Cursor& c, TreeBuilder& b);
// Statements filling a group: a Stmt node each.
[[nodiscard]] Parsed parse_stmts(Cursor in, TreeBuilder& b);

// item.cpp: the whole buffer as one struct, enum or union, a
// DeriveItem node.
Status parse_derive_input(Cursor c, TreeBuilder& b);

}  // namespace kl::syn

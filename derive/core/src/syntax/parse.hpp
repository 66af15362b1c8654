#pragma once
// Parser entry points, one group per node family (each implemented in its
// family's file). Every function reads at `c` and, on success, advances `c`
// past what it parsed; on failure it returns the one error and `c` is
// unspecified.
#include <vector>

#include "syntax/all.hpp"
#include "syntax/cursor.hpp"
#include "syntax/result.hpp"

namespace kl::syn {

// path.cpp
enum class PathStyle {
  Type,  // `Vec<T>`, `Fn(A) -> B`, turbofish allowed too
  Expr,  // arguments only after `::` (turbofish)
  Mod,   // no arguments; segments may be keywords (attribute paths)
};
Result<Path> parse_path(Cursor& c, PathStyle style);
Result<AngleBracketedArgs> parse_angle_bracketed_args(Cursor& c);
// `<T as Trait>::rest` (starting at `<`), for types and expressions alike.
Result<QSelf> parse_qself(Cursor& c);

// ty.cpp
Result<Type> parse_type(Cursor& c);          // `dyn A + B` and bare `A + B` allowed
Result<Type> parse_type_no_plus(Cursor& c);  // after `&`, `*`, `->`, `as`
Result<ReturnType> parse_return_type(Cursor& c);

// generics.cpp
Result<Generics> parse_generics(Cursor& c);  // empty when no `<` follows
// The same into the empty `out`.
Status parse_generics_into(Cursor& c, Generics& out);
Result<GenericParam> parse_generic_param(Cursor& c);
Result<TypeParam> parse_type_param(Cursor& c);
Result<TypeParamBound> parse_type_param_bound(Cursor& c);
Result<Punctuated<TypeParamBound>> parse_bounds(Cursor& c);  // `A + B + 'a`
Result<BoundLifetimes> parse_bound_lifetimes(Cursor& c);
Result<WhereClause> parse_where_clause(Cursor& c);
Result<WherePredicate> parse_where_predicate(Cursor& c);

// attr.cpp
Result<List<Attribute>> parse_outer_attr_list(Cursor& c);
// The same appended to a node's list.
Status parse_outer_attrs_into(Cursor& c, List<Attribute>& out);
Result<List<Attribute>> parse_inner_attr_list(Cursor& c);

// visibility.cpp
Result<Visibility> parse_visibility(Cursor& c);
// The same into a node's field.
Status parse_visibility_into(Cursor& c, Visibility& out);

// expr.cpp
Result<Expr> parse_expr(Cursor& c);
// A const generic argument or const parameter default: a literal, `-lit`, a
// block, or a path.
Result<Expr> parse_const_arg(Cursor& c);
// pat.cpp: a pattern, alternatives `a | b` and a leading `|` included.
Result<Pat> parse_pat(Cursor& c);
// stmt.cpp: `{ statements }`.
Result<Block> parse_block(Cursor& c);

// item.cpp
// The whole stream as one struct, enum or union.
Result<DeriveItem> parse_derive_input(const tok::TokenStream& input);

}  // namespace kl::syn

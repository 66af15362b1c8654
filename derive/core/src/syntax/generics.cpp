#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholders; the generics parser replaces them.
Result<Generics> parse_generics(Cursor&) { return Generics{}; }
Result<GenericParam> parse_generic_param(Cursor& c) { return expected_error(c, {"generic parameter"}); }
Result<TypeParam> parse_type_param(Cursor& c) { return expected_error(c, {"identifier"}); }
Result<TypeParamBound> parse_type_param_bound(Cursor& c) { return expected_error(c, {"bound"}); }
Result<Punctuated<TypeParamBound>> parse_bounds(Cursor& c) { return expected_error(c, {"bound"}); }
Result<BoundLifetimes> parse_bound_lifetimes(Cursor& c) { return expected_error(c, {"`for`"}); }
Result<WhereClause> parse_where_clause(Cursor& c) { return expected_error(c, {"`where`"}); }
Result<WherePredicate> parse_where_predicate(Cursor& c) { return expected_error(c, {"type"}); }

}  // namespace kl::syn

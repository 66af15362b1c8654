// Not built yet: every entry fails.
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"

namespace kl::syn {

Status parse_generics(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_generic_param(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_type_param(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_type_param_bound(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_bounds(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_more_bounds(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_bound_lifetimes(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_where_clause(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_where_predicate(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

}  // namespace kl::syn

// Not built yet: every entry fails.
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"

namespace kl::syn {

Status parse_expr(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_const_arg(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_expr_ctx(Cursor& c, TreeBuilder&, ExprCtx) {
  return unexpected_error(c);
}

Status parse_stmt_expr(Cursor& c, TreeBuilder&, bool&) {
  return unexpected_error(c);
}

Status parse_expr_list(Cursor c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_macro_call(Cursor& c, TreeBuilder&, NodeId) {
  return unexpected_error(c);
}

}  // namespace kl::syn

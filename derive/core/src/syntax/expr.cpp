#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholders; the expression parser replaces them.
Result<Expr> parse_expr(Cursor& c) {
  if (auto lit = c.literal()) {
    c = lit->next;
    return Expr{ExprLit{*lit->literal}};
  }
  return expected_error(c, {"expression"});
}
Result<Expr> parse_const_arg(Cursor& c) { return parse_expr(c); }

}  // namespace kl::syn

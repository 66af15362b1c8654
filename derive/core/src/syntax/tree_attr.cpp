// Not built yet: every entry fails.
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"

namespace kl::syn {

Status parse_outer_attrs(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_inner_attrs(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

}  // namespace kl::syn

// Not built yet: every entry fails.
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"

namespace kl::syn {

Status parse_path(Cursor& c, TreeBuilder&, PathStyle) {
  return unexpected_error(c);
}

Status parse_path_rest(Cursor& c, TreeBuilder&, PathStyle, NodeId) {
  return unexpected_error(c);
}

Status parse_angle_bracketed_args(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_qself(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

}  // namespace kl::syn

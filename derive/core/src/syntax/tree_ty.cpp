// Not built yet: every entry fails.
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"

namespace kl::syn {

Status parse_type(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_type_no_plus(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_return_type(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status finish_path_type(Cursor& c, TreeBuilder&, NodeId, bool) {
  return unexpected_error(c);
}

}  // namespace kl::syn

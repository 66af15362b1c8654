// Not built yet: every entry fails.
#include "syntax/lookahead.hpp"
#include "syntax/tree_parse.hpp"

namespace kl::syn {

Status parse_pat(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

Status parse_pat_no_top_alt(Cursor& c, TreeBuilder&) {
  return unexpected_error(c);
}

}  // namespace kl::syn

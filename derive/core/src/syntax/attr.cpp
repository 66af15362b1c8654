#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholders; the attribute parser replaces them.
Result<std::vector<Attribute>> parse_outer_attrs(Cursor&) { return std::vector<Attribute>{}; }
Result<std::vector<Attribute>> parse_inner_attrs(Cursor&) { return std::vector<Attribute>{}; }

}  // namespace kl::syn

#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholder; the visibility parser replaces it.
Result<Visibility> parse_visibility(Cursor&) { return Visibility{}; }

}  // namespace kl::syn

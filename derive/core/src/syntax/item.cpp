#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholder; the derive-input parser replaces it.
Result<DeriveItem> parse_derive_input(const tok::TokenStream& input) {
  TokenBuffer buf(input);
  return expected_error(buf.begin(), {"`struct`", "`enum`", "`union`"});
}

}  // namespace kl::syn

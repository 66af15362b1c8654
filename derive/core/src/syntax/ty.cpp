#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholders; the type parser replaces them.
Result<Type> parse_type(Cursor& c) { return expected_error(c, {"type"}); }
Result<Type> parse_type_no_plus(Cursor& c) { return expected_error(c, {"type"}); }
Result<ReturnType> parse_return_type(Cursor&) { return ReturnType{}; }

}  // namespace kl::syn

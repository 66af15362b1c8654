#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {

// Placeholders; the path parser replaces them.
Result<Path> parse_path(Cursor& c, PathStyle) { return expected_error(c, {"path"}); }
Result<AngleBracketedArgs> parse_angle_bracketed_args(Cursor& c) { return expected_error(c, {"`<`"}); }
Result<QSelf> parse_qself(Cursor& c) { return expected_error(c, {"`<`"}); }

}  // namespace kl::syn

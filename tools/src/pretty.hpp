#pragma once
// The default output: generated code as readable Rust, with line breaks and
// indentation. Bodies of items, functions, matches and blocks go on lines of
// their own, one statement or match arm per line, and a where clause puts
// one predicate on each line; a struct expression, pattern or parenthesised
// list too long for its line gets one element per line. The text lexes back
// to the same trees.
#include <string>

#include "tokens/token.hpp"

namespace kl::expand {

std::string pretty_print(const tok::TokenStream& stream);

}  // namespace kl::expand

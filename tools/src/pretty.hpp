#pragma once
// The default output: generated code as readable Rust, with line breaks and
// indentation. Bodies of items, functions, matches and blocks go on lines of
// their own, one statement or match arm per line, and a where clause puts
// one predicate on each line; everything else stays on the line it starts.
// The text lexes back to the same trees.
#include <string>

#include "tokens/token.hpp"

namespace kl::expand {

std::string pretty_print(const tok::TokenStream& stream);

}  // namespace kl::expand

#pragma once
// `--raw`: a stream on one line, spaced as the compiler displays a token
// stream made by a macro.
#include <string>

#include "tokens/token.hpp"

namespace kl::expand {

std::string display_tokens(const tok::TokenStream& stream);

}  // namespace kl::expand

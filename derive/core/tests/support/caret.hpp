#pragma once
// Showing where a span lies in one-line source text.
#include <string>

#include "syntax/lexer.hpp"
#include "tokens/span.hpp"

namespace kl::test {

// Spaces up to the span's first column and one `^` per column it covers
// (`"       ^^"`), or the empty text for the call-site span. For spans of
// tokens lexed from a single line.
std::string caret_line(const syn::Lexed& lexed, tok::Span span);

}  // namespace kl::test

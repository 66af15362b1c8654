#pragma once
// Test helpers: Rust source text to tokens, and tokens to canonical text.
#include <string>
#include <string_view>

#include "syntax/lexer.hpp"
#include "tokens/token.hpp"

namespace kl::test {

// Lexes `source`; a lexing error fails the calling test.
syn::Lexed lex_text(std::string_view source);
tok::TokenStream tokens(std::string_view source);

// As `lex_text`, with `$( ... )` standing for an invisible group, the way a
// macro hands over its fragments: the group keeps the parentheses' spans.
syn::Lexed lex_with_invisible_groups(std::string_view source);
tok::TokenStream tokens_with_invisible_groups(std::string_view source);

// Trees separated by single spaces, a Joint punctuation character glued to
// what follows, groups as `(` inner `)`.
inline std::string canonical(const tok::TokenStream& s) { return s.to_string(); }

}  // namespace kl::test

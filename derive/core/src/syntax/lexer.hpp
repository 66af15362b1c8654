#pragma once
// A lexer for Rust source text, producing the tokens the compiler would hand
// a macro: Joint/Alone spacing as the compiler gives it, doc comments as
// `#[doc = "..."]` attributes, and every token with a span that indexes the
// source map.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tokens/token.hpp"

namespace kl::syn {

// Lines count from 1, columns from 0, in characters (not bytes).
struct SourceLocation {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t end_line = 0;
  std::uint32_t end_column = 0;
  std::uint32_t byte_offset = 0;  // of the start
};

struct Lexed {
  tok::TokenStream stream;
  // `Span::input(i)` of a token stands for `locations[i]`. A group has
  // three spans: the whole group, its opening and its closing delimiter.
  std::vector<SourceLocation> locations;
};

// The first fault in the text; `at` covers the offending character, escape
// or token (for an unclosed delimiter, the delimiter left open).
struct LexError {
  std::string message;
  SourceLocation at;
};

// Literals, doc comments included, get `input_ref` 0, 1, 2, ... in source
// order. A lifetime's two tokens share one span, and so do all the tokens of
// a doc comment's attribute.

std::variant<Lexed, LexError> lex(std::string_view source);

}  // namespace kl::syn

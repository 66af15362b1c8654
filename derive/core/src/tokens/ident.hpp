#pragma once
// Making identifiers, punctuation and lifetimes from text, with the host's
// validity rules; invalid text panics.
#include <array>
#include <optional>
#include <string_view>

#include "tokens/token.hpp"

namespace kl::tok {

Ident ident_new(std::string_view text, Span span);
// For tests and tools (tokens/from_text.cpp, which the derive's library does
// not link), as `is_xid_ident`.
Ident ident_new_raw(std::string_view text, Span span);
// `r#x` makes a raw identifier, any other text an ordinary one.
Ident ident_from_printed(std::string_view text, Span span);
Punct punct_new(char ch, Spacing spacing, Span span);

// A plain ASCII identifier: a letter or `_`, then letters, digits or `_`.
constexpr bool is_ascii_ident(std::string_view text) {
  const auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (text.empty() || !start(text[0])) return false;
  for (const char c : text.substr(1))
    if (!start(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}
// The characters a punctuation token can hold, by character code.
inline constexpr std::array<bool, 256> punct_chars = [] {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("!#$%&'*+,-./:;<=>?@^|~")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();
constexpr bool is_punct_char(char c) { return punct_chars[static_cast<unsigned char>(c)]; }
// `_` or an XID_Start character first, then XID_Continue characters.
// For tests and tools.
bool is_xid_ident(std::string_view text);
// Strict and reserved keywords of every edition, `Self`, `self`, `_` included:
// what the derive reads as a keyword (the words that became keywords in the
// 2018 edition are identifiers in older code, which the compiler accepted).
bool is_keyword(std::string_view text);
// The same for a token's text, read from its bytes in place.
bool is_keyword(const TokenText& text);
inline bool is_keyword(const char* text) { return is_keyword(std::string_view(text)); }

// What kind of keyword a word is, in the latest edition.
struct KeywordKind {
  bool from_2018;  // an identifier in 2015-edition code
  bool reserved;   // set aside for later use, with no meaning yet
};
// Any keyword (`async`, `await`, `dyn` and `try` included); nothing for
// another word.
std::optional<KeywordKind> keyword_kind(std::string_view text);

}  // namespace kl::tok

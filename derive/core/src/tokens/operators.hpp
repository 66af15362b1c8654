#pragma once
// The operators of the language's tokens: punctuation characters that, Joint,
// spell one operator. Longest first, so the first that matches at a position
// is the operator there (maximal munch).
#include <array>
#include <string_view>

namespace kl::tok {

inline constexpr auto operators = std::to_array<std::string_view>({
    "<<=", ">>=", "...", "..=", "::", "->", "=>", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=",
    "*=",  "/=",  "%=",  "^=",  "&=", "|=", "<<", ">>", "..", "<-", "=",  "<",  ">",  "+",  "-",
    "*",   "/",   "%",   "^",   "&",  "|",  "!",  "~",  "@",  ".",  ",",  ";",  ":",  "#",  "$",
    "?",
});

// `<-`, a token of the compiler's lexer that no expression uses: the parser
// reads `a<-b` as `a < -b`.
inline constexpr std::string_view left_arrow = "<-";

}  // namespace kl::tok

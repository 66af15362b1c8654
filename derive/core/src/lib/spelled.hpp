#pragma once
// Token sequences the generators write out in full, spelled as text:
// `impl < 'kl , 'kl_inner ,`. One loop emits them, so that a generator's
// fixed tokens are a string, not a call per token.
#include <string_view>
#include <vector>

#include "tokens/ident.hpp"
#include "tokens/token.hpp"

namespace kl {

// Pieces separated by single spaces: a plain ASCII identifier, a lifetime
// (an apostrophe and one), or punctuation characters, all Joint but the
// last (`::`, `>>`, `->`). Every token gets the call-site span. Checked
// when the core is compiled, so that emitting checks nothing.
class Spelled {
 public:
  consteval Spelled(const char* text) : text_(text) {  // NOLINT: converts
    if (!valid(text_)) throw "not spelled tokens";
  }
  constexpr std::string_view text() const { return text_; }

 private:
  static constexpr bool valid_piece(std::string_view piece) {
    if (piece.empty()) return false;
    if (piece[0] == '\'') return tok::is_ascii_ident(piece.substr(1));
    if (tok::is_ascii_ident(piece)) return true;
    for (const char c : piece)
      if (!tok::is_punct_char(c)) return false;
    return true;
  }
  static constexpr bool valid(std::string_view text) {
    for (std::size_t at = 0;;) {
      const std::size_t space = text.find(' ', at);
      if (!valid_piece(text.substr(at, space - at))) return false;
      if (space == std::string_view::npos) return true;
      at = space + 1;
    }
  }

  std::string_view text_;
};

void emit_spelled(tok::TokenStream& out, Spelled tokens);

// The identifiers, a comma between them.
void emit_names(tok::TokenStream& out, const std::vector<tok::Ident>& names);

}  // namespace kl

#include "syntax/lexer.hpp"

namespace kl::syn {

std::variant<Lexed, LexError> lex(std::string_view) {
  return LexError{"lexer not built yet", {}};
}

}  // namespace kl::syn

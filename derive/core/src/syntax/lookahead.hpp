#pragma once
// The one place that words parse failures: "expected X", "expected X or Y",
// "expected one of: X, Y, Z", the "unexpected end of input, " prefix at the
// end of a group (at its closing delimiter, or the call-site span at the
// outermost level), and "unexpected token". Call sites name alternatives.
#include <string>
#include <string_view>
#include <vector>

#include "syntax/cursor.hpp"
#include "tokens/error.hpp"

namespace kl::syn {

// How alternatives are named in messages.
std::string quoted(std::string_view token);          // "`struct`", "`;`"
std::string_view group_name(tok::Delimiter d);       // "parentheses", ...

// A failed choice at `at`, the alternatives in the order tried.
tok::Error expected_error(const Cursor& at, const std::vector<std::string>& alternatives);
// A token where none may stand ("unexpected token" at the whole tree), or at
// the end of input with nothing to name ("unexpected end of input").
tok::Error unexpected_error(const Cursor& at);

// Records what was tried at one position; `error()` names them all.
class Lookahead {
 public:
  explicit Lookahead(Cursor at) : at_(at) {}

  bool punct(std::string_view op);
  bool keyword(std::string_view kw);
  bool group(tok::Delimiter d);
  bool ident();     // a non-keyword identifier
  bool lifetime();
  bool literal();
  void note(std::string name);  // any other alternative ("type", ...)
  tok::Error error() const { return expected_error(at_, tried_); }

 private:
  Cursor at_;
  std::vector<std::string> tried_;
};

}  // namespace kl::syn

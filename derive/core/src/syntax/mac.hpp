#pragma once
// A macro invocation `path!(...)`: its tokens stay unparsed.
#include "syntax/node.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

struct Macro {
  Path path;
  Op bang;
  tok::Group tokens;  // delimited by parentheses, brackets or braces
  static void each(auto& s, auto&& f) {
    f(s.path);
    f(s.bang);
    f(s.tokens);
  }
};

}  // namespace kl::syn

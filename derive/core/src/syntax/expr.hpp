#pragma once
// Expressions.
#include <optional>
#include <variant>

#include "syntax/node.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

struct ExprLit {
  tok::Literal lit;
  static void each(auto& s, auto&& f) { f(s.lit); }
};

struct ExprPath {
  std::optional<QSelf> qself;
  Path path;
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
  }
};

struct Expr {
  std::variant<ExprLit, ExprPath> v;
  static void each(auto& s, auto&& f) {
    std::visit([&](auto& alt) { f(alt); }, s.v);
  }
};

}  // namespace kl::syn

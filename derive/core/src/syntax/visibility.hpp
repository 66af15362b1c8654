#pragma once
// Visibility: nothing, `pub`, or `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`.
#include <optional>
#include <variant>

#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

struct VisRestricted {
  tok::Ident pub_kw;
  Delim paren;
  Opt<tok::Ident> in_kw;
  Path path;
  static void each(auto& s, auto&& f) {
    f(s.pub_kw);
    f.group(s.paren, [&] {
      f(s.in_kw);
      f(s.path);
    });
  }
};

// Restricted visibility is rare and large: boxed.
KL_SUM(VisibilityKind, std::monostate, tok::Ident, Box<VisRestricted>);

struct Visibility {
  // Inherited, `pub`, or restricted.
  VisibilityKind v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

}  // namespace kl::syn

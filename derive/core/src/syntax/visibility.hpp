#pragma once
// Visibility: nothing, `pub`, or `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`; or an empty invisible group, which a macro's visibility
// fragment that matched nothing leaves in its place.
#include <optional>
#include <type_traits>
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
  Groups path_groups;  // a path fragment's (`pub(in $p)`)
  static void each(auto& s, auto&& f) {
    f(s.pub_kw);
    f.group(s.paren, [&] {
      f(s.in_kw);
      each_in_groups(s.path_groups, f, [&] { f(s.path); });
    });
  }
};

// Restricted visibility is rare and large: boxed.
KL_SUM(VisibilityKind, std::monostate, tok::Ident, Box<VisRestricted>, Delim);

struct Visibility {
  // Inherited, `pub`, restricted, or inherited written as an empty
  // invisible group (printed back as that group).
  VisibilityKind v;
  Groups groups;  // a visibility fragment's
  static void each(auto& s, auto&& f) {
    each_in_groups(s.groups, f, [&] {
      s.v.visit([&](auto& alt) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alt)>, Delim>)
          f.group(alt, [] {});
        else
          f(alt);
      });
    });
  }
};

}  // namespace kl::syn

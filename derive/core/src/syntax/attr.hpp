#pragma once
// Outer attributes `#[path]`, `#[path(tokens)]`, `#[path = value]`, and
// inner ones `#![...]` inside blocks.
#include <optional>
#include <variant>

#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

// `path = value`
struct MetaNameValue {
  Op eq;
  Box<Expr> value;
  static void each(auto& s, auto&& f) {
    f(s.eq);
    f(s.value);
  }
};

KL_SUM(AttrMeta, std::monostate, tok::Group, MetaNameValue);

struct Attribute {
  Op pound;
  Opt<Op> bang;  // inner attributes only
  Delim bracket;
  Path path;  // segments may be keywords (`unsafe`)
  // Path form, a delimited token list (kept unparsed), or name-value.
  AttrMeta meta;
  Groups groups;  // a meta fragment's (`#[$m]`), around the path and meta

  const tok::Group* list() const { return get_if<tok::Group>(&meta); }
  static void each(auto& s, auto&& f) {
    f(s.pound);
    f(s.bang);
    f.group(s.bracket, [&] {
      each_in_groups(s.groups, f, [&] {
        f(s.path);
        s.meta.visit([&](auto& alt) { f(alt); });
      });
    });
  }
};

}  // namespace kl::syn

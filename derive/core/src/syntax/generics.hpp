#pragma once
// Generic parameters, bounds, binders and where clauses.
#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

// `for<'a, 'b: 'a>`
struct BoundLifetimes {
  tok::Ident for_kw;
  Op lt;
  // Typed as general parameters, though the parser puts only lifetimes here.
  Punctuated<GenericParam> lifetimes;
  Op gt;
  static void each(auto& s, auto&& f) {
    f(s.for_kw);
    f(s.lt);
    f(s.lifetimes);
    f(s.gt);
  }
};

// `?`, `~const`, `const`, `async` before a trait bound.
struct BoundModifier {
  Opt<Op> tilde;          // `~` of `~const`
  Opt<tok::Ident> kw;     // `const` or `async`
  Opt<Op> question;       // `?`
  static void each(auto& s, auto&& f) {
    f(s.tilde);
    f(s.kw);
    f(s.question);
  }
};

// `for<'a> ?Trait<Args>`, possibly parenthesised: `(?Sized)`.
struct TraitBound {
  Opt<Delim> paren;
  Opt<BoundLifetimes> lifetimes;
  BoundModifier modifier;
  Path path;
  Groups groups;  // a bound fragment's, around the parentheses
  static void each(auto& s, auto&& f) {
    auto body = [&] {
      f(s.lifetimes);
      f(s.modifier);
      f(s.path);
    };
    each_in_groups(s.groups, f, [&] {
      if (s.paren)
        f.group(*s.paren, body);
      else
        body();
    });
  }
  bool is_maybe_sized() const {
    const tok::Ident* id = path.single_ident();
    return modifier.question && !modifier.kw && id && id->is("Sized");
  }
};

// `use<'a, T>`
struct PreciseCapture {
  tok::Ident use_kw;
  Op lt;
  Punctuated<GenericArgument> params;
  Op gt;
  static void each(auto& s, auto&& f) {
    f(s.use_kw);
    f(s.lt);
    f(s.params);
    f(s.gt);
  }
};

KL_SUM(TypeParamBoundKind, TraitBound, Lifetime, PreciseCapture);

struct TypeParamBound {
  TypeParamBoundKind v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

// Unlike `TypeParam`, this passes on a colon that has no bounds after it, so `'a:` keeps its
// colon.
struct LifetimeParam {
  List<Attribute> attrs;
  Lifetime lifetime;
  Opt<Op> colon;
  Punctuated<Lifetime> bounds;  // separated by `+`
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.lifetime);
    f(s.colon);
    f(s.bounds);
  }
};

struct TypeParam {
  List<Attribute> attrs;
  tok::Ident ident;
  Opt<Op> colon;
  Punctuated<TypeParamBound> bounds;  // separated by `+`
  Opt<Op> eq;
  Box<Type> default_type;
  // Prints `:` only when there are bounds; a `:` the input did not hold
  // carries the call-site span.
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.ident);
    // `T:` therefore comes out as `T`. The conditional yields a temporary, so `f` gets a copy of
    // the operator and changes to it do not reach the node.
    if (!s.bounds.empty()) {
      f(s.colon ? *s.colon : Op::made(":"));
      f(s.bounds);
    }
    if (s.default_type) {
      f(s.eq ? *s.eq : Op::made("="));
      f(s.default_type);
    }
  }
};

struct ConstParam {
  List<Attribute> attrs;
  tok::Ident const_kw;
  tok::Ident ident;
  Op colon;
  Box<Type> ty;
  Opt<Op> eq;
  // Null when there is no default; `eq` is then ignored, and when it is missing beside a value, an
  // `=` is made.
  Box<Expr> default_value;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.const_kw);
    f(s.ident);
    f(s.colon);
    f(s.ty);
    if (s.default_value) {
      f(s.eq ? *s.eq : Op::made("="));
      f(s.default_value);
    }
  }
};

KL_SUM(GenericParamKind, LifetimeParam, TypeParam, ConstParam);

struct GenericParam {
  GenericParamKind v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

// `<'a, T: Bound, const N: usize>`; absent when `lt` is.
struct Generics {
  Opt<Op> lt;
  Punctuated<GenericParam> params;
  Opt<Op> gt;
  static void each(auto& s, auto&& f) {
    // `lt` alone decides whether anything is visited. Code that adds parameters to an absent list
    // must set `lt` as well, or they are silently left out; a missing `gt` is made up.
    if (s.lt) {
      f(*s.lt);
      f(s.params);
      f(s.gt ? *s.gt : Op::made(">"));
    }
  }
};

// `for<'a> Type: Bound + Bound`
struct PredicateType {
  Opt<BoundLifetimes> lifetimes;
  Box<Type> bounded_ty;
  Op colon;
  Punctuated<TypeParamBound> bounds;
  static void each(auto& s, auto&& f) {
    f(s.lifetimes);
    f(s.bounded_ty);
    f(s.colon);
    f(s.bounds);
  }
};

// `'a: 'b + 'c`
struct PredicateLifetime {
  Lifetime lifetime;
  Op colon;
  Punctuated<Lifetime> bounds;
  static void each(auto& s, auto&& f) {
    f(s.lifetime);
    f(s.colon);
    f(s.bounds);
  }
};

KL_SUM(WherePredicateKind, PredicateType, PredicateLifetime);

struct WherePredicate {
  WherePredicateKind v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

// The keyword is visited even when `predicates` is empty, so a bare `where` survives.
struct WhereClause {
  tok::Ident where_kw;
  Punctuated<WherePredicate> predicates;
  static void each(auto& s, auto&& f) {
    f(s.where_kw);
    f(s.predicates);
  }
};

}  // namespace kl::syn

#pragma once
// Paths: segments with angle-bracketed or parenthesised arguments, and the
// qualified-self part of `<T as Trait>::Name`.
#include <optional>
#include <variant>

#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/nodes.hpp"

namespace kl::syn {

// `Name<Args> = Type`, `Name = Type`
struct AssocType {
  tok::Ident ident;
  Box<AngleBracketedArgs> generics;  // may be empty
  Op eq;
  Box<Type> ty;
  static void each(auto& s, auto&& f);
};

// `Name = CONST`
struct AssocConst {
  tok::Ident ident;
  Box<AngleBracketedArgs> generics;
  Op eq;
  Box<Expr> value;
  static void each(auto& s, auto&& f);
};

// `Name: Bound + Bound`
struct Constraint {
  tok::Ident ident;
  Box<AngleBracketedArgs> generics;
  Op colon;
  Punctuated<TypeParamBound> bounds;
  static void each(auto& s, auto&& f);
};

// A const argument: a literal, a block, or `-lit`.
struct ConstArg {
  Box<Expr> expr;
  static void each(auto& s, auto&& f) { f(s.expr); }
};

KL_SUM(GenericArgumentKind, Lifetime, Box<Type>, ConstArg, AssocType, AssocConst, Constraint);

struct GenericArgument {
  GenericArgumentKind v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

// Most argument lists have one argument: held in place.
template <>
struct last_in_place<GenericArgument> : std::true_type {};

// `::<A, B>` or `<A, B>`
struct AngleBracketedArgs {
  Opt<Op> colon2;  // turbofish
  Op lt;
  Punctuated<GenericArgument> args;
  Op gt;
  static void each(auto& s, auto&& f) {
    f(s.colon2);
    f(s.lt);
    f(s.args);
    f(s.gt);
  }
};

struct ReturnType {
  Opt<Op> arrow;  // absent: `()`
  Box<Type> ty;
  static void each(auto& s, auto&& f) {
    if (s.arrow) {
      f(*s.arrow);
      f(s.ty);
    }
  }
};

// `(A, B) -> C`
struct ParenthesizedArgs {
  Delim paren;
  Punctuated<Type> inputs;
  ReturnType output;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.inputs); });
    f(s.output);
  }
};

// Boxed: most segments have no arguments.
KL_SUM(PathArguments, std::monostate, Box<AngleBracketedArgs>, Box<ParenthesizedArgs>);

struct PathSegment {
  tok::Ident ident;
  PathArguments args;
  bool has_args() const { return args.index() != 0; }
  static void each(auto& s, auto&& f) {
    f(s.ident);
    s.args.visit([&](auto& alt) { f(alt); });
  }
};

// A path's last segment is held in place: most paths have one segment.
template <>
struct last_in_place<PathSegment> : std::true_type {};

struct Path {
  Opt<Op> leading_colon;
  Punctuated<PathSegment> segments;  // separated by `::`

  // One segment, no leading `::`, no arguments.
  const tok::Ident* single_ident() const {
    if (leading_colon || segments.size() != 1) return nullptr;
    const PathSegment& seg = segments.last ? *segments.last : segments.pairs[0].value;
    return seg.has_args() ? nullptr : &seg.ident;
  }
  static void each(auto& s, auto&& f) {
    f(s.leading_colon);
    f(s.segments);
  }
};

// `<Type as Trait>` before the rest of a qualified path. `rest` then starts
// with its leading `::`.
struct QSelf {
  Op lt;
  Box<Type> ty;
  Opt<tok::Ident> as_kw;
  Opt<Path> trait_path;  // present with `as`
  Groups trait_groups;   // a path fragment's, around `trait_path`
  Op gt;
  static void each(auto& s, auto&& f) {
    f(s.lt);
    f(s.ty);
    f(s.as_kw);
    each_in_groups(s.trait_groups, f, [&] { f(s.trait_path); });
    f(s.gt);
  }
};

inline void AssocType::each(auto& s, auto&& f) {
  f(s.ident);
  f(s.generics);
  f(s.eq);
  f(s.ty);
}
inline void AssocConst::each(auto& s, auto&& f) {
  f(s.ident);
  f(s.generics);
  f(s.eq);
  f(s.value);
}
inline void Constraint::each(auto& s, auto&& f) {
  f(s.ident);
  f(s.generics);
  f(s.colon);
  f(s.bounds);
}

}  // namespace kl::syn

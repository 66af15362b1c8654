#pragma once
// Patterns, and the member names (`a`, `0`) shared with field expressions.
#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/mac.hpp"
#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/path.hpp"

namespace kl::syn {

// A named field or a tuple index (an unsuffixed integer literal).
struct Member {
  Sum<tok::Ident, tok::Literal> v;
  static void each(auto& s, auto&& f) {
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

struct PatWild {
  tok::Ident underscore;
  static void each(auto& s, auto&& f) { f(s.underscore); }
};

// `ref mut name @ sub`
struct PatIdent {
  Opt<tok::Ident> ref_kw;
  Opt<tok::Ident> mut_kw;
  tok::Ident ident;
  Opt<Op> at;
  Box<Pat> sub;
  static void each(auto& s, auto&& f) {
    f(s.ref_kw);
    f(s.mut_kw);
    f(s.ident);
    f(s.at);
    f(s.sub);
  }
};

// A literal, `true`/`false`, or a negated literal: `-1`.
struct PatLit {
  Opt<Op> minus;
  Sum<tok::Literal, tok::Ident> lit;  // the identifier: `true` or `false`
  static void each(auto& s, auto&& f) {
    f(s.minus);
    s.lit.visit([&](auto& alt) { f(alt); });
  }
};

// `a..=b`, `a..b`, `a..`, `..=b`; the ends are literals or paths.
struct PatRange {
  Box<Pat> start;
  Op limits;
  Box<Pat> end;
  static void each(auto& s, auto&& f) {
    f(s.start);
    f(s.limits);
    f(s.end);
  }
};

struct PatPath {
  Box<QSelf> qself;  // `<T as Trait>` before `::rest`
  Path path;
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
  }
};

// `S(a, ..)`
struct PatTupleStruct {
  Box<QSelf> qself;  // `<T as Trait>` before `::rest`
  Path path;
  Delim paren;
  Punctuated<Pat> elems;
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
    f.group(s.paren, [&] { f(s.elems); });
  }
};

// `b: p`, or the shorthand `ref mut b` (no member, no colon).
struct FieldPat {
  List<Attribute> attrs;
  Opt<Member> member;
  Opt<Op> colon;
  Box<Pat> pat;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.member);
    f(s.colon);
    f(s.pat);
  }
};

// `S { a, b: p, .. }`
struct PatStruct {
  Box<QSelf> qself;  // `<T as Trait>` before `::rest`
  Path path;
  Delim brace;
  Punctuated<FieldPat> fields;
  List<Attribute> rest_attrs;
  Opt<Op> rest;  // `..`
  static void each(auto& s, auto&& f) {
    f(s.qself);
    f(s.path);
    f.group(s.brace, [&] {
      f(s.fields);
      f(s.rest_attrs);
      f(s.rest);
    });
  }
};

struct PatTuple {
  Delim paren;
  Punctuated<Pat> elems;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.elems); });
  }
};

struct PatSlice {
  Delim bracket;
  Punctuated<Pat> elems;
  static void each(auto& s, auto&& f) {
    f.group(s.bracket, [&] { f(s.elems); });
  }
};

// `&p`, `&mut p`
struct PatReference {
  Op amp;
  Opt<tok::Ident> mut_kw;
  Box<Pat> pat;
  static void each(auto& s, auto&& f) {
    f(s.amp);
    f(s.mut_kw);
    f(s.pat);
  }
};

// `| a | b`: a leading `|` or two or more cases.
struct PatOr {
  Opt<Op> leading_vert;
  Punctuated<Pat> cases;  // separated by `|`
  static void each(auto& s, auto&& f) {
    f(s.leading_vert);
    f(s.cases);
  }
};

// `..` in a tuple, tuple-struct or slice pattern.
struct PatRest {
  Op dots;
  static void each(auto& s, auto&& f) { f(s.dots); }
};

struct PatMacro {
  Macro mac;
  static void each(auto& s, auto&& f) { f(s.mac); }
};

struct PatParen {
  Delim paren;
  Box<Pat> pat;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.pat); });
  }
};

KL_SUM(PatKind, PatWild, PatIdent, PatLit, PatRange, PatPath, PatTupleStruct, PatStruct, PatTuple, PatSlice, PatReference, PatOr, PatRest, PatMacro, PatParen);

struct Pat {
  PatKind v;
  Groups groups;  // a pattern fragment's
  static void each(auto& s, auto&& f) {
    each_in_groups(s.groups, f, [&] { s.v.visit([&](auto& alt) { f(alt); }); });
  }
};

}  // namespace kl::syn

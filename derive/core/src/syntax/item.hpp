#pragma once
// The derive input: one struct, enum or union with its outer attributes.
#include <optional>
#include <variant>

#include "syntax/attr.hpp"
#include "syntax/generics.hpp"
#include "syntax/node.hpp"
#include "syntax/sum.hpp"
#include "syntax/ty.hpp"
#include "syntax/visibility.hpp"

namespace kl::syn {

struct Field {
  List<Attribute> attrs;
  Visibility vis;
  Opt<tok::Ident> name;  // named fields only
  Opt<Op> colon;
  Type ty;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.vis);
    f(s.name);
    f(s.colon);
    f(s.ty);
  }
};

struct FieldsNamed {
  Delim brace;
  Punctuated<Field> fields;
  static void each(auto& s, auto&& f) {
    f.group(s.brace, [&] { f(s.fields); });
  }
};

struct FieldsUnnamed {
  Delim paren;
  Punctuated<Field> fields;
  static void each(auto& s, auto&& f) {
    f.group(s.paren, [&] { f(s.fields); });
  }
};

enum class FieldShape { Named, Tuple, Unit };

KL_SUM(FieldsKind, std::monostate, FieldsNamed, FieldsUnnamed);

struct Fields {
  FieldsKind v;  // monostate: unit
  FieldShape shape() const {
    // The numbers are positions in `FieldsKind`: 1 is `FieldsNamed`, 2 is `FieldsUnnamed`.
    // Reordering or inserting alternatives there changes the result here.
    return v.index() == 1 ? FieldShape::Named : v.index() == 2 ? FieldShape::Tuple : FieldShape::Unit;
  }
  // The fields in declaration order (none for unit).
  List<const Field*> list() const;
  static void each(auto& s, auto&& f) {
    // For a unit body the alternative is `std::monostate`, so a callback has to accept that type
    // too.
    s.v.visit([&](auto& alt) { f(alt); });
  }
};

// `= expr` after a variant.
struct Discriminant {
  Op eq;
  Box<Expr> expr;
  static void each(auto& s, auto&& f) {
    f(s.eq);
    f(s.expr);
  }
};

struct Variant {
  List<Attribute> attrs;
  Visibility vis;  // accepted by the parser, refused later by the compiler
  tok::Ident name;
  Fields fields;
  Opt<Discriminant> discriminant;
  static void each(auto& s, auto&& f) {
    f(s.attrs);
    f(s.vis);
    f(s.name);
    f(s.fields);
    f(s.discriminant);
  }
};

// `where ... { fields }`, `(fields) where ...;`, `where ...;`
struct StructBody {
  Opt<WhereClause> where_before;
  Fields fields;
  Opt<WhereClause> where_after;  // tuple structs only
  Opt<Op> semi;
  static void each(auto& s, auto&& f) {
    // Both where slots are visited even when empty, which keeps a clause at the side of the fields
    // where it was written.
    f(s.where_before);
    f(s.fields);
    f(s.where_after);
    f(s.semi);
  }
};

struct EnumBody {
  Opt<WhereClause> where_clause;
  Delim brace;
  Punctuated<Variant> variants;
  static void each(auto& s, auto&& f) {
    f(s.where_clause);
    f.group(s.brace, [&] { f(s.variants); });
  }
};

struct UnionBody {
  Opt<WhereClause> where_clause;
  FieldsNamed fields;
  static void each(auto& s, auto&& f) {
    f(s.where_clause);
    f(s.fields);
  }
};

KL_SUM(ItemBody, StructBody, EnumBody, UnionBody);

struct DeriveItem {
  List<Attribute> attrs;
  Visibility vis;
  tok::Ident kind_kw;  // `struct`, `enum` or `union`
  tok::Ident name;
  Generics generics;
  ItemBody body;
  Groups groups;  // an item fragment's

  const WhereClause* where_clause() const;
  static void each(auto& s, auto&& f) {
    each_in_groups(s.groups, f, [&] {
      f(s.attrs);
      f(s.vis);
      f(s.kind_kw);
      f(s.name);
      f(s.generics);
      s.body.visit([&](auto& alt) { f(alt); });
    });
  }
};

}  // namespace kl::syn

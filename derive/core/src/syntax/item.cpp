#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

// `attrs vis name: Type`
Status parse_named_field(Cursor& c, Field& f) {
  KL_CHECK(parse_outer_attrs_into(c, f.attrs));
  KL_CHECK(parse_visibility_into(c, f.vis));
  KL_TRY(f.name, parse_ident(c));
  KL_CHECK(expect_op_into(c, ":", f.colon.emplace()));
  return parse_type_into(c, f.ty);
}

// `attrs vis Type`
Status parse_unnamed_field(Cursor& c, Field& f) {
  KL_CHECK(parse_outer_attrs_into(c, f.attrs));
  KL_CHECK(parse_visibility_into(c, f.vis));
  return parse_type_into(c, f.ty);
}

// Values separated by commas up to the end of the group, a trailing comma
// allowed, into the empty `list`. Anything else after a value fails with
// "expected `,`". Each value is parsed in its place in the list.
template <class T, class ParseFn>
Status parse_comma_list(Cursor c, ParseFn parse_one, Punctuated<T>& list) {
  // Each comma ends a value.
  list.pairs.reserve(c.count_punct(','));
  while (!c.eof()) {
    auto& pair = list.pairs.emplace_back();
    KL_CHECK(parse_one(c, pair.value));
    if (c.eof()) {
      list.last = Box<T>(std::move(pair.value));
      list.pairs.pop_back();
      break;
    }
    KL_CHECK(expect_op_into(c, ",", pair.punct));
  }
  return ok();
}

Status parse_fields_named(const Cursor::GroupHit& braces, FieldsNamed& out) {
  out.brace = Delim::of(*braces.group);
  return parse_comma_list(braces.inside, parse_named_field, out.fields);
}

Status parse_fields_unnamed(const Cursor::GroupHit& parens, FieldsUnnamed& out) {
  out.paren = Delim::of(*parens.group);
  return parse_comma_list(parens.inside, parse_unnamed_field, out.fields);
}

// `attrs vis? Name fields? (= discriminant)?`
Status parse_variant(Cursor& c, Variant& v) {
  KL_CHECK(parse_outer_attrs_into(c, v.attrs));
  KL_CHECK(parse_visibility_into(c, v.vis));
  KL_TRY(v.name, parse_ident(c));
  if (auto braces = c.group(Delimiter::Brace)) {
    KL_CHECK(parse_fields_named(*braces, v.fields.v.emplace<FieldsNamed>()));
    c = braces->next;
  } else if (auto parens = c.group(Delimiter::Parenthesis)) {
    KL_CHECK(parse_fields_unnamed(*parens, v.fields.v.emplace<FieldsUnnamed>()));
    c = parens->next;
  }
  if (auto eq = eat_op(c, "=")) {
    KL_TRY(Expr value, parse_expr(c));
    v.discriminant = Discriminant{*eq, Box<Expr>(std::move(value))};
  }
  return ok();
}

// `where ... { fields }`, `where ...;`, `(fields) where ...;`, `{ fields }`,
// `(fields);`, `;`
Result<StructBody> parse_struct_body(Cursor& c) {
  StructBody body;
  Lookahead la(c);
  if (la.keyword("where")) {
    KL_TRY(body.where_before, parse_where_clause(c));
    la = Lookahead(c);
  }
  if (!body.where_before && la.group(Delimiter::Parenthesis)) {
    auto parens = c.group(Delimiter::Parenthesis);
    KL_CHECK(parse_fields_unnamed(*parens, body.fields.v.emplace<FieldsUnnamed>()));
    c = parens->next;
    la = Lookahead(c);
    if (la.keyword("where")) {
      KL_TRY(body.where_after, parse_where_clause(c));
      la = Lookahead(c);
    }
    if (!la.punct(";")) return la.error();
    body.semi = eat_op(c, ";");
    return body;
  }
  if (la.group(Delimiter::Brace)) {
    auto braces = c.group(Delimiter::Brace);
    KL_CHECK(parse_fields_named(*braces, body.fields.v.emplace<FieldsNamed>()));
    c = braces->next;
    return body;
  }
  if (la.punct(";")) {
    body.semi = eat_op(c, ";");
    return body;
  }
  return la.error();
}

Result<Opt<WhereClause>> parse_optional_where(Cursor& c) {
  if (!peek_keyword(c, "where")) return Opt<WhereClause>{};
  KL_TRY(WhereClause where, parse_where_clause(c));
  return Opt<WhereClause>(std::move(where));
}

Result<EnumBody> parse_enum_body(Cursor& c) {
  EnumBody body;
  KL_TRY(body.where_clause, parse_optional_where(c));
  KL_TRY(auto braces, expect_group(c, Delimiter::Brace));
  body.brace = Delim::of(*braces.group);
  KL_CHECK(parse_comma_list(braces.inside, parse_variant, body.variants));
  return body;
}

Result<UnionBody> parse_union_body(Cursor& c) {
  UnionBody body;
  KL_TRY(body.where_clause, parse_optional_where(c));
  KL_TRY(auto braces, expect_group(c, Delimiter::Brace));
  KL_CHECK(parse_fields_named(braces, body.fields));
  return body;
}

}  // namespace

namespace {

Result<DeriveItem> parse_item_in_groups(const tok::TokenStream& input);

}  // namespace

Result<DeriveItem> parse_derive_input(const tok::TokenStream& input) {
  if (input.size() == 1) [[unlikely]] {
    if (const auto* g = get_if<tok::Group>(&input[0]); g && g->delimiter == tok::Delimiter::None)
      return parse_item_in_groups(input);
  }
  TokenBuffer buf(input);
  Cursor c = buf.begin();
  DeriveItem item;
  KL_CHECK(parse_outer_attrs_into(c, item.attrs));
  KL_CHECK(parse_visibility_into(c, item.vis));
  Lookahead la(c);
  enum class Kind { Struct, Enum, Union } kind;
  if (la.keyword("struct"))
    kind = Kind::Struct;
  else if (la.keyword("enum"))
    kind = Kind::Enum;
  else if (la.keyword("union"))
    kind = Kind::Union;
  else
    return la.error();
  KL_TRY(item.kind_kw, parse_any_ident(c));
  KL_TRY(item.name, parse_ident(c));
  KL_CHECK(parse_generics_into(c, item.generics));
  switch (kind) {
    case Kind::Struct: {
      KL_TRY(item.body, parse_struct_body(c));
      break;
    }
    case Kind::Enum: {
      KL_TRY(item.body, parse_enum_body(c));
      break;
    }
    case Kind::Union: {
      KL_TRY(item.body, parse_union_body(c));
      break;
    }
  }
  KL_CHECK(expect_end(c));
  return item;
}

namespace {

// An item that is a macro's fragment: the input is its groups, one inside
// the other, each a level.
Result<DeriveItem> parse_item_in_groups(const tok::TokenStream& input) {
  List<Delim> groups;
  const tok::TokenStream* inner = &input;
  while (inner->size() == 1) {
    const auto* g = get_if<tok::Group>(&(*inner)[0]);
    if (!g || g->delimiter != tok::Delimiter::None) break;
    if (groups.size() == max_nesting) return nesting_error(g->span_open, max_nesting);
    groups.push_back(Delim::of(*g));
    inner = &g->inner();
  }
  KL_TRY(DeriveItem item, parse_derive_input(*inner));
  item.groups = Groups(std::move(groups));
  return item;
}

}  // namespace

}  // namespace kl::syn

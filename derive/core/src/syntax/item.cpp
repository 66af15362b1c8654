// The derive input as a flat tree: a struct, enum or union with its fields,
// variants and discriminants.
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;
using ParseOne = Status (*)(Cursor&, TreeBuilder&);

// `attrs vis name: Type`
Status parse_named_field(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Field, c);
  KL_CHECK(parse_outer_attrs(c, b));
  KL_CHECK(parse_visibility(c, b));
  KL_CHECK(parse_ident(c));
  KL_CHECK(expect_op(c, b, ":"));
  KL_CHECK(parse_type(c, b));
  b.close(n, c);
  return ok();
}

// `attrs vis Type`
Status parse_unnamed_field(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Field, c);
  KL_CHECK(parse_outer_attrs(c, b));
  KL_CHECK(parse_visibility(c, b));
  KL_CHECK(parse_type(c, b));
  b.close(n, c);
  return ok();
}

// Values separated by commas up to the end of the group, a trailing comma
// allowed. Anything else after a value fails with "expected `,`".
Status parse_comma_list(Cursor c, TreeBuilder& b, ParseOne parse_one) {
  while (!c.eof()) {
    KL_CHECK(parse_one(c, b));
    if (c.eof()) break;
    KL_CHECK(expect_op(c, b, ","));
  }
  return ok();
}

// A node of `kind` over the group `g` at `at`, its values separated by
// commas.
Status parse_field_group(const Cursor& at, const Cursor::GroupHit& g, TreeBuilder& b, NodeKind kind,
                         ParseOne parse_one) {
  const NodeId n = b.open(kind, at);
  KL_CHECK(parse_comma_list(g.inside, b, parse_one));
  b.close(n, g.next);
  return ok();
}

// A Fields node: named fields in braces, unnamed ones in parentheses, or
// nothing.
Status parse_fields(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Fields, c);
  if (auto braces = c.group(Delimiter::Brace)) {
    KL_CHECK(parse_field_group(c, *braces, b, NodeKind::FieldsNamed, parse_named_field));
    c = braces->next;
  } else if (auto parens = c.group(Delimiter::Parenthesis)) {
    KL_CHECK(parse_field_group(c, *parens, b, NodeKind::FieldsUnnamed, parse_unnamed_field));
    c = parens->next;
  }
  b.close(n, c);
  return ok();
}

// `attrs vis? Name fields? (= discriminant)?`
Status parse_variant(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Variant, c);
  KL_CHECK(parse_outer_attrs(c, b));
  KL_CHECK(parse_visibility(c, b));
  KL_CHECK(parse_ident(c));
  KL_CHECK(parse_fields(c, b));
  if (peek_op(c, "=")) {
    const NodeId d = b.open(NodeKind::Discriminant, c);
    eat_op(c, b, "=");
    KL_CHECK(parse_expr(c, b));
    b.close(d, c);
  }
  b.close(n, c);
  return ok();
}

// A Fields node with nothing in it, where a unit body stands.
void empty_fields(const Cursor& c, TreeBuilder& b) { b.close(b.open(NodeKind::Fields, c), c); }

// `where ... { fields }`, `where ...;`, `(fields) where ...;`, `{ fields }`,
// `(fields);`, `;`
Status parse_struct_body(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::StructBody, c);
  Lookahead la(c);
  bool where_before = false;
  if (la.keyword("where")) {
    KL_CHECK(parse_where_clause(c, b));
    where_before = true;
    la = Lookahead(c);
  }
  if (!where_before && la.group(Delimiter::Parenthesis)) {
    KL_CHECK(parse_fields(c, b));
    la = Lookahead(c);
    if (la.keyword("where")) {
      KL_CHECK(parse_where_clause(c, b));
      la = Lookahead(c);
    }
    if (!la.punct(";")) return la.error();
    eat_op(c, b, ";");
    b.close(n, c);
    return ok();
  }
  if (la.group(Delimiter::Brace)) {
    KL_CHECK(parse_fields(c, b));
    b.close(n, c);
    return ok();
  }
  if (la.punct(";")) {
    empty_fields(c, b);
    eat_op(c, b, ";");
    b.close(n, c);
    return ok();
  }
  return la.error();
}

Status parse_optional_where(Cursor& c, TreeBuilder& b) {
  if (!peek_keyword(c, "where")) return ok();
  return parse_where_clause(c, b);
}

Status parse_enum_body(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::EnumBody, c);
  KL_CHECK(parse_optional_where(c, b));
  KL_TRY(auto braces, expect_group(c, Delimiter::Brace));
  KL_CHECK(parse_comma_list(braces.inside, b, parse_variant));
  b.close(n, c);
  return ok();
}

Status parse_union_body(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::UnionBody, c);
  KL_CHECK(parse_optional_where(c, b));
  const Cursor at = c;
  KL_TRY(auto braces, expect_group(c, Delimiter::Brace));
  KL_CHECK(parse_field_group(at, braces, b, NodeKind::FieldsNamed, parse_named_field));
  b.close(n, c);
  return ok();
}

// How many invisible groups, one inside the other, hold the whole buffer
// from `c`, its start (an item that is a macro's fragment), each a level.
Result<std::uint32_t> item_groups(const Cursor& c, std::size_t entries) {
  const std::uint32_t last = static_cast<std::uint32_t>(entries) - 2;  // before the End entry
  std::uint32_t n = 0;
  while (n + 1 < entries) {
    const Entry& e = c.entry(n);
    if (e.kind != Entry::Kind::NoneOpen || e.partner != last - n) break;
    if (n == max_nesting) return nesting_error(std::get_if<tok::Group>(e.tree)->span_open, max_nesting);
    ++n;
  }
  return n;
}

}  // namespace

Status parse_derive_input(Cursor c, TreeBuilder& b) {
  const std::size_t entries = b.tree().entry_count();
  KL_TRY(const std::uint32_t groups, item_groups(c, entries));
  c = c.past_opening(groups);
  const NodeId n = b.open(NodeKind::DeriveItem, c);
  KL_CHECK(parse_outer_attrs(c, b));
  KL_CHECK(parse_visibility(c, b));
  Lookahead la(c);
  ParseOne parse_body = nullptr;
  if (la.keyword("struct"))
    parse_body = parse_struct_body;
  else if (la.keyword("enum"))
    parse_body = parse_enum_body;
  else if (la.keyword("union"))
    parse_body = parse_union_body;
  else
    return la.error();
  KL_CHECK(parse_any_ident(c));
  KL_CHECK(parse_ident(c));
  KL_CHECK(parse_generics(c, b));
  KL_CHECK(parse_body(c, b));
  KL_CHECK(expect_end(c));
  if (groups != 0) {
    for (std::uint32_t open = 0; open < groups; ++open) b.keep_group(open);
    b.start_at(n, 0);
    c = c.after(static_cast<std::uint32_t>(entries) - 2);
  }
  b.close(n, c);
  return ok();
}

}  // namespace kl::syn

// The derive input as a flat tree: a struct, enum or union with its fields,
// variants and discriminants.
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;
using ParseOne = Parsed (*)(Cursor&, TreeBuilder&);

// `attrs vis name: Type`
Parsed parse_named_field(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Field, c);
  if (!read_outer_attrs(c, b)) return false;
  if (!read_visibility(c, b)) return false;
  if (!parse_ident(c, b)) return false;
  if (!expect_op(c, b, ":")) return false;
  if (!parse_type(c, b)) return false;
  b.close(n, c);
  return true;
}

// `attrs vis Type`
Parsed parse_unnamed_field(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Field, c);
  if (!read_outer_attrs(c, b)) return false;
  if (!read_visibility(c, b)) return false;
  if (!parse_type(c, b)) return false;
  b.close(n, c);
  return true;
}

// Values separated by commas up to the end of the group, a trailing comma
// allowed. Anything else after a value fails with "expected `,`".
Parsed parse_comma_list(Cursor c, TreeBuilder& b, ParseOne parse_one) {
  while (!c.eof()) {
    if (!parse_one(c, b)) return false;
    if (c.eof()) break;
    if (!expect_op(c, b, ",")) return false;
  }
  return true;
}

// A node of `kind` over the group `g` at `at`, its values separated by
// commas.
Parsed parse_field_group(const Cursor& at, const Cursor::GroupHit& g, TreeBuilder& b, NodeKind kind,
                         ParseOne parse_one) {
  const NodeId n = b.open(kind, at);
  if (!parse_comma_list(g.inside, b, parse_one)) return false;
  b.close(n, g.next);
  return true;
}

// A Fields node: named fields in braces, unnamed ones in parentheses, or
// nothing.
Parsed parse_fields(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Fields, c);
  if (c.at_group(Delimiter::Brace)) {
    const auto braces = *c.group(Delimiter::Brace);
    if (!parse_field_group(c, braces, b, NodeKind::FieldsNamed, parse_named_field)) return false;
    c = braces.next;
  } else if (c.at_group(Delimiter::Parenthesis)) {
    const auto parens = *c.group(Delimiter::Parenthesis);
    if (!parse_field_group(c, parens, b, NodeKind::FieldsUnnamed, parse_unnamed_field)) return false;
    c = parens.next;
  }
  b.close(n, c);
  return true;
}

// `attrs vis? Name fields? (= discriminant)?`
Parsed parse_variant(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::Variant, c);
  if (!read_outer_attrs(c, b)) return false;
  if (!read_visibility(c, b)) return false;
  if (!parse_ident(c, b)) return false;
  if (!parse_fields(c, b)) return false;
  if (peek_op(c, "=")) {
    const NodeId d = b.open(NodeKind::Discriminant, c);
    eat_op(c, b, "=");
    if (!parse_expr(c, b)) return false;
    b.close(d, c);
  }
  b.close(n, c);
  return true;
}

// A Fields node with nothing in it, where a unit body stands.
void empty_fields(const Cursor& c, TreeBuilder& b) { b.close(b.open(NodeKind::Fields, c), c); }

// `where ... { fields }`, `where ...;`, `(fields) where ...;`, `{ fields }`,
// `(fields);`, `;`
Parsed parse_struct_body(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::StructBody, c);
  Lookahead la(c);
  bool where_before = false;
  if (la.keyword("where")) {
    if (!parse_where_clause(c, b)) return false;
    where_before = true;
    la = Lookahead(c);
  }
  if (!where_before && la.group(Delimiter::Parenthesis)) {
    if (!parse_fields(c, b)) return false;
    la = Lookahead(c);
    if (la.keyword("where")) {
      if (!parse_where_clause(c, b)) return false;
      la = Lookahead(c);
    }
    if (!la.punct(";")) return la.fail(b);
    eat_op(c, b, ";");
    b.close(n, c);
    return true;
  }
  if (la.group(Delimiter::Brace)) {
    if (!parse_fields(c, b)) return false;
    b.close(n, c);
    return true;
  }
  if (la.punct(";")) {
    empty_fields(c, b);
    eat_op(c, b, ";");
    b.close(n, c);
    return true;
  }
  return la.fail(b);
}

Parsed parse_optional_where(Cursor& c, TreeBuilder& b) {
  if (!peek_keyword(c, "where")) return true;
  return parse_where_clause(c, b);
}

Parsed parse_enum_body(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::EnumBody, c);
  if (!parse_optional_where(c, b)) return false;
  const auto braces = expect_group(c, b, Delimiter::Brace);
  if (!braces) return false;
  if (!parse_comma_list(braces->inside, b, parse_variant)) return false;
  b.close(n, c);
  return true;
}

Parsed parse_union_body(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::UnionBody, c);
  if (!parse_optional_where(c, b)) return false;
  const Cursor at = c;
  const auto braces = expect_group(c, b, Delimiter::Brace);
  if (!braces) return false;
  if (!parse_field_group(at, *braces, b, NodeKind::FieldsNamed, parse_named_field)) return false;
  b.close(n, c);
  return true;
}

// How many invisible groups, one inside the other, hold the whole buffer
// from `c`, its start (an item that is a macro's fragment), each a level.
Parsed item_groups(const Cursor& c, TreeBuilder& b, std::size_t entries, std::uint32_t& groups) {
  const std::uint32_t last = static_cast<std::uint32_t>(entries) - 2;  // before the End entry
  std::uint32_t n = 0;
  while (n + 1 < entries) {
    const Entry& e = c.entry(n);
    if (e.kind != Entry::Kind::NoneOpen || e.partner != last - n) break;
    if (n == max_nesting) return b.fail(nesting_error(std::get_if<tok::Group>(e.tree)->span_open, max_nesting));
    ++n;
  }
  groups = n;
  return true;
}

Parsed parse_item(Cursor c, TreeBuilder& b) {
  const std::size_t entries = b.tree().entry_count();
  std::uint32_t groups = 0;
  if (!item_groups(c, b, entries, groups)) return false;
  c = c.past_opening(groups);
  const NodeId n = b.open(NodeKind::DeriveItem, c);
  if (!read_outer_attrs(c, b)) return false;
  if (!read_visibility(c, b)) return false;
  Lookahead la(c);
  ParseOne parse_body = nullptr;
  if (la.keyword("struct"))
    parse_body = parse_struct_body;
  else if (la.keyword("enum"))
    parse_body = parse_enum_body;
  else if (la.keyword("union"))
    parse_body = parse_union_body;
  else
    return la.fail(b);
  if (!parse_any_ident(c, b)) return false;
  if (!parse_ident(c, b)) return false;
  if (!parse_generics(c, b)) return false;
  if (!parse_body(c, b)) return false;
  if (!expect_end(c, b)) return false;
  if (groups != 0) {
    for (std::uint32_t open = 0; open < groups; ++open) b.keep_group(open);
    b.start_at(n, 0);
    c = c.after(static_cast<std::uint32_t>(entries) - 2);
  }
  b.close(n, c);
  return true;
}

}  // namespace

Status parse_derive_input(Cursor c, TreeBuilder& b) { return b.status(parse_item(c, b)); }

}  // namespace kl::syn

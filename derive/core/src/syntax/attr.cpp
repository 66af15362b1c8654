// Attributes `#[path]`, `#[path(tokens)]`, `#[path = value]` and inner
// ones `#![...]`, as records of the flat tree.
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

// The inside of the brackets: a path (keywords allowed as segments), then
// nothing, one delimited group kept whole, or `=` and an expression. A
// macro's fragment (`#[$m]`) may hold them all: the attribute keeps it.
Parsed parse_attr_contents(Cursor c, TreeBuilder& b, NodeId attr) {
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  if (!read_path(c, b, PathStyle::Mod)) return false;
  if (c.next_entry().kind == Entry::Kind::Open) {
    // A delimited group, kept whole.
    b.verbatim(c.next_pos());
    c = c.token_tree()->next;
    groups.close(c, b, attr);
    return expect_end(c, b);
  }
  const Cursor at = c;
  if (eat_op(c, b, "=")) {
    const NodeId value = b.open(NodeKind::MetaNameValue, at);
    if (!parse_expr(c, b)) return false;
    b.close(value, c);
  }
  groups.close(c, b, attr);
  return expect_end(c, b);
}

// `#` (and `!` for an inner attribute) has been read into `attr`; the
// bracket group follows.
Parsed parse_attr_rest(Cursor& c, TreeBuilder& b, NodeId attr) {
  const auto brackets = expect_group(c, b, tok::Delimiter::Bracket);
  if (!brackets) return false;
  if (!parse_attr_contents(brackets->inside, b, attr)) return false;
  b.close(attr, c);
  return true;
}

}  // namespace

Parsed read_outer_attrs(Cursor& c, TreeBuilder& b) {
  while (peek_op(c, "#")) {
    const NodeId attr = b.open(NodeKind::Attribute, c);
    eat_op(c, b, "#");
    if (!parse_attr_rest(c, b, attr)) return false;
  }
  return true;
}

Parsed read_inner_attrs(Cursor& c, TreeBuilder& b) {
  for (;;) {
    Cursor after_pound;
    if (!peek_op(c, "#", &after_pound)) break;
    Cursor after_bang;
    if (!peek_op(after_pound, "!", &after_bang)) break;
    const NodeId attr = b.open(NodeKind::Attribute, c);
    c = after_bang;
    if (!parse_attr_rest(c, b, attr)) return false;
  }
  return true;
}

Status parse_outer_attrs(Cursor& c, TreeBuilder& b) { return b.status(read_outer_attrs(c, b)); }

Status parse_inner_attrs(Cursor& c, TreeBuilder& b) { return b.status(read_inner_attrs(c, b)); }

}  // namespace kl::syn

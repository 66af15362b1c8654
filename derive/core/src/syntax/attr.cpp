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
Status parse_attr_contents(Cursor c, TreeBuilder& b, NodeId attr) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  KL_CHECK(parse_path(c, b, PathStyle::Mod));
  for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace}) {
    if (auto list = c.group(d)) {
      b.verbatim(c.next_pos());
      c = list->next;
      groups.close(c, b, attr);
      return expect_end(c);
    }
  }
  const Cursor at = c;
  if (eat_op(c, b, "=")) {
    const NodeId value = b.open(NodeKind::MetaNameValue, at);
    KL_CHECK(parse_expr(c, b));
    b.close(value, c);
  }
  groups.close(c, b, attr);
  return expect_end(c);
}

// `#` (and `!` for an inner attribute) has been read into `attr`; the
// bracket group follows.
Status parse_attr_rest(Cursor& c, TreeBuilder& b, NodeId attr) {
  KL_TRY(auto brackets, expect_group(c, tok::Delimiter::Bracket));
  KL_CHECK(parse_attr_contents(brackets.inside, b, attr));
  b.close(attr, c);
  return ok();
}

}  // namespace

Status parse_outer_attrs(Cursor& c, TreeBuilder& b) {
  while (peek_op(c, "#")) {
    const NodeId attr = b.open(NodeKind::Attribute, c);
    eat_op(c, b, "#");
    KL_CHECK(parse_attr_rest(c, b, attr));
  }
  return ok();
}

Status parse_inner_attrs(Cursor& c, TreeBuilder& b) {
  for (;;) {
    Cursor after_pound;
    if (!peek_op(c, "#", &after_pound)) break;
    Cursor after_bang;
    if (!peek_op(after_pound, "!", &after_bang)) break;
    const NodeId attr = b.open(NodeKind::Attribute, c);
    c = after_bang;
    KL_CHECK(parse_attr_rest(c, b, attr));
  }
  return ok();
}

}  // namespace kl::syn

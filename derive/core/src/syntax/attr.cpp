#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

// The inside of the brackets: a path (keywords allowed as segments), then
// nothing, one delimited token group, or `=` and an expression. A macro's
// fragment (`#[$m]`) may hold them all.
Status parse_attr_contents(Cursor c, Attribute& attr) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  KL_CHECK(parse_path_into(c, PathStyle::Mod, attr.path));
  for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace}) {
    if (auto list = c.group(d)) {
      attr.meta = *list->group;
      c = list->next;
      groups.close(c, attr.groups);
      return expect_end(c);
    }
  }
  if (auto eq = eat_op(c, "=")) {
    KL_TRY(Expr value, parse_expr(c));
    attr.meta = MetaNameValue{*eq, Box<Expr>(std::move(value))};
  }
  groups.close(c, attr.groups);
  return expect_end(c);
}

// `#` (and `!` for an inner attribute) has been read; the bracket group
// follows. `attr` is a fresh attribute, filled in place.
Status parse_attr_rest(Cursor& c, Op pound, Opt<Op> bang, Attribute& attr) {
  KL_TRY(auto brackets, expect_group(c, tok::Delimiter::Bracket));
  attr.pound = pound;
  attr.bang = std::move(bang);
  attr.bracket = Delim::of(*brackets.group);
  return parse_attr_contents(brackets.inside, attr);
}

}  // namespace

Result<List<Attribute>> parse_outer_attr_list(Cursor& c) {
  List<Attribute> attrs;
  KL_CHECK(parse_outer_attrs_into(c, attrs));
  return attrs;
}

Status parse_outer_attrs_into(Cursor& c, List<Attribute>& out) {
  while (auto pound = eat_op(c, "#")) {
    KL_CHECK(parse_attr_rest(c, *pound, std::nullopt, out.emplace_back()));
  }
  return ok();
}

Result<List<Attribute>> parse_inner_attr_list(Cursor& c) {
  List<Attribute> attrs;
  for (;;) {
    Cursor after_pound;
    auto pound = peek_op(c, "#", &after_pound);
    if (!pound) break;
    Cursor after_bang;
    auto bang = peek_op(after_pound, "!", &after_bang);
    if (!bang) break;
    c = after_bang;
    KL_CHECK(parse_attr_rest(c, *pound, *bang, attrs.emplace_back()));
  }
  return attrs;
}

}  // namespace kl::syn

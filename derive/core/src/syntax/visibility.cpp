// Visibility as records of the flat tree: nothing, `pub`, `pub(crate)`,
// `pub(self)`, `pub(super)`, `pub(in path)`; or an empty invisible group, a
// visibility fragment that matched nothing, printed back as that group.
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

// An empty node stands before the invisible groups that open at `c`: they
// belong to what follows (a field's type group), which would otherwise
// start before it.
void place_before_groups_opening(TreeBuilder& b, NodeId n, const Cursor& c) {
  std::uint32_t p = c.position();
  while (p < c.next_pos() && c.entry(p).kind == Entry::Kind::NoneClose) ++p;
  b.start_at(n, p);
}

// `pub(...)` is a restriction only when the parentheses hold `crate`,
// `self` or `super` alone, or `in` and a path; otherwise they belong to
// what follows (`struct S(pub (A, B));`). A Visibility node.
Parsed parse_pub(Cursor& c, TreeBuilder& b) {
  const Cursor at = c;
  const NodeId vis = b.open(NodeKind::Visibility, c);
  if (!eat_keyword(c, "pub")) {
    place_before_groups_opening(b, vis, c);
    b.close(vis, c);
    return true;
  }
  if (c.at_group(tok::Delimiter::Parenthesis)) {
    const auto paren = c.group(tok::Delimiter::Parenthesis);
    for (std::string_view kw : {"crate", "self", "super"}) {
      Cursor inside = paren->inside;
      if (eat_keyword(inside, kw) && inside.eof()) {
        const NodeId restricted = b.open(NodeKind::VisRestricted, at);
        const NodeId path = b.open(NodeKind::Path, paren->inside);
        const NodeId segment = b.open(NodeKind::PathSegment, paren->inside);
        for (NodeId n : {segment, path}) b.close(n, inside);
        c = paren->next;
        b.close(restricted, c);
        b.close(vis, c);
        return true;
      }
    }
    Cursor inside = paren->inside;
    if (eat_keyword(inside, "in")) {
      const NodeId restricted = b.open(NodeKind::VisRestricted, at);
      const GroupsAround groups(inside);
      if (!groups.check(b)) return false;
      if (!read_path(inside, b, PathStyle::Mod)) return false;
      groups.close(inside, b, restricted);
      if (!expect_end(inside, b)) return false;
      c = paren->next;
      b.close(restricted, c);
      b.close(vis, c);
      return true;
    }
  }
  b.close(vis, c);
  return true;
}

// A visibility fragment: `pub`, `pub(crate)` and the like in invisible
// groups, or an empty group (a fragment that matched nothing) in any.
Parsed parse_visibility_in_groups(Cursor& c, TreeBuilder& b) {
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  const Cursor innermost = c.past_opening(groups.count() - 1);
  NodeId vis = no_node;
  if (auto empty = innermost.group(tok::Delimiter::None); empty && empty->group->inner().empty()) {
    vis = b.open(NodeKind::Visibility, c);
    b.keep_group(innermost.position());
    b.start_at(vis, innermost.position());
    c = empty->next;
  } else {
    vis = b.mark();
    if (!parse_pub(c, b)) return false;
  }
  groups.close(c, b, vis);
  b.close(vis, c);
  return true;
}

}  // namespace

Parsed read_visibility(Cursor& c, TreeBuilder& b) {
  if (c.at_group(tok::Delimiter::None)) [[unlikely]]
    return parse_visibility_in_groups(c, b);
  return parse_pub(c, b);
}

Status parse_visibility(Cursor& c, TreeBuilder& b) { return b.status(read_visibility(c, b)); }

}  // namespace kl::syn

// Paths, generic arguments and qualified-self parts, as tree records.
#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

// A const generic argument: a literal, `-lit`, a block, `true` or `false`.
bool peek_const_arg_start(const Cursor& c) {
  const Entry& e = c.next_entry();
  switch (e.kind) {
    case Entry::Kind::Literal:
      return true;
    case Entry::Kind::Punct:
      return e.ch == '-';
    case Entry::Kind::Open:
      return std::get_if<tok::Group>(e.tree)->delimiter == tok::Delimiter::Brace;
    case Entry::Kind::Ident: {
      const auto& id = *std::get_if<tok::Ident>(e.tree);
      return id.is("true") || id.is("false");
    }
    default:
      return false;
  }
}

// Starts a generic argument: a lifetime, a const argument or a type.
bool peek_generic_argument_start(const Cursor& c) {
  return peek_lifetime(c) || peek_const_arg_start(c) || peek_type_start(c);
}

// `(A, B) -> C`, at the parenthesis group.
Status parse_parenthesized_args(Cursor& c, TreeBuilder& b) {
  // `Fn(Fn(A))` nests here, a level like an angle-bracketed list.
  const Nesting level(c);
  KL_CHECK(level.status());
  const NodeId n = b.open(NodeKind::ParenthesizedArgs, c);
  KL_TRY(auto group, expect_group(c, tok::Delimiter::Parenthesis));
  Cursor in = group.inside;
  while (!in.eof()) {
    KL_CHECK(parse_type(in, b));
    if (in.eof()) break;
    KL_CHECK(expect_op(in, b, ","));
  }
  KL_CHECK(parse_return_type(c, b));
  b.close(n, c);
  return ok();
}

Status parse_path_segment(Cursor& c, TreeBuilder& b, PathStyle style) {
  const NodeId n = b.open(NodeKind::PathSegment, c);
  if (!peek_segment_ident(c, style)) return expected_alternatives(c, {"identifier"});
  c = c.ident()->next;
  if (style != PathStyle::Mod) {
    Cursor after_colons;
    const bool turbofish = peek_op(c, "::", &after_colons) && peek_op(after_colons, "<");
    if (turbofish || (style == PathStyle::Type && peek_op(c, "<"))) {
      KL_CHECK(parse_angle_bracketed_args(c, b));
    } else if (style == PathStyle::Type && c.group(tok::Delimiter::Parenthesis)) {
      KL_CHECK(parse_parenthesized_args(c, b));
    }
  }
  b.close(n, c);
  return ok();
}

// After `Name` or `Name<Args>` in an argument list, the node `n` that
// starts at `Name`: `= Type` (an AssocType), `= CONST` (an AssocConst) or
// `: Bounds` (a Constraint).
Status parse_assoc_item(Cursor& c, TreeBuilder& b, NodeId n) {
  if (peek_lone_eq(c)) {
    eat_op(c, b, "=");
    if (peek_const_arg_start(c)) {
      b.retag(n, NodeKind::AssocConst);
      KL_CHECK(parse_const_arg(c, b));
    } else {
      b.retag(n, NodeKind::AssocType);
      KL_CHECK(parse_type(c, b));
    }
  } else {
    eat_op(c, b, ":");
    b.retag(n, NodeKind::Constraint);
    KL_CHECK(parse_bounds(c, b));
  }
  b.close(n, c);
  return ok();
}

// `Name<Args>` is parsed once, as the first segment of a type path, and
// becomes an associated item with arguments when `=` or `:` follows.
Status parse_generic_argument_body(Cursor& c, TreeBuilder& b) {
  if (eat_lifetime(c, b)) return ok();
  if (peek_const_arg_start(c)) {
    const NodeId n = b.open(NodeKind::ConstArg, c);
    KL_CHECK(parse_const_arg(c, b));
    b.close(n, c);
    return ok();
  }
  // An invisible group in argument position is a type (a `$t:ty` fragment).
  if (!c.group(tok::Delimiter::None) && peek_ident(c)) {
    const Cursor after = c.ident()->next;
    if (peek_lone_eq(after) || peek_lone_colon(after)) {
      const NodeId n = b.open(NodeKind::AssocType, c);
      c = after;
      return parse_assoc_item(c, b, n);
    }
    if (peek_op(after, "<")) {
      const NodeId path = b.open(NodeKind::Path, c);
      const NodeId seg = b.open(NodeKind::PathSegment, c);
      c = after;
      KL_CHECK(parse_angle_bracketed_args(c, b));
      if (peek_lone_eq(c) || peek_lone_colon(c)) {
        b.unwrap(path);  // the segment, at `path`, is the item
        return parse_assoc_item(c, b, path);
      }
      b.close(seg, c);
      b.close(path, c);
      KL_CHECK(parse_path_rest(c, b, PathStyle::Type, path));
      return finish_path_type(c, b, path, true);
    }
  }
  return parse_type(c, b);
}

}  // namespace

Status parse_path(Cursor& c, TreeBuilder& b, PathStyle style) {
  const NodeId n = b.open(NodeKind::Path, c);
  eat_op(c, b, "::");
  KL_CHECK(parse_path_segment(c, b, style));
  b.close(n, c);
  return parse_path_rest(c, b, style, n);
}

Status parse_path_rest(Cursor& c, TreeBuilder& b, PathStyle style, NodeId path) {
  while (eat_op(c, b, "::")) KL_CHECK(parse_path_segment(c, b, style));
  b.close(path, c);
  return ok();
}

Status parse_angle_bracketed_args(Cursor& c, TreeBuilder& b) {
  // `A<B<C>>` nests here without passing through a type.
  const Nesting level(c);
  KL_CHECK(level.status());
  const NodeId n = b.open(NodeKind::AngleBracketedArgs, c);
  eat_op(c, b, "::");
  KL_CHECK(expect_op(c, b, "<"));
  for (;;) {
    // A closing `>` is one character whatever follows it (`>>`, `>=`).
    if (eat_op(c, b, ">")) break;
    if (!peek_generic_argument_start(c))
      return expected_alternatives(c, {"generic argument", quoted_token(">")});
    const NodeId arg = b.open(NodeKind::GenericArgument, c);
    KL_CHECK(parse_generic_argument_body(c, b));
    b.close(arg, c);
    if (eat_op(c, b, ",")) continue;
    if (eat_op(c, b, ">")) break;
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
  b.close(n, c);
  return ok();
}

Status parse_qself(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::QSelf, c);
  KL_CHECK(expect_op(c, b, "<"));
  KL_CHECK(parse_type(c, b));
  if (eat_keyword(c, "as")) {
    // The trait may be a path fragment (`<T as $tr>::B`): its groups are
    // kept on the QSelf, around the path.
    const GroupsAround groups(c);
    KL_CHECK(groups.status());
    KL_CHECK(parse_path(c, b, PathStyle::Type));
    groups.close(c, b, n);
    KL_CHECK(expect_op(c, b, ">"));
  } else if (!eat_op(c, b, ">")) {
    return expected_alternatives(c, {quoted_token("as"), quoted_token(">")});
  }
  b.close(n, c);
  return ok();
}

}  // namespace kl::syn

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
      return is_word(id, "true") || is_word(id, "false");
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
Parsed parse_parenthesized_args(Cursor& c, TreeBuilder& b) {
  // `Fn(Fn(A))` nests here, a level like an angle-bracketed list.
  const Nesting level(c);
  if (!level.check(b)) return false;
  const NodeId n = b.open(NodeKind::ParenthesizedArgs, c);
  const auto group = expect_group(c, b, tok::Delimiter::Parenthesis);
  if (!group) return false;
  Cursor in = group->inside;
  while (!in.eof()) {
    if (!parse_type(in, b)) return false;
    if (in.eof()) break;
    if (!expect_op(in, b, ",")) return false;
  }
  if (!parse_return_type(c, b)) return false;
  b.close(n, c);
  return true;
}

Parsed parse_path_segment(Cursor& c, TreeBuilder& b, PathStyle style) {
  const NodeId n = b.open(NodeKind::PathSegment, c);
  if (!peek_segment_ident(c, style)) return fail_expected(c, b, {"identifier"});
  c = c.after(c.next_pos());
  if (style != PathStyle::Mod) {
    Cursor after_colons;
    const bool turbofish = peek_op(c, "::", &after_colons) && peek_op(after_colons, "<");
    if (turbofish || (style == PathStyle::Type && peek_op(c, "<"))) {
      if (!parse_angle_bracketed_args(c, b)) return false;
    } else if (style == PathStyle::Type && c.at_group(tok::Delimiter::Parenthesis)) {
      if (!parse_parenthesized_args(c, b)) return false;
    }
  }
  b.close(n, c);
  return true;
}

// After `Name` or `Name<Args>` in an argument list, the node `n` that
// starts at `Name`: `= Type` (an AssocType), `= CONST` (an AssocConst) or
// `: Bounds` (a Constraint).
Parsed parse_assoc_item(Cursor& c, TreeBuilder& b, NodeId n) {
  if (peek_lone_eq(c)) {
    eat_op(c, b, "=");
    if (peek_const_arg_start(c)) {
      b.retag(n, NodeKind::AssocConst);
      if (!parse_const_arg(c, b)) return false;
    } else {
      b.retag(n, NodeKind::AssocType);
      if (!parse_type(c, b)) return false;
    }
  } else {
    eat_op(c, b, ":");
    b.retag(n, NodeKind::Constraint);
    if (!parse_bounds(c, b)) return false;
  }
  b.close(n, c);
  return true;
}

// `Name<Args>` is parsed once, as the first segment of a type path, and
// becomes an associated item with arguments when `=` or `:` follows.
Parsed parse_generic_argument_body(Cursor& c, TreeBuilder& b) {
  if (eat_lifetime(c, b)) return true;
  if (peek_const_arg_start(c)) {
    const NodeId n = b.open(NodeKind::ConstArg, c);
    if (!parse_const_arg(c, b)) return false;
    b.close(n, c);
    return true;
  }
  // An invisible group in argument position is a type (a `$t:ty` fragment).
  if (!c.at_group(tok::Delimiter::None) && peek_ident(c)) {
    const Cursor after = c.past_token();
    if (peek_lone_eq(after) || peek_lone_colon(after)) {
      const NodeId n = b.open(NodeKind::AssocType, c);
      c = after;
      return parse_assoc_item(c, b, n);
    }
    if (peek_op(after, "<")) {
      const NodeId path = b.open(NodeKind::Path, c);
      const NodeId seg = b.open(NodeKind::PathSegment, c);
      c = after;
      if (!parse_angle_bracketed_args(c, b)) return false;
      if (peek_lone_eq(c) || peek_lone_colon(c)) {
        b.unwrap(path);  // the segment, at `path`, is the item
        return parse_assoc_item(c, b, path);
      }
      b.close(seg, c);
      b.close(path, c);
      if (!parse_path_rest(c, b, PathStyle::Type, path)) return false;
      return finish_path_type(c, b, path, true);
    }
  }
  return parse_type(c, b);
}

}  // namespace

Parsed read_path(Cursor& c, TreeBuilder& b, PathStyle style) {
  const NodeId n = b.open(NodeKind::Path, c);
  eat_op(c, b, "::");
  if (!parse_path_segment(c, b, style)) return false;
  b.close(n, c);
  return parse_path_rest(c, b, style, n);
}

Parsed parse_path_rest(Cursor& c, TreeBuilder& b, PathStyle style, NodeId path) {
  while (eat_op(c, b, "::")) if (!parse_path_segment(c, b, style)) return false;
  b.close(path, c);
  return true;
}

Parsed parse_angle_bracketed_args(Cursor& c, TreeBuilder& b) {
  // `A<B<C>>` nests here without passing through a type.
  const Nesting level(c);
  if (!level.check(b)) return false;
  const NodeId n = b.open(NodeKind::AngleBracketedArgs, c);
  eat_op(c, b, "::");
  if (!expect_op(c, b, "<")) return false;
  for (;;) {
    // A closing `>` is one character whatever follows it (`>>`, `>=`).
    if (eat_op(c, b, ">")) break;
    if (!peek_generic_argument_start(c)) {
      static constexpr Alternative argument_or_close[] = {"generic argument", quoted_token(">")};
      return fail_expected(c, b, argument_or_close);
    }
    const NodeId arg = b.open(NodeKind::GenericArgument, c);
    if (!parse_generic_argument_body(c, b)) return false;
    b.close(arg, c);
    if (eat_op(c, b, ",")) continue;
    if (eat_op(c, b, ">")) break;
    return fail_expected(c, b, comma_or_close_angle);
  }
  b.close(n, c);
  return true;
}

Parsed parse_qself(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::QSelf, c);
  if (!expect_op(c, b, "<")) return false;
  if (!parse_type(c, b)) return false;
  if (eat_keyword(c, "as")) {
    // The trait may be a path fragment (`<T as $tr>::B`): its groups are
    // kept on the QSelf, around the path.
    const GroupsAround groups(c);
    if (!groups.check(b)) return false;
    if (!read_path(c, b, PathStyle::Type)) return false;
    groups.close(c, b, n);
    if (!expect_op(c, b, ">")) return false;
  } else if (!eat_op(c, b, ">")) {
    static constexpr Alternative as_or_close[] = {quoted_token("as"), quoted_token(">")};
    return fail_expected(c, b, as_or_close);
  }
  b.close(n, c);
  return true;
}

Status parse_path(Cursor& c, TreeBuilder& b, PathStyle style) { return b.status(read_path(c, b, style)); }

}  // namespace kl::syn

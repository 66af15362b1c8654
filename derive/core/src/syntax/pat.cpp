// Patterns into the flat tree: a Pat node around each pattern, its form
// inside. The checks, their order and every error are those of pat.cpp.
#include <string_view>

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/holding.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

// Comma-separated patterns filling a group, a trailing comma allowed, which
// `trailing` tells.
Parsed parse_pat_list(Cursor in, TreeBuilder& b, bool& trailing) {
  trailing = false;
  while (!in.eof()) {
    if (!parse_pat(in, b)) return false;
    trailing = false;
    if (in.eof()) break;
    if (!expect_exact_op(in, b, ",")) return false;
    trailing = true;
  }
  return true;
}

// A literal, `-lit`, `true` or `false`.
bool peek_lit_start(const Cursor& c) {
  return c.literal() || at_op(c, "-") || peek_keyword(c, "true") || peek_keyword(c, "false");
}

Parsed parse_lit(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::PatLit, c);
  const bool minus = eat_exact_op(c, "-");
  if (auto lit = c.literal()) {
    c = lit->next;
    b.close(n, c);
    return true;
  }
  if (!minus && (peek_keyword(c, "true") || peek_keyword(c, "false"))) {
    c = c.past_token();
    b.close(n, c);
    return true;
  }
  return fail_expected(c, b, {"literal"});
}

bool peek_range_op(const Cursor& c) { return at_op(c, "..=") || at_op(c, "..") || at_op(c, "..."); }

// `<T as Trait>` before a path in pattern position.
Parsed parse_pat_qself(Cursor& c, TreeBuilder& b) {
  if (!peek_op(c, "<")) return true;
  if (!parse_qself(c, b)) return false;
  if (!peek_op(c, "::")) return fail_expected_token(c, b, "::");
  return true;
}

// The end of a range pattern: a literal or a (qualified) path.
bool peek_range_bound(const Cursor& c) {
  return peek_lit_start(c) || peek_op(c, "<") || peek_path_start(c, PathStyle::Expr);
}

Parsed parse_range_bound(Cursor& c, TreeBuilder& b) {
  if (peek_lit_start(c)) return parse_lit(c, b);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) {
    const NodeId n = b.open(NodeKind::PatPath, c);
    if (!parse_pat_qself(c, b)) return false;
    if (!read_path(c, b, PathStyle::Expr)) return false;
    b.close(n, c);
    return true;
  }
  Lookahead la(c);
  la.literal();
  la.punct("-");
  la.note("path");
  return la.fail(b);
}

// At `..=`, `...` or `..` of a range, after its start if it has one; only
// `..` may stand without an end.
Parsed parse_range_rest(Cursor& c, TreeBuilder& b) {
  const bool open_ok = at_op(c, "..");
  const std::string_view text = at_op(c, "..=") ? "..=" : at_op(c, "...") ? "..." : "..";
  eat_op(c, b, text);
  if (!open_ok || peek_range_bound(c)) {
    const NodeId end = b.open(NodeKind::Pat, c);
    if (!parse_range_bound(c, b)) return false;
    b.close(end, c);
  }
  return true;
}

// A range whose start is the form at `start`, the builder's last subtree.
Parsed finish_range(Cursor& c, TreeBuilder& b, NodeId start) {
  b.close(b.precede(start, NodeKind::Pat), c);
  const NodeId range = b.precede(start, NodeKind::PatRange);
  if (!parse_range_rest(c, b)) return false;
  b.close(range, c);
  return true;
}

// A literal pattern, or the start of a range.
Parsed parse_lit_or_range(Cursor& c, TreeBuilder& b) {
  const NodeId start = b.mark();
  if (!parse_lit(c, b)) return false;
  if (!peek_range_op(c)) return true;
  return finish_range(c, b, start);
}

// `..=b`, `..b`, or the rest pattern `..`.
Parsed parse_rest_or_range(Cursor& c, TreeBuilder& b) {
  Cursor after;
  const bool rest = at_op(c, "..") && peek_op(c, "..", &after) && !peek_lit_start(after);
  const NodeId n = b.open(rest ? NodeKind::PatRest : NodeKind::PatRange, c);
  if (rest)
    eat_op(c, b, "..");
  else
    if (!parse_range_rest(c, b)) return false;
  b.close(n, c);
  return true;
}

// `ref mut name @ sub`, at `ref`, `mut` or the name.
Parsed parse_ident_pat(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::PatIdent, c);
  eat_keyword(c, "ref");
  eat_keyword(c, "mut");
  if (!parse_ident(c, b)) return false;
  if (eat_exact_op(c, "@") && !parse_pat_no_top_alt(c, b)) return false;
  b.close(n, c);
  return true;
}

// `&p`, `&mut p`; `&&p` is a reference pattern inside another, each `&`
// a one-character operator of its own.
Parsed parse_reference_pat(Cursor& c, TreeBuilder& b) {
  const bool twice = at_op(c, "&&");
  const NodeId outer = b.open(NodeKind::PatReference, c);
  c = c.past_token();
  NodeId inner = outer;
  if (twice) {
    b.open(NodeKind::Pat, c);
    inner = b.open(NodeKind::PatReference, c);
    c = c.past_token();
  }
  eat_keyword(c, "mut");
  if (!parse_pat_no_top_alt(c, b)) return false;
  for (NodeId n = inner + 1; n-- > outer;) b.close(n, c);
  return true;
}

// `b: p`, or a shorthand `ref mut b`; the attributes read before it start
// at `attrs`.
Parsed parse_field_pat(Cursor& c, TreeBuilder& b, NodeId attrs) {
  const bool no_attrs = attrs == b.mark();
  const NodeId n = open_holding(b, attrs, NodeKind::FieldPat, c);
  Cursor after = c;
  bool member = false;
  if (peek_ident(after)) {
    member = true;
    after = after.past_token();
  } else if (auto lit = after.literal(); lit && all_digits(lit->literal->text)) {
    member = true;
    after = lit->next;
  }
  if (member && at_op(after, ":")) {
    b.close(b.open(NodeKind::Member, c), after);
    c = after;
    eat_op(c, b, ":");
    if (!parse_pat(c, b)) return false;
    b.close(n, c);
    return true;
  }
  if (!peek_keyword(c, "ref") && !peek_keyword(c, "mut") && !peek_ident(c)) {
    Lookahead la(c);
    la.ident();
    if (no_attrs) la.punct("..");
    return la.fail(b);
  }
  const NodeId pat = b.open(NodeKind::Pat, c);
  if (!parse_ident_pat(c, b)) return false;
  b.close(pat, c);
  b.close(n, c);
  return true;
}

// The fields and `..` of a struct pattern; attributes before `..` are the
// struct pattern's.
Parsed parse_field_pats(Cursor in, TreeBuilder& b) {
  while (!in.eof()) {
    const NodeId attrs = b.mark();
    if (!read_outer_attrs(in, b)) return false;
    if (at_op(in, "..")) {
      eat_op(in, b, "..");
      return expect_end(in, b);
    }
    if (!parse_field_pat(in, b, attrs)) return false;
    if (in.eof()) break;
    if (!expect_exact_op(in, b, ",")) return false;
  }
  return true;
}

// After a path, whose records (a QSelf, if any, then the Path) start at
// `start` and end the builder: a macro call, a tuple-struct or struct
// pattern, the start of a range, or the path itself.
Parsed finish_path_pat(Cursor& c, TreeBuilder& b, NodeId start, bool qself) {
  if (!qself && at_op(c, "!")) {
    if (!parse_macro_call(c, b, start)) return false;
    b.close(b.precede(start, NodeKind::PatMacro), c);
    return true;
  }
  if (auto parens = c.group(Delimiter::Parenthesis)) {
    const NodeId n = b.precede(start, NodeKind::PatTupleStruct);
    c = parens->next;
    bool trailing = false;
    if (!parse_pat_list(parens->inside, b, trailing)) return false;
    b.close(n, c);
    return true;
  }
  if (auto braces = c.group(Delimiter::Brace)) {
    const NodeId n = b.precede(start, NodeKind::PatStruct);
    c = braces->next;
    if (!parse_field_pats(braces->inside, b)) return false;
    b.close(n, c);
    return true;
  }
  b.close(b.precede(start, NodeKind::PatPath), c);
  if (peek_range_op(c)) return finish_range(c, b, start);
  return true;
}

Parsed parse_path_pat(Cursor& c, TreeBuilder& b) {
  const NodeId start = b.mark();
  if (!parse_pat_qself(c, b)) return false;
  const bool qself = start < b.mark();
  if (!read_path(c, b, PathStyle::Expr)) return false;
  return finish_path_pat(c, b, start, qself);
}

// `()`, `(p)`, `(p,)`, `(p, q)`, `(..)`
Parsed parse_paren_pat(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::Parenthesis);
  const NodeId n = b.open(NodeKind::PatTuple, c);
  c = group.next;
  bool trailing = false;
  if (!parse_pat_list(group.inside, b, trailing)) return false;
  // One pattern without a comma is one in parentheses, unless it is `..`.
  const NodeId first = n + 1;
  const Tree& t = b.tree();
  if (first < b.mark() && t.next(first) == b.mark() && !trailing && t.kind(first + 1) != NodeKind::PatRest)
    b.retag(n, NodeKind::PatParen);
  b.close(n, c);
  return true;
}

Parsed parse_slice_pat(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::Bracket);
  const NodeId n = b.open(NodeKind::PatSlice, c);
  c = group.next;
  bool trailing = false;
  if (!parse_pat_list(group.inside, b, trailing)) return false;
  b.close(n, c);
  return true;
}

// A single identifier binds unless a path, a call-like pattern, a struct
// pattern, a macro or a range continues it.
bool peek_binding(const Cursor& c) {
  if (!peek_ident(c)) return false;
  const Cursor after = c.past_token();
  return !peek_op(after, "::") && !after.at_group(Delimiter::Parenthesis) &&
         !after.at_group(Delimiter::Brace) && !at_op(after, "!") && !peek_range_op(after);
}

// One pattern's form without alternatives, inside its Pat node.
Parsed parse_pat_form(Cursor& c, TreeBuilder& b) {
  // Every nested pattern passes through here.
  const Nesting level(c);
  if (!level.check(b)) return false;
  if (auto hit = c.ident(); hit && is_word(*hit->ident, "_")) {
    const NodeId n = b.open(NodeKind::PatWild, c);
    c = hit->next;
    b.close(n, c);
    return true;
  }
  if (at_op(c, "&") || at_op(c, "&&")) return parse_reference_pat(c, b);
  if (c.at_group(Delimiter::Parenthesis)) return parse_paren_pat(c, b);
  if (c.at_group(Delimiter::Bracket)) return parse_slice_pat(c, b);
  if (peek_range_op(c)) return parse_rest_or_range(c, b);
  if (peek_lit_start(c)) return parse_lit_or_range(c, b);
  if (peek_keyword(c, "ref") || peek_keyword(c, "mut") || peek_binding(c)) return parse_ident_pat(c, b);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_pat(c, b);
  return fail_expected(c, b, {"pattern"});
}

}  // namespace

Parsed parse_pat(Cursor& c, TreeBuilder& b) {
  // A pattern fragment may hold alternatives.
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  const NodeId start = b.mark();
  const bool leading = at_op(c, "|");
  if (leading) {
    b.open(NodeKind::Pat, c);
    b.open(NodeKind::PatOr, c);
    c = c.past_token();
  }
  const NodeId first = b.mark();
  if (!parse_pat_no_top_alt(c, b)) return false;
  if (!leading && !at_op(c, "|")) {
    groups.close(c, b, first);
    b.close(first, c);
    return true;
  }
  if (!leading) {
    b.precede(first, NodeKind::PatOr);
    b.precede(first, NodeKind::Pat);
  }
  while (eat_exact_op(c, "|")) if (!parse_pat_no_top_alt(c, b)) return false;
  b.close(start + 1, c);
  groups.close(c, b, start);
  b.close(start, c);
  return true;
}

Parsed parse_pat_no_top_alt(Cursor& c, TreeBuilder& b) {
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  const NodeId n = b.open(NodeKind::Pat, c);
  if (!parse_pat_form(c, b)) return false;
  groups.close(c, b, n);
  b.close(n, c);
  return true;
}

}  // namespace kl::syn

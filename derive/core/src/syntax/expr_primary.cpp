// Expressions in the tree: operands. Groups, tuples, arrays, paths, struct
// literals and closures, and the dispatch over every primary form.
#include "syntax/expr_parts.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// An invisible group, kept: one operand whatever it holds.
Status parse_group_expr(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::None);
  const NodeId n = b.open(NodeKind::ExprGroup, c);
  b.start_at(n, c.position());
  b.keep_group(c.position());
  c = group.next;
  Cursor in = group.inside;
  KL_CHECK(parse_assoc(in, b, {}, Prec::Any));
  KL_CHECK(expect_end(in));
  b.close(n, c);
  return ok();
}

// `()`, `(x)`, `(x,)`, `(x, y)`
Status parse_paren_or_tuple(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::Parenthesis);
  const NodeId n = b.open(NodeKind::ExprTuple, c);
  c = group.next;
  std::size_t count = 0;
  bool trailing = false;
  KL_CHECK(parse_list(group.inside, b, count, trailing));
  if (count == 1 && !trailing) b.retag(n, NodeKind::ExprParen);
  b.close(n, c);
  return ok();
}

// Further `, x` after the first element, a trailing comma allowed.
Status parse_list_rest(Cursor& in, TreeBuilder& b, std::size_t& count, bool& trailing) {
  while (!in.eof()) {
    KL_CHECK(expect_exact(in, b, ","));
    trailing = true;
    if (in.eof()) break;
    KL_CHECK(parse_assoc(in, b, {}, Prec::Any));
    ++count;
    trailing = false;
  }
  return ok();
}

// `[a, b]`, `[x; n]`
Status parse_array(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::Bracket);
  const NodeId n = b.open(NodeKind::ExprArray, c);
  c = group.next;
  Cursor in = group.inside;
  if (!in.eof()) {
    KL_CHECK(parse_assoc(in, b, {}, Prec::Any));
    if (eat_exact(in, b, ";")) {
      b.retag(n, NodeKind::ExprRepeat);
      KL_CHECK(parse_assoc(in, b, {}, Prec::Any));
      KL_CHECK(expect_end(in));
    } else {
      std::size_t count = 1;
      bool trailing = false;
      KL_CHECK(parse_list_rest(in, b, count, trailing));
    }
  }
  b.close(n, c);
  return ok();
}

// A field name or tuple index of a struct literal, a Member node; `named`
// tells which.
bool eat_member(Cursor& c, TreeBuilder& b, bool& named) {
  named = peek_ident(c);
  const auto lit = c.literal();
  if (!named && !(lit && all_digits(lit->literal->text))) return false;
  const NodeId m = b.open(NodeKind::Member, c);
  c = named ? c.ident()->next : lit->next;
  b.close(m, c);
  return true;
}

// `b: 1` or `b`
Status parse_field_value(Cursor& c, TreeBuilder& b) {
  const NodeId fv = b.open(NodeKind::FieldValue, c);
  const NodeId attrs = b.mark();
  KL_CHECK(parse_attrs(c, b));
  bool named = false;
  if (!eat_member(c, b, named)) {
    Lookahead la(c);
    la.ident();
    la.note("integer");
    if (b.mark() == attrs) la.punct("..");
    return la.error();
  }
  if (eat_exact(c, b, ":")) {
    KL_CHECK(parse_assoc(c, b, {}, Prec::Any));
  } else if (!named) {
    return expected_alternatives(c, {quoted_token(":")});
  }
  b.close(fv, c);
  return ok();
}

// The fields and `..base` of a struct literal.
Status parse_struct_fields(Cursor in, TreeBuilder& b) {
  while (!in.eof()) {
    if (eat_exact(in, b, "..")) {
      if (!in.eof()) KL_CHECK(parse_assoc(in, b, {}, Prec::Any));
      return expect_end(in);
    }
    KL_CHECK(parse_field_value(in, b));
    if (in.eof()) break;
    KL_CHECK(expect_exact(in, b, ","));
  }
  return ok();
}

// A path, possibly qualified; then a macro call `path!(...)`, a struct
// literal `path { ... }` (not in a scrutinee), or the path itself.
Status parse_path_expr(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const NodeId n = b.open(NodeKind::ExprPath, c);
  const bool qself = peek_op(c, "<");
  if (qself) {
    KL_CHECK(parse_qself(c, b));
    if (!peek_op(c, "::")) return expected_alternatives(c, {quoted_token("::")});
  }
  const NodeId path = b.mark();
  KL_CHECK(parse_path(c, b, PathStyle::Expr));
  if (!qself && at_op(c, "!")) {
    b.retag(n, NodeKind::ExprMacro);
    KL_CHECK(parse_macro_call(c, b, path));
  } else if (!ctx.no_struct && c.group(Delimiter::Brace)) {
    b.retag(n, NodeKind::ExprStruct);
    const auto group = *c.group(Delimiter::Brace);
    c = group.next;
    KL_CHECK(parse_struct_fields(group.inside, b));
  }
  b.close(n, c);
  return ok();
}

// `pat` or `pat: Type`
Status parse_closure_param(Cursor& c, TreeBuilder& b) {
  const NodeId p = b.open(NodeKind::ClosureParam, c);
  KL_CHECK(parse_attrs(c, b));
  KL_CHECK(parse_pat_no_top_alt(c, b));
  if (eat_exact(c, b, ":")) KL_CHECK(parse_type(c, b));
  b.close(p, c);
  return ok();
}

// Between and including the bars: `|a, b: T|`, `||` (two bars, not an
// operator).
Status parse_closure_params(Cursor& c, TreeBuilder& b) {
  if (at_op(c, "||")) {
    peek_op(c, "||", &c);
    return ok();
  }
  KL_CHECK(expect_exact(c, b, "|"));
  for (;;) {
    if (eat_exact(c, b, "|")) return ok();
    KL_CHECK(parse_closure_param(c, b));
    if (eat_exact(c, b, "|")) return ok();
    if (!eat_exact(c, b, ",")) return expected_alternatives(c, {quoted_token(","), quoted_token("|")});
  }
}

}  // namespace

// `async move |a, b: T| -> R { body }`, `|| body`
Status parse_closure(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const NodeId n = b.open(NodeKind::ExprClosure, c);
  eat_keyword(c, "async");
  eat_keyword(c, "move");
  KL_CHECK(parse_closure_params(c, b));
  if (peek_op(c, "->")) {
    // With a return type the body is a block.
    KL_CHECK(parse_return_type(c, b));
    if (!c.group(Delimiter::Brace))
      return expected_alternatives(c, {Alternative(group_name(Delimiter::Brace), false)});
    const NodeId e = b.open(NodeKind::Expr, c);
    KL_CHECK(parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c)));
    b.close(e, c);
  } else {
    KL_CHECK(parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Any));
  }
  b.close(n, c);
  return ok();
}

// One level. Every nested expression, block and statement passes through
// here; a block's braces count in `parse_block`, so `{ x }` is one level
// like `(x)`.
Status parse_primary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done) {
  const bool block = !c.group(Delimiter::None) && c.group(Delimiter::Brace);
  const Nesting level(c, block ? 0 : 1);
  KL_CHECK(level.status());
  if (c.group(Delimiter::None)) return parse_group_expr(c, b);
  if (auto lit = c.literal()) {
    const NodeId n = b.open(NodeKind::ExprLit, c);
    c = lit->next;
    b.close(n, c);
    return ok();
  }
  if (c.group(Delimiter::Parenthesis)) return parse_paren_or_tuple(c, b);
  if (c.group(Delimiter::Bracket)) return parse_array(c, b);
  if (c.group(Delimiter::Brace)) return parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c));
  if (peek_lifetime(c)) return parse_labeled(c, b);
  if (at_op(c, "|") || at_op(c, "||")) {
    done = true;
    return parse_closure(c, b, ctx);
  }
  if (expr_parts::peek_contextual_form(c)) return parse_keyword_expr(c, b, ctx, done);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_expr(c, b, ctx);
  if (c.ident()) return parse_keyword_expr(c, b, ctx, done);
  return expected_alternatives(c, {"expression"});
}

Status parse_list(Cursor in, TreeBuilder& b, std::size_t& count, bool& trailing) {
  count = 0;
  trailing = false;
  if (in.eof()) return ok();
  KL_CHECK(parse_assoc(in, b, {}, Prec::Any));
  count = 1;
  return parse_list_rest(in, b, count, trailing);
}

}  // namespace kl::syn::expr_parts

namespace kl::syn {

Status parse_expr_list(Cursor in, TreeBuilder& b) {
  std::size_t count = 0;
  bool trailing = false;
  return expr_parts::parse_list(in, b, count, trailing);
}

Status parse_macro_call(Cursor& c, TreeBuilder& b, NodeId path) {
  Cursor after;
  peek_op(c, "!", &after);
  Lookahead la(after);
  for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace}) {
    if (la.group(d)) {
      const NodeId mac = b.precede(path, NodeKind::Macro);
      b.verbatim(after.next_pos());
      c = after.group(d)->next;
      b.close(mac, c);
      return ok();
    }
  }
  return la.error();
}

}  // namespace kl::syn

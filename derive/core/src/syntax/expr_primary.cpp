// Expressions in the tree: operands. Groups, tuples, arrays, paths, struct
// literals and closures, and the dispatch over every primary form.
#include "syntax/expr_parts.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// An invisible group, kept: one operand whatever it holds.
Parsed parse_group_expr(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::None);
  const NodeId n = b.open(NodeKind::ExprGroup, c);
  b.start_at(n, c.position());
  b.keep_group(c.position());
  c = group.next;
  Cursor in = group.inside;
  if (!parse_assoc(in, b, {}, Prec::Any)) return false;
  if (!expect_end(in, b)) return false;
  b.close(n, c);
  return true;
}

// `()`, `(x)`, `(x,)`, `(x, y)`
Parsed parse_paren_or_tuple(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::Parenthesis);
  const NodeId n = b.open(NodeKind::ExprTuple, c);
  c = group.next;
  std::size_t count = 0;
  bool trailing = false;
  if (!parse_list(group.inside, b, count, trailing)) return false;
  if (count == 1 && !trailing) b.retag(n, NodeKind::ExprParen);
  b.close(n, c);
  return true;
}

// Further `, x` after the first element, a trailing comma allowed.
Parsed parse_list_rest(Cursor& in, TreeBuilder& b, std::size_t& count, bool& trailing) {
  while (!in.eof()) {
    if (!expect_exact(in, b, ",")) return false;
    trailing = true;
    if (in.eof()) break;
    if (!parse_assoc(in, b, {}, Prec::Any)) return false;
    ++count;
    trailing = false;
  }
  return true;
}

// `[a, b]`, `[x; n]`
Parsed parse_array(Cursor& c, TreeBuilder& b) {
  const auto group = *c.group(Delimiter::Bracket);
  const NodeId n = b.open(NodeKind::ExprArray, c);
  c = group.next;
  Cursor in = group.inside;
  if (!in.eof()) {
    if (!parse_assoc(in, b, {}, Prec::Any)) return false;
    if (eat_exact(in, b, ";")) {
      b.retag(n, NodeKind::ExprRepeat);
      if (!parse_assoc(in, b, {}, Prec::Any)) return false;
      if (!expect_end(in, b)) return false;
    } else {
      std::size_t count = 1;
      bool trailing = false;
      if (!parse_list_rest(in, b, count, trailing)) return false;
    }
  }
  b.close(n, c);
  return true;
}

// A field name or tuple index of a struct literal, a Member node; `named`
// tells which.
bool eat_member(Cursor& c, TreeBuilder& b, bool& named) {
  named = peek_ident(c);
  const auto lit = c.literal();
  if (!named && !(lit && all_digits(lit->literal->text))) return false;
  const NodeId m = b.open(NodeKind::Member, c);
  c = named ? c.past_token() : lit->next;
  b.close(m, c);
  return true;
}

// `b: 1` or `b`
Parsed parse_field_value(Cursor& c, TreeBuilder& b) {
  const NodeId fv = b.open(NodeKind::FieldValue, c);
  const NodeId attrs = b.mark();
  if (!parse_attrs(c, b)) return false;
  bool named = false;
  if (!eat_member(c, b, named)) {
    Lookahead la(c);
    la.ident();
    la.note("integer");
    if (b.mark() == attrs) la.punct("..");
    return la.fail(b);
  }
  if (eat_exact(c, b, ":")) {
    if (!parse_assoc(c, b, {}, Prec::Any)) return false;
  } else if (!named) {
    return fail_expected_token(c, b, ":");
  }
  b.close(fv, c);
  return true;
}

// The fields and `..base` of a struct literal.
Parsed parse_struct_fields(Cursor in, TreeBuilder& b) {
  while (!in.eof()) {
    if (eat_exact(in, b, "..")) {
      if (!in.eof() && !parse_assoc(in, b, {}, Prec::Any)) return false;
      return expect_end(in, b);
    }
    if (!parse_field_value(in, b)) return false;
    if (in.eof()) break;
    if (!expect_exact(in, b, ",")) return false;
  }
  return true;
}

// A path, possibly qualified; then a macro call `path!(...)`, a struct
// literal `path { ... }` (not in a scrutinee), or the path itself.
Parsed parse_path_expr(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const NodeId n = b.open(NodeKind::ExprPath, c);
  const bool qself = peek_op(c, "<");
  if (qself) {
    if (!parse_qself(c, b)) return false;
    if (!peek_op(c, "::")) return fail_expected_token(c, b, "::");
  }
  const NodeId path = b.mark();
  if (!read_path(c, b, PathStyle::Expr)) return false;
  if (!qself && at_op(c, "!")) {
    b.retag(n, NodeKind::ExprMacro);
    if (!parse_macro_call(c, b, path)) return false;
  } else if (!ctx.no_struct && c.at_group(Delimiter::Brace)) {
    b.retag(n, NodeKind::ExprStruct);
    const auto group = *c.group(Delimiter::Brace);
    c = group.next;
    if (!parse_struct_fields(group.inside, b)) return false;
  }
  b.close(n, c);
  return true;
}

// `pat` or `pat: Type`
Parsed parse_closure_param(Cursor& c, TreeBuilder& b) {
  const NodeId p = b.open(NodeKind::ClosureParam, c);
  if (!parse_attrs(c, b)) return false;
  if (!parse_pat_no_top_alt(c, b)) return false;
  if (eat_exact(c, b, ":") && !parse_type(c, b)) return false;
  b.close(p, c);
  return true;
}

// Between and including the bars: `|a, b: T|`, `||` (two bars, not an
// operator).
Parsed parse_closure_params(Cursor& c, TreeBuilder& b) {
  if (at_op(c, "||")) {
    peek_op(c, "||", &c);
    return true;
  }
  if (!expect_exact(c, b, "|")) return false;
  for (;;) {
    if (eat_exact(c, b, "|")) return true;
    if (!parse_closure_param(c, b)) return false;
    if (eat_exact(c, b, "|")) return true;
    if (!eat_exact(c, b, ",")) {
      static constexpr Alternative comma_or_bar[] = {quoted_token(","), quoted_token("|")};
      return fail_expected(c, b, comma_or_bar);
    }
  }
}

}  // namespace

// `async move |a, b: T| -> R { body }`, `|| body`
Parsed parse_closure(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const NodeId n = b.open(NodeKind::ExprClosure, c);
  eat_keyword(c, "async");
  eat_keyword(c, "move");
  if (!parse_closure_params(c, b)) return false;
  if (peek_op(c, "->")) {
    // With a return type the body is a block.
    if (!parse_return_type(c, b)) return false;
    if (!c.at_group(Delimiter::Brace))
      return fail_expected(c, b, {Alternative(group_name(Delimiter::Brace), false)});
    const NodeId e = b.open(NodeKind::Expr, c);
    if (!parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c))) return false;
    b.close(e, c);
  } else {
    if (!parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Any)) return false;
  }
  b.close(n, c);
  return true;
}

// One level. Every nested expression, block and statement passes through
// here; a block's braces count in `parse_block`, so `{ x }` is one level
// like `(x)`.
Parsed parse_primary(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done) {
  const bool block = !c.at_group(Delimiter::None) && c.at_group(Delimiter::Brace);
  const Nesting level(c, block ? 0 : 1);
  if (!level.check(b)) return false;
  if (c.at_group(Delimiter::None)) return parse_group_expr(c, b);
  if (auto lit = c.literal()) {
    const NodeId n = b.open(NodeKind::ExprLit, c);
    c = lit->next;
    b.close(n, c);
    return true;
  }
  if (c.at_group(Delimiter::Parenthesis)) return parse_paren_or_tuple(c, b);
  if (c.at_group(Delimiter::Bracket)) return parse_array(c, b);
  if (c.at_group(Delimiter::Brace)) return parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c));
  if (peek_lifetime(c)) return parse_labeled(c, b);
  if (at_op(c, "|") || at_op(c, "||")) {
    done = true;
    return parse_closure(c, b, ctx);
  }
  if (expr_parts::peek_contextual_form(c)) return parse_keyword_expr(c, b, ctx, done);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_expr(c, b, ctx);
  if (c.ident()) return parse_keyword_expr(c, b, ctx, done);
  return fail_expected(c, b, {"expression"});
}

Parsed parse_list(Cursor in, TreeBuilder& b, std::size_t& count, bool& trailing) {
  count = 0;
  trailing = false;
  if (in.eof()) return true;
  if (!parse_assoc(in, b, {}, Prec::Any)) return false;
  count = 1;
  return parse_list_rest(in, b, count, trailing);
}

}  // namespace kl::syn::expr_parts

namespace kl::syn {

Parsed parse_expr_list(Cursor in, TreeBuilder& b) {
  std::size_t count = 0;
  bool trailing = false;
  return expr_parts::parse_list(in, b, count, trailing);
}

Parsed parse_macro_call(Cursor& c, TreeBuilder& b, NodeId path) {
  Cursor after;
  peek_op(c, "!", &after);
  Lookahead la(after);
  for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace}) {
    if (la.group(d)) {
      const NodeId mac = b.precede(path, NodeKind::Macro);
      b.verbatim(after.next_pos());
      c = after.group(d)->next;
      b.close(mac, c);
      return true;
    }
  }
  return la.fail(b);
}

}  // namespace kl::syn

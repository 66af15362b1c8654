// Expressions in the tree: blocks, `if`, `match`, loops, `let` conditions,
// jumps, and the other forms that begin with a keyword. The loops and
// blocks fill a node their caller opened, which a label may begin.
#include "syntax/expr_parts.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// A block as an expression: an Expr holding an ExprBlock.
Status parse_block_branch(Cursor& c, TreeBuilder& b) {
  const NodeId e = b.open(NodeKind::Expr, c);
  KL_CHECK(parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c)));
  b.close(e, c);
  return ok();
}

// `if cond {} else if cond {} else {}`; an `else if` goes back through
// `parse_primary`.
Status parse_if(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ExprIf, c);
  eat_keyword(c, "if");
  KL_CHECK(parse_assoc(c, b, {true, true}, Prec::Any));
  KL_CHECK(parse_block(c, b));
  if (eat_keyword(c, "else")) {
    Lookahead la(c);
    if (la.keyword("if")) {
      bool done = false;
      const NodeId e = b.open(NodeKind::Expr, c);
      KL_CHECK(parse_primary(c, b, {}, done));
      b.close(e, c);
    } else if (la.group(Delimiter::Brace)) {
      KL_CHECK(parse_block_branch(c, b));
    } else {
      return la.error();
    }
  }
  b.close(n, c);
  return ok();
}

// The Expr `e` is a macro call with braces.
bool is_brace_macro(const Tree& t, NodeId e) {
  const NodeId mac = t.child(e, NodeKind::ExprMacro);
  if (mac == no_node) return false;
  const Entry& close = t.entry(t[mac].end - 1);
  return close.kind == Entry::Kind::Close &&
         std::get_if<tok::Group>(close.tree)->delimiter == Delimiter::Brace;
}

// `attrs pat if guard => body,`
Status parse_arm(Cursor& c, TreeBuilder& b) {
  const NodeId arm = b.open(NodeKind::Arm, c);
  KL_CHECK(parse_attrs(c, b));
  KL_CHECK(parse_pat(c, b));
  if (eat_keyword(c, "if")) KL_CHECK(parse_assoc(c, b, {false, true}, Prec::Any));
  KL_CHECK(expect_op(c, b, "=>"));
  bool block_like = false;
  const NodeId body = b.mark();
  KL_CHECK(parse_stmt_expr(c, b, block_like));
  block_like = block_like || is_brace_macro(b.tree(), body);
  const bool comma = eat_exact(c, b, ",");
  if (!comma && !block_like && !c.eof()) return expected_alternatives(c, {quoted_token(",")});
  b.close(arm, c);
  return ok();
}

Status parse_match(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ExprMatch, c);
  eat_keyword(c, "match");
  KL_CHECK(parse_assoc(c, b, {true, false}, Prec::Any));
  KL_TRY(auto group, expect_group(c, Delimiter::Brace));
  Cursor in = group.inside;
  if (peek_op(in, "#")) KL_CHECK(parse_inner_attrs(in, b));
  while (!in.eof()) KL_CHECK(parse_arm(in, b));
  b.close(n, c);
  return ok();
}

Status parse_while(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprWhile);
  eat_keyword(c, "while");
  KL_CHECK(parse_assoc(c, b, {true, true}, Prec::Any));
  KL_CHECK(parse_block(c, b));
  b.close(n, c);
  return ok();
}

Status parse_loop(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprLoop);
  eat_keyword(c, "loop");
  KL_CHECK(parse_block(c, b));
  b.close(n, c);
  return ok();
}

// `for pat in expr {}`
Status parse_for(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprForLoop);
  eat_keyword(c, "for");
  KL_CHECK(parse_pat(c, b));
  KL_CHECK(expect_keyword(c, "in"));
  KL_CHECK(parse_assoc(c, b, {true, false}, Prec::Any));
  KL_CHECK(parse_block(c, b));
  b.close(n, c);
  return ok();
}

// `let pat = expr` in a condition; the scrutinee stops before `&&` and `||`.
Status parse_let(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const NodeId n = b.open(NodeKind::ExprLet, c);
  eat_keyword(c, "let");
  KL_CHECK(parse_pat(c, b));
  KL_CHECK(expect_exact(c, b, "="));
  KL_CHECK(parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Compare));
  b.close(n, c);
  return ok();
}

// `unsafe {}`, `const {}`, `try {}`, `async {}`, `async move {}`
Status parse_block_form(Cursor& c, TreeBuilder& b) {
  const tok::Ident& kw = *c.ident()->ident;
  const NodeKind kind = kw.is("unsafe")  ? NodeKind::ExprUnsafe
                        : kw.is("const") ? NodeKind::ExprConst
                        : kw.is("async") ? NodeKind::ExprAsync
                                         : NodeKind::ExprTryBlock;
  const NodeId n = b.open(kind, c);
  c = c.ident()->next;
  if (kind == NodeKind::ExprAsync) eat_keyword(c, "move");
  KL_CHECK(parse_block(c, b));
  b.close(n, c);
  return ok();
}

// `return`, `break 'a`, `continue 'a`, `yield`, with a value when one
// follows (not after `continue`).
Status parse_jump(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const tok::Ident& kw = *c.ident()->ident;
  const NodeKind kind = kw.is("return")  ? NodeKind::ExprReturn
                        : kw.is("break") ? NodeKind::ExprBreak
                        : kw.is("yield") ? NodeKind::ExprYield
                                         : NodeKind::ExprContinue;
  const NodeId n = b.open(kind, c);
  c = c.ident()->next;
  if (kind == NodeKind::ExprBreak || kind == NodeKind::ExprContinue) eat_lifetime(c, b);
  if (kind != NodeKind::ExprContinue && expr_parts::peek_operand(c, ctx))
    KL_CHECK(parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Any));
  b.close(n, c);
  return ok();
}

}  // namespace

Status parse_block_expr(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprBlock);
  KL_CHECK(parse_block(c, b));
  b.close(n, c);
  return ok();
}

// The node opens at the label, a Label node, and takes its kind after it.
Status parse_labeled(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ExprBlock, c);
  const NodeId label = b.open(NodeKind::Label, c);
  eat_lifetime(c, b);
  KL_CHECK(expect_exact(c, b, ":"));
  b.close(label, c);
  Lookahead la(c);
  if (la.keyword("loop")) return parse_loop(c, b, n);
  if (la.keyword("while")) return parse_while(c, b, n);
  if (la.keyword("for")) return parse_for(c, b, n);
  if (la.group(Delimiter::Brace)) return parse_block_expr(c, b, n);
  return la.error();
}

Status parse_keyword_expr(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done) {
  const auto hit = *c.ident();
  const tok::Ident& kw = *hit.ident;
  if (kw.is("true") || kw.is("false") || kw.is("_")) {
    const NodeId n = b.open(kw.is("_") ? NodeKind::ExprInfer : NodeKind::ExprLit, c);
    c = hit.next;
    b.close(n, c);
    return ok();
  }
  if (kw.is("if")) return parse_if(c, b);
  if (kw.is("match")) return parse_match(c, b);
  if (kw.is("while")) return parse_while(c, b, b.open(NodeKind::ExprWhile, c));
  if (kw.is("loop")) return parse_loop(c, b, b.open(NodeKind::ExprLoop, c));
  if (kw.is("for")) return parse_for(c, b, b.open(NodeKind::ExprForLoop, c));
  if (kw.is("unsafe") || kw.is("const")) return parse_block_form(c, b);
  if (kw.is("async") || kw.is("try")) {
    Cursor after = hit.next;
    if (kw.is("async")) eat_keyword(after, "move");
    if (after.group(Delimiter::Brace)) return parse_block_form(c, b);
  }
  if (kw.is("async") || kw.is("move")) {
    done = true;
    return parse_closure(c, b, ctx);
  }
  if (kw.is("return") || kw.is("break") || kw.is("continue") || kw.is("yield")) {
    done = true;
    return parse_jump(c, b, ctx);
  }
  if (kw.is("let") && ctx.allow_let) return parse_let(c, b, ctx);
  return expected_alternatives(c, {"expression"});
}

}  // namespace kl::syn::expr_parts

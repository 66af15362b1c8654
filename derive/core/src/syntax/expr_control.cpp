// Expressions in the tree: blocks, `if`, `match`, loops, `let` conditions,
// jumps, and the other forms that begin with a keyword. The loops and
// blocks fill a node their caller opened, which a label may begin.
#include "syntax/expr_parts.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// A block as an expression: an Expr holding an ExprBlock.
Parsed parse_block_branch(Cursor& c, TreeBuilder& b) {
  const NodeId e = b.open(NodeKind::Expr, c);
  if (!parse_block_expr(c, b, b.open(NodeKind::ExprBlock, c))) return false;
  b.close(e, c);
  return true;
}

// `if cond {} else if cond {} else {}`; an `else if` goes back through
// `parse_primary`.
Parsed parse_if(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ExprIf, c);
  eat_keyword(c, "if");
  if (!parse_assoc(c, b, {true, true}, Prec::Any)) return false;
  if (!parse_block(c, b)) return false;
  if (eat_keyword(c, "else")) {
    Lookahead la(c);
    if (la.keyword("if")) {
      bool done = false;
      const NodeId e = b.open(NodeKind::Expr, c);
      if (!parse_primary(c, b, {}, done)) return false;
      b.close(e, c);
    } else if (la.group(Delimiter::Brace)) {
      if (!parse_block_branch(c, b)) return false;
    } else {
      return la.fail(b);
    }
  }
  b.close(n, c);
  return true;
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
Parsed parse_arm(Cursor& c, TreeBuilder& b) {
  const NodeId arm = b.open(NodeKind::Arm, c);
  if (!parse_attrs(c, b)) return false;
  if (!parse_pat(c, b)) return false;
  if (eat_keyword(c, "if") && !parse_assoc(c, b, {false, true}, Prec::Any)) return false;
  if (!expect_op(c, b, "=>")) return false;
  bool block_like = false;
  const NodeId body = b.mark();
  if (!parse_stmt_expr(c, b, block_like)) return false;
  block_like = block_like || is_brace_macro(b.tree(), body);
  const bool comma = eat_exact(c, b, ",");
  if (!comma && !block_like && !c.eof()) return fail_expected_token(c, b, ",");
  b.close(arm, c);
  return true;
}

Parsed parse_match(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ExprMatch, c);
  eat_keyword(c, "match");
  if (!parse_assoc(c, b, {true, false}, Prec::Any)) return false;
  const auto group = expect_group(c, b, Delimiter::Brace);
  if (!group) return false;
  Cursor in = group->inside;
  if (peek_op(in, "#") && !read_inner_attrs(in, b)) return false;
  while (!in.eof())
    if (!parse_arm(in, b)) return false;
  b.close(n, c);
  return true;
}

Parsed parse_while(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprWhile);
  eat_keyword(c, "while");
  if (!parse_assoc(c, b, {true, true}, Prec::Any)) return false;
  if (!parse_block(c, b)) return false;
  b.close(n, c);
  return true;
}

Parsed parse_loop(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprLoop);
  eat_keyword(c, "loop");
  if (!parse_block(c, b)) return false;
  b.close(n, c);
  return true;
}

// `for pat in expr {}`
Parsed parse_for(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprForLoop);
  eat_keyword(c, "for");
  if (!parse_pat(c, b)) return false;
  if (!expect_keyword(c, b, "in")) return false;
  if (!parse_assoc(c, b, {true, false}, Prec::Any)) return false;
  if (!parse_block(c, b)) return false;
  b.close(n, c);
  return true;
}

// `let pat = expr` in a condition; the scrutinee stops before `&&` and `||`.
Parsed parse_let(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const NodeId n = b.open(NodeKind::ExprLet, c);
  eat_keyword(c, "let");
  if (!parse_pat(c, b)) return false;
  if (!expect_exact(c, b, "=")) return false;
  if (!parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Compare)) return false;
  b.close(n, c);
  return true;
}

// `unsafe {}`, `const {}`, `try {}`, `async {}`, `async move {}`
Parsed parse_block_form(Cursor& c, TreeBuilder& b) {
  const tok::Ident& kw = *c.ident()->ident;
  const NodeKind kind = is_word(kw, "unsafe")  ? NodeKind::ExprUnsafe
                        : is_word(kw, "const") ? NodeKind::ExprConst
                        : is_word(kw, "async") ? NodeKind::ExprAsync
                                         : NodeKind::ExprTryBlock;
  const NodeId n = b.open(kind, c);
  c = c.past_token();
  if (kind == NodeKind::ExprAsync) eat_keyword(c, "move");
  if (!parse_block(c, b)) return false;
  b.close(n, c);
  return true;
}

// `return`, `break 'a`, `continue 'a`, `yield`, with a value when one
// follows (not after `continue`).
Parsed parse_jump(Cursor& c, TreeBuilder& b, ExprCtx ctx) {
  const tok::Ident& kw = *c.ident()->ident;
  const NodeKind kind = is_word(kw, "return")  ? NodeKind::ExprReturn
                        : is_word(kw, "break") ? NodeKind::ExprBreak
                        : is_word(kw, "yield") ? NodeKind::ExprYield
                                         : NodeKind::ExprContinue;
  const NodeId n = b.open(kind, c);
  c = c.past_token();
  if (kind == NodeKind::ExprBreak || kind == NodeKind::ExprContinue) eat_lifetime(c, b);
  if (kind != NodeKind::ExprContinue && expr_parts::peek_operand(c, ctx))
    if (!parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Any)) return false;
  b.close(n, c);
  return true;
}

}  // namespace

Parsed parse_block_expr(Cursor& c, TreeBuilder& b, NodeId n) {
  b.retag(n, NodeKind::ExprBlock);
  if (!parse_block(c, b)) return false;
  b.close(n, c);
  return true;
}

// The node opens at the label, a Label node, and takes its kind after it.
Parsed parse_labeled(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ExprBlock, c);
  const NodeId label = b.open(NodeKind::Label, c);
  eat_lifetime(c, b);
  if (!expect_exact(c, b, ":")) return false;
  b.close(label, c);
  Lookahead la(c);
  if (la.keyword("loop")) return parse_loop(c, b, n);
  if (la.keyword("while")) return parse_while(c, b, n);
  if (la.keyword("for")) return parse_for(c, b, n);
  if (la.group(Delimiter::Brace)) return parse_block_expr(c, b, n);
  return la.fail(b);
}

Parsed parse_keyword_expr(Cursor& c, TreeBuilder& b, ExprCtx ctx, bool& done) {
  const auto hit = *c.ident();
  const tok::Ident& kw = *hit.ident;
  if (is_word(kw, "true") || is_word(kw, "false") || is_word(kw, "_")) {
    const NodeId n = b.open(is_word(kw, "_") ? NodeKind::ExprInfer : NodeKind::ExprLit, c);
    c = hit.next;
    b.close(n, c);
    return true;
  }
  if (is_word(kw, "if")) return parse_if(c, b);
  if (is_word(kw, "match")) return parse_match(c, b);
  if (is_word(kw, "while")) return parse_while(c, b, b.open(NodeKind::ExprWhile, c));
  if (is_word(kw, "loop")) return parse_loop(c, b, b.open(NodeKind::ExprLoop, c));
  if (is_word(kw, "for")) return parse_for(c, b, b.open(NodeKind::ExprForLoop, c));
  if (is_word(kw, "unsafe") || is_word(kw, "const")) return parse_block_form(c, b);
  if (is_word(kw, "async") || is_word(kw, "try")) {
    Cursor after = hit.next;
    if (is_word(kw, "async")) eat_keyword(after, "move");
    if (after.at_group(Delimiter::Brace)) return parse_block_form(c, b);
  }
  if (is_word(kw, "async") || is_word(kw, "move")) {
    done = true;
    return parse_closure(c, b, ctx);
  }
  if (is_word(kw, "return") || is_word(kw, "break") || is_word(kw, "continue") || is_word(kw, "yield")) {
    done = true;
    return parse_jump(c, b, ctx);
  }
  if (is_word(kw, "let") && ctx.allow_let) return parse_let(c, b, ctx);
  return fail_expected(c, b, {"expression"});
}

}  // namespace kl::syn::expr_parts

// Expressions: blocks, `if`, `match`, loops, `let` conditions, jumps, and the
// other forms that begin with a keyword.
#include <string>
#include <string_view>
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/expr_parts.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// `if cond {} else if cond {} else {}`; an `else if` goes back through
// `parse_primary`.
Result<Expr> parse_if(Cursor& c) {
  ExprIf node;
  node.if_kw = *eat_keyword(c, "if");
  KL_TRY(node.cond, parse_boxed(c, {true, true}));
  KL_TRY(node.then_branch, parse_block(c));
  node.else_kw = eat_keyword(c, "else");
  if (node.else_kw) {
    Lookahead la(c);
    if (la.keyword("if")) {
      bool done = false;
      Result<Expr> branch = parse_primary(c, {}, done);
      if (!branch) return branch;
      node.else_branch = Box<Expr>(std::move(branch.value()));
    } else if (la.group(Delimiter::Brace)) {
      KL_TRY(Block block, parse_block(c));
      node.else_branch = boxed(ExprBlock{Box<Label>(), std::move(block)});
    } else {
      return la.error();
    }
  }
  return make_expr(std::move(node));
}

bool is_brace_macro(const Expr& e) {
  const auto* mac = get_if<ExprMacro>(&e.v);
  return mac && mac->mac.tokens.delimiter == Delimiter::Brace;
}

// `attrs pat if guard => body,`
Result<Arm> parse_arm(Cursor& c) {
  Arm arm;
  KL_TRY(arm.attrs, parse_outer_attr_list(c));
  KL_TRY(arm.pat, parse_pat_boxed(c));
  if (auto if_kw = eat_keyword(c, "if")) {
    arm.if_kw = std::move(if_kw);
    KL_TRY(arm.guard, parse_boxed(c, {false, true}));
  }
  KL_CHECK(expect_op_into(c, "=>", arm.fat_arrow));
  bool block_like = false;
  Result<Expr> body = parse_stmt_expr(c, block_like);
  if (!body) return std::move(body).pass_error();
  block_like = block_like || is_brace_macro(body.value());
  arm.body = Box<Expr>(std::move(body.value()));
  arm.comma = eat_exact_op(c, ",");
  if (!arm.comma && !block_like && !c.eof()) return expected_alternatives(c, {quoted_token(",")});
  return arm;
}

Status parse_arms(Cursor in, ExprMatch& m) {
  KL_TRY(m.inner_attrs, parse_inner_attr_list(in));
  while (!in.eof()) {
    KL_TRY(Arm arm, parse_arm(in));
    m.arms.push_back(std::move(arm));
  }
  return ok();
}

Result<Expr> parse_match(Cursor& c) {
  ExprMatch m;
  m.match_kw = *eat_keyword(c, "match");
  KL_TRY(m.expr, parse_boxed(c, {true, false}));
  KL_TRY(auto group, expect_group(c, Delimiter::Brace));
  m.brace = Delim::of(*group.group);
  KL_CHECK(parse_arms(group.inside, m));
  return make_expr(std::move(m));
}

Result<Expr> parse_while(Cursor& c, Box<Label> label) {
  ExprWhile w;
  w.label = std::move(label);
  w.while_kw = *eat_keyword(c, "while");
  KL_TRY(w.cond, parse_boxed(c, {true, true}));
  KL_TRY(w.body, parse_block(c));
  return make_expr(std::move(w));
}

Result<Expr> parse_loop(Cursor& c, Box<Label> label) {
  ExprLoop l;
  l.label = std::move(label);
  l.loop_kw = *eat_keyword(c, "loop");
  KL_TRY(l.body, parse_block(c));
  return make_expr(std::move(l));
}

// `for pat in expr {}`
Result<Expr> parse_for(Cursor& c, Box<Label> label) {
  ExprForLoop f;
  f.label = std::move(label);
  f.for_kw = *eat_keyword(c, "for");
  KL_TRY(f.pat, parse_pat_boxed(c));
  KL_TRY(f.in_kw, expect_keyword(c, "in"));
  KL_TRY(f.expr, parse_boxed(c, {true, false}));
  KL_TRY(f.body, parse_block(c));
  return make_expr(std::move(f));
}

// `let pat = expr` in a condition; the scrutinee stops before `&&` and `||`.
Result<Expr> parse_let(Cursor& c, ExprCtx ctx) {
  ExprLet l;
  l.let_kw = *eat_keyword(c, "let");
  KL_TRY(l.pat, parse_pat_boxed(c));
  KL_TRY(l.eq, expect_exact_op(c, "="));
  KL_TRY(l.expr, parse_boxed(c, without_let(ctx), Prec::Compare));
  return make_expr(std::move(l));
}

// `unsafe {}`, `const {}`, `try {}`, `async {}`, `async move {}`
Result<Expr> parse_block_form(Cursor& c) {
  tok::Ident kw = *c.ident()->ident;
  c = c.ident()->next;
  auto move_kw = kw.is("async") ? eat_keyword(c, "move") : std::nullopt;
  KL_TRY(Block block, parse_block(c));
  if (kw.is("unsafe")) return make_expr(ExprUnsafe{std::move(kw), std::move(block)});
  if (kw.is("const")) return make_expr(ExprConst{std::move(kw), std::move(block)});
  if (kw.is("async")) return make_expr(ExprAsync{std::move(kw), std::move(move_kw), std::move(block)});
  return make_expr(ExprTryBlock{std::move(kw), std::move(block)});
}

// `return`, `break 'a`, `continue 'a`, `yield`, with a value when one
// follows (not after `continue`).
Result<Expr> parse_jump(Cursor& c, ExprCtx ctx) {
  tok::Ident kw = *c.ident()->ident;
  c = c.ident()->next;
  Opt<Lifetime> label;
  if (kw.is("break") || kw.is("continue")) label = peek_lifetime(c, &c);
  if (kw.is("continue")) return make_expr(ExprContinue{std::move(kw), label});
  Box<Expr> value;
  if (peek_operand(c, ctx)) {
    KL_TRY(value, parse_boxed(c, without_let(ctx)));
  }
  if (kw.is("break")) return make_expr(ExprBreak{std::move(kw), label, std::move(value)});
  if (kw.is("return")) return make_expr(ExprReturn{std::move(kw), std::move(value)});
  return make_expr(ExprYield{std::move(kw), std::move(value)});
}

}  // namespace

// `{ ... }` with an optional label.
Result<Expr> parse_block_expr(Cursor& c, Box<Label> label) {
  KL_TRY(Block block, parse_block(c));
  return make_expr(ExprBlock{std::move(label), std::move(block)});
}

// `'a:` then a loop or a block.
Result<Expr> parse_labeled(Cursor& c) {
  const Lifetime name = *peek_lifetime(c, &c);
  KL_TRY(Op colon, expect_exact_op(c, ":"));
  Box<Label> label(Label{name, colon});
  Lookahead la(c);
  if (la.keyword("loop")) return parse_loop(c, std::move(label));
  if (la.keyword("while")) return parse_while(c, std::move(label));
  if (la.keyword("for")) return parse_for(c, std::move(label));
  if (la.group(Delimiter::Brace)) return parse_block_expr(c, std::move(label));
  return la.error();
}

// Forms that begin with a keyword.
Result<Expr> parse_keyword_expr(Cursor& c, ExprCtx ctx, bool& done) {
  const auto hit = *c.ident();
  const tok::Ident& kw = *hit.ident;
  if (kw.is("true") || kw.is("false")) {
    c = hit.next;
    return make_expr(ExprLit{kw});
  }
  if (kw.is("_")) {
    c = hit.next;
    return make_expr(ExprInfer{kw});
  }
  if (kw.is("if")) return parse_if(c);
  if (kw.is("match")) return parse_match(c);
  if (kw.is("while")) return parse_while(c, Box<Label>());
  if (kw.is("loop")) return parse_loop(c, Box<Label>());
  if (kw.is("for")) return parse_for(c, Box<Label>());
  if (kw.is("unsafe") || kw.is("const")) return parse_block_form(c);
  if (kw.is("async") || kw.is("try")) {
    Cursor after = hit.next;
    if (kw.is("async")) eat_keyword(after, "move");
    if (after.group(Delimiter::Brace)) return parse_block_form(c);
  }
  if (kw.is("async") || kw.is("move")) {
    done = true;
    return parse_closure(c, ctx);
  }
  if (kw.is("return") || kw.is("break") || kw.is("continue") || kw.is("yield")) {
    done = true;
    return parse_jump(c, ctx);
  }
  if (kw.is("let") && ctx.allow_let) return parse_let(c, ctx);
  return expected_alternatives(c, {"expression"});
}

}  // namespace kl::syn::expr_parts

// Expressions in the tree: blocks, `if`, `match`, loops, `let` conditions,
// jumps, and the other forms that begin with a keyword. The loops and
// blocks fill a node their caller opened, which a label may begin.
#include <cstdint>
#include <string_view>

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

// `unsafe {}`, `const {}`, `try {}`, `async {}`, `async move {}`: `kind`
// names the form.
Parsed parse_block_form(Cursor& c, TreeBuilder& b, NodeKind kind) {
  const NodeId n = b.open(kind, c);
  c = c.past_token();
  if (kind == NodeKind::ExprAsync) eat_keyword(c, "move");
  if (!parse_block(c, b)) return false;
  b.close(n, c);
  return true;
}

// `return`, `break 'a`, `continue 'a`, `yield`, with a value when one
// follows (not after `continue`): `kind` names the form.
Parsed parse_jump(Cursor& c, TreeBuilder& b, ExprCtx ctx, NodeKind kind) {
  const NodeId n = b.open(kind, c);
  c = c.past_token();
  if (kind == NodeKind::ExprBreak || kind == NodeKind::ExprContinue) eat_lifetime(c, b);
  if (kind != NodeKind::ExprContinue && expr_parts::peek_operand(c, ctx))
    if (!parse_assoc(c, b, expr_parts::without_let(ctx), Prec::Any)) return false;
  b.close(n, c);
  return true;
}

// The forms an expression that begins with a keyword takes.
enum class KeywordForm : std::uint8_t {
  None, Lit, If, Match, While, Loop, For, Block, AsyncOrTry, Move, Jump, Let
};

struct KeywordStart {
  std::string_view word;
  KeywordForm form;
  NodeKind kind;  // of a literal, a block form or a jump
};

constexpr KeywordStart keyword_forms[] = {
    {"true", KeywordForm::Lit, NodeKind::ExprLit},
    {"false", KeywordForm::Lit, NodeKind::ExprLit},
    {"_", KeywordForm::Lit, NodeKind::ExprInfer},
    {"if", KeywordForm::If, NodeKind::ExprIf},
    {"match", KeywordForm::Match, NodeKind::ExprMatch},
    {"while", KeywordForm::While, NodeKind::ExprWhile},
    {"loop", KeywordForm::Loop, NodeKind::ExprLoop},
    {"for", KeywordForm::For, NodeKind::ExprForLoop},
    {"unsafe", KeywordForm::Block, NodeKind::ExprUnsafe},
    {"const", KeywordForm::Block, NodeKind::ExprConst},
    {"async", KeywordForm::AsyncOrTry, NodeKind::ExprAsync},
    {"try", KeywordForm::AsyncOrTry, NodeKind::ExprTryBlock},
    {"move", KeywordForm::Move, NodeKind::ExprClosure},
    {"return", KeywordForm::Jump, NodeKind::ExprReturn},
    {"break", KeywordForm::Jump, NodeKind::ExprBreak},
    {"continue", KeywordForm::Jump, NodeKind::ExprContinue},
    {"yield", KeywordForm::Jump, NodeKind::ExprYield},
    {"let", KeywordForm::Let, NodeKind::ExprLet},
};

const KeywordStart* keyword_form(const tok::Ident& kw) {
  for (const KeywordStart& e : keyword_forms)
    if (is_word(kw, e.word)) return &e;
  return nullptr;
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
  const KeywordStart* form = keyword_form(*hit.ident);
  switch (form ? form->form : KeywordForm::None) {
    case KeywordForm::Lit: {
      const NodeId n = b.open(form->kind, c);
      c = hit.next;
      b.close(n, c);
      return true;
    }
    case KeywordForm::If:
      return parse_if(c, b);
    case KeywordForm::Match:
      return parse_match(c, b);
    case KeywordForm::While:
      return parse_while(c, b, b.open(NodeKind::ExprWhile, c));
    case KeywordForm::Loop:
      return parse_loop(c, b, b.open(NodeKind::ExprLoop, c));
    case KeywordForm::For:
      return parse_for(c, b, b.open(NodeKind::ExprForLoop, c));
    case KeywordForm::Block:
      return parse_block_form(c, b, form->kind);
    case KeywordForm::AsyncOrTry: {
      const bool async = form->kind == NodeKind::ExprAsync;
      Cursor after = hit.next;
      if (async) eat_keyword(after, "move");
      if (after.at_group(Delimiter::Brace)) return parse_block_form(c, b, form->kind);
      if (!async) break;
      done = true;
      return parse_closure(c, b, ctx);
    }
    case KeywordForm::Move:
      done = true;
      return parse_closure(c, b, ctx);
    case KeywordForm::Jump:
      done = true;
      return parse_jump(c, b, ctx, form->kind);
    case KeywordForm::Let:
      if (ctx.allow_let) return parse_let(c, b, ctx);
      break;
    case KeywordForm::None:
      break;
  }
  return fail_expected(c, b, {"expression"});
}

}  // namespace kl::syn::expr_parts

// Blocks and statements. Items inside blocks are kept as their tokens.
#include <string>
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

// A statement made of one node.
template <class T>
Result<Stmt> make_stmt(T node) {
  return Stmt{std::move(node), {}};
}

bool peek_any_keyword(const Cursor& c, std::initializer_list<std::string_view> kws) {
  for (std::string_view kw : kws)
    if (peek_keyword(c, kw)) return true;
  return false;
}

// A visibility or a keyword that begins an item here.
bool peek_item_start(const Cursor& c) {
  auto hit = c.ident();
  if (!hit || hit->ident->raw) return false;
  const tok::Ident& kw = *hit->ident;
  const Cursor next = hit->next;
  for (std::string_view k :
       {"pub", "fn", "struct", "enum", "impl", "use", "mod", "trait", "type", "extern"})
    if (kw.is(k)) return true;
  if (kw.is("static")) return peek_ident(next) || peek_keyword(next, "mut");
  if (kw.is("const"))
    return peek_ident(next) || peek_any_keyword(next, {"_", "fn", "unsafe", "async", "extern"});
  if (kw.is("unsafe"))
    return peek_any_keyword(next, {"fn", "impl", "trait", "extern", "mod"}) ||
           peek_keyword(next, "auto");
  if (kw.is("async")) return peek_any_keyword(next, {"fn", "unsafe"});
  if (kw.is("union")) return peek_ident(next);
  if (kw.is("auto")) return peek_keyword(next, "trait");
  if (kw.is("macro_rules")) {
    Cursor after;
    return at_op(next, "!") && peek_op(next, "!", &after) && peek_ident(after);
  }
  return false;
}

// `use`, `const`, `static`, `type` and `extern crate` items end at their
// `;`; the others at their body's braces or a `;`.
bool ends_at_semicolon(Cursor c) {
  if (eat_keyword(c, "pub")) {
    if (auto parens = c.group(Delimiter::Parenthesis)) c = parens->next;
  }
  for (;;) {
    auto hit = c.ident();
    if (!hit) return false;
    const tok::Ident& kw = *hit->ident;
    const Cursor next = hit->next;
    if (kw.is("use") || kw.is("static") || kw.is("type")) return true;
    if (kw.is("const") && !peek_any_keyword(next, {"fn", "unsafe", "async", "extern"})) return true;
    if (kw.is("extern") && peek_keyword(next, "crate")) return true;
    if (!kw.is("const") && !kw.is("extern") && !kw.is("unsafe") && !kw.is("async") &&
        !kw.is("auto"))
      return false;
    c = next;
    if (auto abi = c.literal()) c = abi->next;
  }
}

// The item's tokens up to its final `;`, or up to the brace group of its
// body (one not inside `<...>`, as in `impl X<{ N }> {}`).
Result<StmtItem> parse_item_verbatim(Cursor& c, List<Attribute> attrs) {
  const bool semicolon_only = ends_at_semicolon(c);
  StmtItem item{std::move(attrs), {}};
  int angles = 0;
  bool after_joint_minus = false;
  while (auto tree = c.token_tree()) {
    item.tokens.push(*tree->tree);
    c = tree->next;
    if (const auto* p = get_if<tok::Punct>(tree->tree)) {
      if (p->ch == ';') return item;
      if (p->ch == '<') ++angles;
      if (p->ch == '>' && !after_joint_minus && angles > 0) --angles;
      after_joint_minus = p->ch == '-' && p->spacing == tok::Spacing::Joint;
      continue;
    }
    after_joint_minus = false;
    const auto* g = get_if<tok::Group>(tree->tree);
    if (g && g->delimiter == Delimiter::Brace && !semicolon_only && angles == 0) return item;
  }
  if (semicolon_only) return expected_alternatives(c, {quoted_token(";")});
  return expected_alternatives(c, {quoted_token(";"), Alternative(group_name(Delimiter::Brace), false)});
}

// `let pat: Type = init else { ... };`
Result<Stmt> parse_local(Cursor& c, List<Attribute> attrs) {
  Local l;
  l.attrs = std::move(attrs);
  l.let_kw = *eat_keyword(c, "let");
  KL_TRY(l.pat, parse_pat_boxed(c));
  if (auto colon = eat_exact_op(c, ":")) {
    l.colon = colon;
    KL_TRY(Type ty, parse_type(c));
    l.ty = Box<Type>(std::move(ty));
  }
  if (auto eq = eat_exact_op(c, "=")) {
    l.eq = eq;
    KL_TRY(l.init, parse_expr_boxed(c, {}));
    if (auto else_kw = eat_keyword(c, "else")) {
      l.else_kw = std::move(else_kw);
      KL_TRY(Block diverge, parse_block(c));
      l.diverge = Box<Block>(std::move(diverge));
    }
  }
  if (auto semi = eat_exact_op(c, ";")) {
    l.semi = *semi;
    return make_stmt(std::move(l));
  }
  std::vector<std::string> alternatives;
  if (!l.colon && !l.eq) alternatives.push_back(quoted(":"));
  if (!l.eq) alternatives.push_back(quoted("="));
  alternatives.push_back(quoted(";"));
  return expected_error(c, alternatives);
}

// Segments and `::` up to a `!`: a macro's path has no generic arguments.
// Checked before the path is parsed, so that a statement is not parsed
// twice (once here, once as an expression) at every level of nesting.
bool peek_macro_path(Cursor c) {
  eat_op(c, "::");
  for (;;) {
    auto segment = c.ident();
    if (!segment) return false;
    c = segment->next;
    if (!eat_op(c, "::")) return at_op(c, "!");
  }
}

// `path!(...);` or `path! { ... }` stands as a statement of its own; a
// macro call that an operator or method call continues is an expression.
Opt<StmtMacro> eat_macro_stmt(Cursor& c, List<Attribute>& attrs) {
  if (!peek_path_start(c, PathStyle::Expr) || !peek_macro_path(c)) return std::nullopt;
  Cursor at = c;
  auto path = parse_path(at, PathStyle::Expr);
  if (!path || !at_op(at, "!")) return std::nullopt;
  Cursor after;
  const Op bang = *peek_op(at, "!", &after);
  auto tree = after.token_tree();
  const auto* group = tree ? get_if<tok::Group>(tree->tree) : nullptr;
  if (!group || group->delimiter == Delimiter::None) return std::nullopt;
  Cursor rest = tree->next;
  if (group->delimiter != Delimiter::Brace && !at_op(rest, ";")) return std::nullopt;
  c = rest;
  auto semi = eat_exact_op(c, ";");
  return StmtMacro{std::move(attrs), Macro{path.take(), bang, *group}, semi};
}

// An expression statement; the statement's attributes go to the expression.
Result<Stmt> parse_expr_stmt(Cursor& c, List<Attribute> attrs) {
  bool block_like = false;
  Result<Expr> e = parse_stmt_expr(c, block_like);
  if (!e) return std::move(e).pass_error();
  e.value().attrs.prepend(std::move(attrs));
  StmtExpr s{Box<Expr>(std::move(e.value())), eat_exact_op(c, ";")};
  if (!s.semi && !block_like && !c.eof()) return expected_alternatives(c, {quoted_token(";")});
  return make_stmt(std::move(s));
}

Result<Stmt> parse_stmt_form(Cursor& c) {
  if (auto semi = eat_exact_op(c, ";")) return make_stmt(StmtEmpty{*semi});
  KL_TRY(auto attrs, parse_outer_attr_list(c));
  if (peek_keyword(c, "let")) return parse_local(c, std::move(attrs));
  if (peek_item_start(c)) {
    KL_TRY(StmtItem item, parse_item_verbatim(c, std::move(attrs)));
    return make_stmt(std::move(item));
  }
  if (auto mac = eat_macro_stmt(c, attrs)) return make_stmt(std::move(*mac));
  return parse_expr_stmt(c, std::move(attrs));
}

Result<Stmt> parse_stmt(Cursor& c) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  Result<Stmt> s = parse_stmt_form(c);
  if (s) groups.close(c, s.value().groups);
  return s;
}

}  // namespace

Result<List<Stmt>> parse_stmts(Cursor in) {
  List<Stmt> stmts;
  while (!in.eof()) {
    Result<Stmt> s = parse_stmt(in);
    if (!s) return std::move(s).pass_error();
    stmts.push_back(std::move(s.value()));
  }
  return stmts;
}

Result<Block> parse_block(Cursor& c) {
  const Nesting level(c);
  KL_CHECK(level.status());
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  KL_TRY(auto group, expect_group(c, Delimiter::Brace));
  Block b;
  b.brace = Delim::of(*group.group);
  Cursor in = group.inside;
  KL_TRY(b.inner_attrs, parse_inner_attr_list(in));
  KL_TRY(b.stmts, parse_stmts(in));
  groups.close(c, b.groups);
  return b;
}

}  // namespace kl::syn

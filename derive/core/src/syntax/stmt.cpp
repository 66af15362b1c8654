// Blocks and statements into the flat tree: a Stmt node around each
// statement, its form inside. Items inside blocks stay their tokens. The
// checks, their order and every error are those of stmt.cpp.
#include <cstdint>
#include <span>
#include <string_view>

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/holding.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

bool peek_any_keyword(const Cursor& c, std::span<const std::string_view> kws) {
  for (std::string_view kw : kws)
    if (peek_keyword(c, kw)) return true;
  return false;
}

// The keywords after `const` that make it a function's qualifier (`_`
// begins an unnamed constant), and those after `unsafe` that begin an item.
constexpr std::string_view const_fn_qualifiers[] = {"fn", "unsafe", "async", "extern"};
constexpr std::string_view after_const_item[] = {"_", "fn", "unsafe", "async", "extern"};
constexpr std::string_view after_unsafe_item[] = {"fn", "impl", "trait", "extern", "mod", "auto"};
constexpr std::string_view after_async_item[] = {"fn", "unsafe"};

// What must follow a word for it to begin an item.
enum class ItemNext : std::uint8_t { Anything, IdentOrMut, AfterConst, AfterUnsafe, AfterAsync, Ident, Trait, Bang };

struct ItemWord {
  std::string_view word;
  ItemNext next;
};

constexpr ItemWord item_words[] = {
    {"pub", ItemNext::Anything},       {"fn", ItemNext::Anything},          {"struct", ItemNext::Anything},
    {"enum", ItemNext::Anything},      {"impl", ItemNext::Anything},        {"use", ItemNext::Anything},
    {"mod", ItemNext::Anything},       {"trait", ItemNext::Anything},       {"type", ItemNext::Anything},
    {"extern", ItemNext::Anything},    {"static", ItemNext::IdentOrMut},    {"const", ItemNext::AfterConst},
    {"unsafe", ItemNext::AfterUnsafe}, {"async", ItemNext::AfterAsync},     {"union", ItemNext::Ident},
    {"auto", ItemNext::Trait},         {"macro_rules", ItemNext::Bang},
};

// A visibility or a keyword that begins an item here.
bool peek_item_start(const Cursor& c) {
  auto hit = c.ident();
  if (!hit || hit->ident->raw) return false;
  const Cursor next = hit->next;
  for (const ItemWord& w : item_words) {
    if (!is_word(*hit->ident, w.word)) continue;
    switch (w.next) {
      case ItemNext::Anything:
        return true;
      case ItemNext::IdentOrMut:
        return peek_ident(next) || peek_keyword(next, "mut");
      case ItemNext::AfterConst:
        return peek_ident(next) || peek_any_keyword(next, after_const_item);
      case ItemNext::AfterUnsafe:
        return peek_any_keyword(next, after_unsafe_item);
      case ItemNext::AfterAsync:
        return peek_any_keyword(next, after_async_item);
      case ItemNext::Ident:
        return peek_ident(next);
      case ItemNext::Trait:
        return peek_keyword(next, "trait");
      case ItemNext::Bang: {
        Cursor after;
        return at_op(next, "!") && peek_op(next, "!", &after) && peek_ident(after);
      }
    }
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
    if (is_word(kw, "use") || is_word(kw, "static") || is_word(kw, "type")) return true;
    if (is_word(kw, "const") && !peek_any_keyword(next, const_fn_qualifiers)) return true;
    if (is_word(kw, "extern") && peek_keyword(next, "crate")) return true;
    if (!is_word(kw, "const") && !is_word(kw, "extern") && !is_word(kw, "unsafe") && !is_word(kw, "async") &&
        !is_word(kw, "auto"))
      return false;
    c = next;
    if (auto abi = c.literal()) c = abi->next;
  }
}

// The item's tokens up to its final `;`, or up to the brace group of its
// body (one not inside `<...>`, as in `impl X<{ N }> {}`). No records are
// made inside: the item prints as the input held it (`walk_tree`).
Parsed parse_item_verbatim(Cursor& c, TreeBuilder& b, NodeId attrs) {
  const bool semicolon_only = ends_at_semicolon(c);
  const NodeId n = open_holding(b, attrs, NodeKind::StmtItem, c);
  int angles = 0;
  bool after_joint_minus = false;
  while (auto tree = c.token_tree()) {
    const Entry& e = c.entry(c.next_pos());
    c = tree->next;
    if (e.kind == Entry::Kind::Punct) {
      if (e.ch == ';') {
        b.close(n, c);
        return true;
      }
      const bool joint = (e.flags & Entry::joint) != 0;
      if (e.ch == '<') ++angles;
      if (e.ch == '>' && !after_joint_minus && angles > 0) --angles;
      after_joint_minus = e.ch == '-' && joint;
      continue;
    }
    after_joint_minus = false;
    if (e.kind != Entry::Kind::Open) continue;
    if (std::get_if<tok::Group>(e.tree)->delimiter == Delimiter::Brace && !semicolon_only && angles == 0) {
      b.close(n, c);
      return true;
    }
  }
  if (semicolon_only) return fail_expected_token(c, b, ";");
  return fail_expected(c, b, {quoted_token(";"), Alternative(group_name(Delimiter::Brace), false)});
}

// `let pat: Type = init else { ... };`
Parsed parse_local(Cursor& c, TreeBuilder& b, NodeId attrs) {
  const NodeId n = open_holding(b, attrs, NodeKind::Local, c);
  eat_keyword(c, "let");
  if (!parse_pat(c, b)) return false;
  const bool colon = eat_exact_op(c, ":");
  if (colon && !parse_type(c, b)) return false;
  const bool eq = eat_exact_op(c, "=");
  if (eq) {
    if (!parse_expr_ctx(c, b, {})) return false;
    if (eat_keyword(c, "else") && !parse_block(c, b)) return false;
  }
  if (eat_exact_op(c, ";")) {
    b.close(n, c);
    return true;
  }
  if (eq) return fail_expected_token(c, b, ";");
  if (colon) {
    static constexpr Alternative init_or_end[] = {quoted_token("="), quoted_token(";")};
    return fail_expected(c, b, init_or_end);
  }
  static constexpr Alternative type_init_or_end[] = {quoted_token(":"), quoted_token("="), quoted_token(";")};
  return fail_expected(c, b, type_init_or_end);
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
// macro call that an operator or method call continues is an expression,
// and nothing is added.
bool eat_macro_stmt(Cursor& c, TreeBuilder& b, NodeId attrs) {
  if (!peek_path_start(c, PathStyle::Expr) || !peek_macro_path(c)) return false;
  const NodeId path = b.mark();
  Cursor at = c;
  if (!read_path(at, b, PathStyle::Expr) || !at_op(at, "!")) {
    b.truncate(path);
    return false;
  }
  Cursor after;
  peek_op(at, "!", &after);
  auto tree = after.token_tree();
  const auto* group = tree ? get_if<tok::Group>(tree->tree) : nullptr;
  const Cursor rest = tree ? tree->next : after;
  if (!group || group->delimiter == Delimiter::None ||
      (group->delimiter != Delimiter::Brace && !at_op(rest, ";"))) {
    b.truncate(path);
    return false;
  }
  b.verbatim(after.next_pos());
  b.close(b.precede(path, NodeKind::Macro), rest);
  const NodeId n = b.precede(attrs, NodeKind::StmtMacro);
  c = rest;
  eat_exact_op(c, ";");
  b.close(n, c);
  return true;
}

// An expression statement; the statement's attributes go to the expression.
Parsed parse_expr_stmt(Cursor& c, TreeBuilder& b, NodeId attrs) {
  const bool has_attrs = attrs < b.mark();
  const NodeId n = open_holding(b, attrs, NodeKind::StmtExpr, c);
  const NodeId expr = b.mark();
  bool block_like = false;
  if (!parse_stmt_expr(c, b, block_like)) return false;
  if (has_attrs) {
    // An Expr holding the attributes takes the place of the expression's.
    const NodeId outer = b.precede(n + 1, NodeKind::Expr);
    b.unwrap(expr + 1);
    b.close(outer, c);
  }
  const bool semi = eat_exact_op(c, ";");
  if (!semi && !block_like && !c.eof()) return fail_expected_token(c, b, ";");
  b.close(n, c);
  return true;
}

Parsed parse_stmt_form(Cursor& c, TreeBuilder& b) {
  if (at_op(c, ";")) {
    const NodeId n = b.open(NodeKind::StmtEmpty, c);
    c = c.past_token();
    b.close(n, c);
    return true;
  }
  const NodeId attrs = b.mark();
  if (!read_outer_attrs(c, b)) return false;
  if (peek_keyword(c, "let")) return parse_local(c, b, attrs);
  if (peek_item_start(c)) return parse_item_verbatim(c, b, attrs);
  if (eat_macro_stmt(c, b, attrs)) return true;
  return parse_expr_stmt(c, b, attrs);
}

Parsed parse_stmt(Cursor& c, TreeBuilder& b) {
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  const NodeId n = b.open(NodeKind::Stmt, c);
  if (!parse_stmt_form(c, b)) return false;
  groups.close(c, b, n);
  b.close(n, c);
  return true;
}

}  // namespace

Parsed parse_stmts(Cursor in, TreeBuilder& b) {
  while (!in.eof()) if (!parse_stmt(in, b)) return false;
  return true;
}

Parsed parse_block(Cursor& c, TreeBuilder& b) {
  const Nesting level(c);
  if (!level.check(b)) return false;
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  const NodeId n = b.open(NodeKind::Block, c);
  const auto group = expect_group(c, b, Delimiter::Brace);
  if (!group) return false;
  Cursor in = group->inside;
  if (!read_inner_attrs(in, b)) return false;
  if (!parse_stmts(in, b)) return false;
  groups.close(c, b, n);
  b.close(n, c);
  return true;
}

}  // namespace kl::syn

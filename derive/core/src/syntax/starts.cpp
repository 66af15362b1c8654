// The parsers' token tests: where a type, a path, a bound or an expression
// may start, and which operator is spelled at a cursor. They build nothing.
#include <array>
#include <string_view>

#include "syntax/expected.hpp"
#include "syntax/expr_parts.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "tokens/operators.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// The operators with a role between operands: binary, assignment and range
// operators with their precedence.
constexpr OpSpelling binary_operators[] = {
    {"<<=", OpKind::Compound, Prec::Assign}, {">>=", OpKind::Compound, Prec::Assign},
    {"..=", OpKind::Range, Prec::Range},     {"==", OpKind::Binary, Prec::Compare},
    {"!=", OpKind::Binary, Prec::Compare},   {"<=", OpKind::Binary, Prec::Compare},
    {">=", OpKind::Binary, Prec::Compare},   {"&&", OpKind::Binary, Prec::And},
    {"||", OpKind::Binary, Prec::Or},        {"+=", OpKind::Compound, Prec::Assign},
    {"-=", OpKind::Compound, Prec::Assign},  {"*=", OpKind::Compound, Prec::Assign},
    {"/=", OpKind::Compound, Prec::Assign},  {"%=", OpKind::Compound, Prec::Assign},
    {"^=", OpKind::Compound, Prec::Assign},  {"&=", OpKind::Compound, Prec::Assign},
    {"|=", OpKind::Compound, Prec::Assign},  {"<<", OpKind::Binary, Prec::Shift},
    {">>", OpKind::Binary, Prec::Shift},     {"..", OpKind::Range, Prec::Range},
    {"=", OpKind::Assign, Prec::Assign},     {"<", OpKind::Binary, Prec::Compare},
    {">", OpKind::Binary, Prec::Compare},    {"+", OpKind::Binary, Prec::Sum},
    {"-", OpKind::Binary, Prec::Sum},        {"*", OpKind::Binary, Prec::Product},
    {"/", OpKind::Binary, Prec::Product},    {"%", OpKind::Binary, Prec::Product},
    {"^", OpKind::Binary, Prec::BitXor},     {"&", OpKind::Binary, Prec::BitAnd},
    {"|", OpKind::Binary, Prec::BitOr},
};

// Every operator the parser reads, in the token layer's order (longest first:
// the first entry that matches is the operator at a position), each with its
// role; the others are `OpKind::Other`.
constexpr auto operators = [] {
  std::array<OpSpelling, tok::operators.size() - 1> out{};
  std::size_t n = 0;
  for (const std::string_view text : tok::operators) {
    if (text == tok::left_arrow) continue;
    OpSpelling op{text, OpKind::Other, Prec::Any};
    for (const OpSpelling& b : binary_operators)
      if (b.text == text) op = b;
    out[n++] = op;
  }
  return out;
}();

}  // namespace

const OpSpelling* operator_at(const Cursor& c) {
  const auto hit = c.punct();
  if (!hit) return nullptr;
  for (const OpSpelling& op : operators)
    if (op.text[0] == hit->punct->ch && peek_op(c, op.text)) return &op;
  return nullptr;
}

// `async` and `try` are identifiers in older code; before a block or a
// closure they begin one.
bool peek_contextual_form(const Cursor& c) {
  auto hit = c.ident();
  if (!hit) return false;
  if (is_word(*hit->ident, "async"))
    return hit->next.at_group(Delimiter::Brace) || peek_keyword(hit->next, "move") ||
           at_op(hit->next, "|") || at_op(hit->next, "||");
  return is_word(*hit->ident, "try") && hit->next.at_group(Delimiter::Brace);
}

}  // namespace kl::syn::expr_parts

namespace kl::syn {

namespace {

// Keywords that can begin an expression.
constexpr std::string_view expr_keywords[] = {
    "true",   "false", "_",    "if",    "match", "while",  "loop",  "for",
    "unsafe", "const", "try",  "async", "move",  "return", "break", "continue",
    "yield",  "let",   "self", "Self",  "super", "crate",
};

// Operators that can begin an expression.
constexpr std::string_view prefix_operators[] = {
    "-", "!", "*", "&", "&&", "|", "||", "..", "..=", "<", "<<", "::", "#",
};

}  // namespace


bool at_op(const Cursor& c, std::string_view op) {
  const expr_parts::OpSpelling* found = expr_parts::operator_at(c);
  return found && found->text == op;
}

bool eat_exact_op(Cursor& c, std::string_view op) { return at_op(c, op) && eat_op(c, op); }

Parsed expect_exact_op(Cursor& c, TreeBuilder& b, std::string_view op) {
  if (eat_exact_op(c, op)) return true;
  return fail_expected_token(c, b, op);
}

bool peek_expr_start(const Cursor& c) {
  if (c.eof()) return false;
  if (c.literal() || c.at_group(tok::Delimiter::None) || c.at_group(tok::Delimiter::Parenthesis) ||
      c.at_group(tok::Delimiter::Bracket) || c.at_group(tok::Delimiter::Brace) || peek_lifetime(c))
    return true;
  if (auto hit = c.ident()) {
    if (peek_ident(c)) return true;
    for (std::string_view kw : expr_keywords)
      if (is_word(*hit->ident, kw)) return true;
    return false;
  }
  const expr_parts::OpSpelling* op = expr_parts::operator_at(c);
  if (!op) return false;
  for (std::string_view p : prefix_operators)
    if (op->text == p) return true;
  return false;
}

bool is_bare_fn_start(const tok::Ident& id) { return id.is("fn") || id.is("unsafe") || id.is("extern"); }

bool peek_bound_start(const Cursor& c) {
  if (peek_lifetime(c) || peek_op(c, "?") || peek_op(c, "~") ||
      c.at_group(tok::Delimiter::Parenthesis))
    return true;
  for (const char* kw : {"for", "const", "async", "use"})
    if (peek_keyword(c, kw)) return true;
  return peek_path_start(c, PathStyle::Type);
}

bool peek_segment_ident(const Cursor& c, PathStyle style) {
  const Entry& e = c.next_entry();
  if (e.kind != Entry::Kind::Ident) return false;
  return style == PathStyle::Mod || (e.flags & Entry::keyword) == 0 || (e.flags & Entry::path_word) != 0;
}

bool peek_path_start(const Cursor& c, PathStyle style) {
  return peek_op(c, "::") || peek_segment_ident(c, style);
}

bool peek_type_start(const Cursor& c) {
  if (c.at_group(tok::Delimiter::None)) return true;
  const Entry& e = c.next_entry();
  switch (e.kind) {
    case Entry::Kind::Open:
      return std::get_if<tok::Group>(e.tree)->delimiter != tok::Delimiter::Brace;
    case Entry::Kind::Punct:
      return e.ch == '!' || e.ch == '*' || e.ch == '&' || e.ch == '<' || peek_op(c, "::");
    case Entry::Kind::Ident: {
      if ((e.flags & (Entry::keyword | Entry::path_word)) != Entry::keyword) return true;
      const auto& id = *std::get_if<tok::Ident>(e.tree);
      return is_word(id, "_") || is_bare_fn_start(id) || is_word(id, "for") || is_word(id, "impl");
    }
    default:
      return false;
  }
}

}  // namespace kl::syn

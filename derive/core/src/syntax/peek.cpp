#include "syntax/peek.hpp"

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"

namespace kl::syn {

bool is_word(const tok::Ident& id, std::string_view word) { return id.is(word); }

bool peek_op_rest(const Cursor& c, std::uint32_t first, std::string_view op, Cursor* next) {
  std::uint32_t p = first;
  const Entry* e = &c.entry(p);
  for (std::size_t i = 1; i < op.size(); ++i) {
    if ((e->flags & Entry::joint) == 0) return false;
    p = c.after(p).next_pos();
    e = &c.entry(p);
    if (e->kind != Entry::Kind::Punct || e->ch != op[i]) return false;
  }
  if (next) *next = c.after(p);
  return true;
}

Parsed expect_op(Cursor& c, TreeBuilder& b, std::string_view op) {
  if (eat_op(c, b, op)) return true;
  return fail_expected_token(c, b, op);
}

bool eat_keyword(Cursor& c, std::string_view kw) {
  if (!peek_keyword(c, kw)) return false;
  c = c.after(c.next_pos());
  return true;
}

Parsed expect_keyword(Cursor& c, TreeBuilder& b, std::string_view kw) {
  if (eat_keyword(c, kw)) return true;
  return fail_expected_token(c, b, kw);
}

Parsed parse_ident(Cursor& c, TreeBuilder& b) {
  if (peek_ident(c)) {
    c = c.after(c.next_pos());
    return true;
  }
  return fail_expected(c, b, {"identifier"});
}

Parsed parse_any_ident(Cursor& c, TreeBuilder& b) {
  if (c.next_entry().kind == Entry::Kind::Ident) {
    c = c.after(c.next_pos());
    return true;
  }
  return fail_expected(c, b, {"identifier"});
}

bool eat_lifetime(Cursor& c, TreeBuilder& b) {
  const Cursor at = c;
  if (!peek_lifetime(c, &c)) return false;
  b.close(b.open(NodeKind::Lifetime, at), c);
  b.op(at, 2);
  return true;
}

Parsed parse_lifetime(Cursor& c, TreeBuilder& b) {
  if (eat_lifetime(c, b)) return true;
  return fail_expected(c, b, {"lifetime"});
}

std::optional<Cursor::GroupHit> expect_group(Cursor& c, TreeBuilder& b, tok::Delimiter d) {
  if (auto hit = c.group(d)) {
    c = hit->next;
    return hit;
  }
  static_cast<void>(fail_expected(c, b, {Alternative(group_name(d), false)}));
  return std::nullopt;
}

Parsed expect_end(const Cursor& c, TreeBuilder& b) {
  if (c.eof()) return true;
  return fail_unexpected(c, b);
}

// `0` and `12` pass; an empty string, `1u8` and `1_0` do not.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

bool peek_lone(const Cursor& c, char ch, std::string_view followers) {
  const std::uint32_t p = c.next_pos();
  const Entry& e = c.entry(p);
  if (e.kind != Entry::Kind::Punct || e.ch != ch) return false;
  if ((e.flags & Entry::joint) == 0) return true;
  const Entry& n = c.after(p).next_entry();
  return n.kind != Entry::Kind::Punct || followers.find(n.ch) == std::string_view::npos;
}

bool peek_lone_colon(const Cursor& c) {
  return peek_lone(c, ':', ":");
}

bool peek_lone_eq(const Cursor& c) {
  return peek_lone(c, '=', "=>");
}

bool peek_keyword(const Cursor& c, std::string_view kw) {
  const Entry& e = c.next_entry();
  return e.kind == Entry::Kind::Ident && std::get_if<tok::Ident>(e.tree)->is(kw);
}

bool peek_ident(const Cursor& c) {
  const Entry& e = c.next_entry();
  return e.kind == Entry::Kind::Ident && (e.flags & Entry::keyword) == 0;
}

bool peek_lifetime(const Cursor& c, Cursor* next) {
  const std::uint32_t p = c.next_pos();
  const Entry& apostrophe = c.entry(p);
  if (apostrophe.kind != Entry::Kind::Punct || apostrophe.ch != '\'' ||
      (apostrophe.flags & Entry::joint) == 0)
    return false;
  auto name = c.after(p).ident();
  if (!name) return false;
  if (next) *next = name->next;
  return true;
}

}  // namespace kl::syn

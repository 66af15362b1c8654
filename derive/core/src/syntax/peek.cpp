#include "syntax/peek.hpp"

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"

namespace kl::syn {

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

Status expect_op(Cursor& c, std::string_view op) {
  if (peek_op(c, op, &c)) return ok();
  return expected_alternatives(c, {quoted_token(op)});
}

bool eat_keyword(Cursor& c, std::string_view kw) {
  auto hit = c.ident();
  if (!hit || !hit->ident->is(kw)) return false;
  c = hit->next;
  return true;
}

Status expect_keyword(Cursor& c, std::string_view kw) {
  if (eat_keyword(c, kw)) return ok();
  return expected_alternatives(c, {quoted_token(kw)});
}

Result<tok::Ident> parse_ident(Cursor& c) {
  if (peek_ident(c)) {
    auto hit = c.ident();
    c = hit->next;
    return *hit->ident;
  }
  return expected_alternatives(c, {"identifier"});
}

Result<tok::Ident> parse_any_ident(Cursor& c) {
  if (auto hit = c.ident()) {
    c = hit->next;
    return *hit->ident;
  }
  return expected_alternatives(c, {"identifier"});
}

bool eat_lifetime(Cursor& c, TreeBuilder& b) {
  const Cursor at = c;
  if (!peek_lifetime(c, &c)) return false;
  b.close(b.open(NodeKind::Lifetime, at), c);
  b.op(at, 2);
  return true;
}

Status parse_lifetime(Cursor& c, TreeBuilder& b) {
  if (eat_lifetime(c, b)) return ok();
  return expected_alternatives(c, {"lifetime"});
}

Result<Cursor::GroupHit> expect_group(Cursor& c, tok::Delimiter d) {
  if (auto hit = c.group(d)) {
    c = hit->next;
    return *hit;
  }
  return expected_alternatives(c, {Alternative(group_name(d), false)});
}

Status expect_end(const Cursor& c) {
  if (c.eof()) return ok();
  return unexpected_error(c);
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace kl::syn

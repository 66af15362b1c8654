#include "syntax/peek.hpp"

#include "syntax/lookahead.hpp"
#include "tokens/ident.hpp"

namespace kl::syn {

std::optional<Op> peek_op(const Cursor& c, std::string_view op, Cursor* next) {
  Op out{op, {}};
  Cursor at = c;
  for (std::size_t i = 0; i < op.size(); ++i) {
    auto hit = at.punct();
    if (!hit || hit->punct->ch != op[i]) return std::nullopt;
    if (i + 1 < op.size() && hit->punct->spacing != tok::Spacing::Joint) return std::nullopt;
    out.spans[i] = hit->punct->span;
    at = hit->next;
  }
  if (next) *next = at;
  return out;
}

bool peek_keyword(const Cursor& c, std::string_view kw) {
  auto hit = c.ident();
  return hit && hit->ident->is(kw);
}

bool peek_ident(const Cursor& c) {
  auto hit = c.ident();
  return hit && (hit->ident->raw || !tok::is_keyword(hit->ident->text));
}

std::optional<Lifetime> peek_lifetime(const Cursor& c, Cursor* next) {
  auto apostrophe = c.punct();
  if (!apostrophe || apostrophe->punct->ch != '\'' ||
      apostrophe->punct->spacing != tok::Spacing::Joint)
    return std::nullopt;
  auto name = apostrophe->next.ident();
  if (!name) return std::nullopt;
  if (next) *next = name->next;
  return Lifetime{apostrophe->punct->span, *name->ident};
}

Result<Op> expect_op(Cursor& c, std::string_view op) {
  if (auto hit = peek_op(c, op, &c)) return *hit;
  return expected_error(c, {quoted(op)});
}

Result<tok::Ident> expect_keyword(Cursor& c, std::string_view kw) {
  auto hit = c.ident();
  if (hit && hit->ident->is(kw)) {
    c = hit->next;
    return *hit->ident;
  }
  return expected_error(c, {quoted(kw)});
}

Result<tok::Ident> parse_ident(Cursor& c) {
  if (peek_ident(c)) {
    auto hit = c.ident();
    c = hit->next;
    return *hit->ident;
  }
  return expected_error(c, {"identifier"});
}

Result<tok::Ident> parse_any_ident(Cursor& c) {
  if (auto hit = c.ident()) {
    c = hit->next;
    return *hit->ident;
  }
  return expected_error(c, {"identifier"});
}

Result<Lifetime> parse_lifetime(Cursor& c) {
  if (auto lt = peek_lifetime(c, &c)) return *lt;
  return expected_error(c, {"lifetime"});
}

Result<Cursor::GroupHit> expect_group(Cursor& c, tok::Delimiter d) {
  if (auto hit = c.group(d)) {
    c = hit->next;
    return *hit;
  }
  return expected_error(c, {std::string(group_name(d))});
}

Status expect_end(const Cursor& c) {
  if (c.eof()) return ok();
  return unexpected_error(c);
}

std::optional<Op> eat_op(Cursor& c, std::string_view op) { return peek_op(c, op, &c); }

std::optional<tok::Ident> eat_keyword(Cursor& c, std::string_view kw) {
  auto hit = c.ident();
  if (!hit || !hit->ident->is(kw)) return std::nullopt;
  c = hit->next;
  return *hit->ident;
}

bool peek_lone_colon(const Cursor& c) { return peek_op(c, ":") && !peek_op(c, "::"); }

bool peek_lone_eq(const Cursor& c) { return peek_op(c, "=") && !peek_op(c, "==") && !peek_op(c, "=>"); }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace kl::syn

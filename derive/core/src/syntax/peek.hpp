#pragma once
// Matching single tokens at a cursor. A multi-character operator matches
// when every character but the last is Joint; `op` must be a string literal
// (an `Op` keeps a view of it).
#include <string_view>

#include "syntax/cursor.hpp"
#include "syntax/node.hpp"
#include "syntax/result.hpp"

namespace kl::syn {

// The characters of `op` after its first, which is at `first`.
Opt<Op> peek_op_rest(const Cursor& c, std::uint32_t first, std::string_view op, Cursor* next);

// On a match, the operator with its spans; `next` (when given) receives the
// cursor after it.
inline Opt<Op> peek_op(const Cursor& c, std::string_view op, Cursor* next = nullptr) {
  const std::uint32_t p = c.next_pos();
  const Entry& e = c.entry(p);
  if (e.kind != Entry::Kind::Punct || e.ch != op[0]) return std::nullopt;
  if (op.size() > 1) return peek_op_rest(c, p, op, next);
  if (next) *next = c.after(p);
  return Op{op, {tok::Span::from_code(e.partner)}};
}

inline bool peek_keyword(const Cursor& c, std::string_view kw) {
  const Entry& e = c.next_entry();
  return e.kind == Entry::Kind::Ident && std::get_if<tok::Ident>(e.tree)->is(kw);
}

// A non-keyword (or raw) identifier.
inline bool peek_ident(const Cursor& c) {
  const Entry& e = c.next_entry();
  return e.kind == Entry::Kind::Ident && (e.flags & Entry::keyword) == 0;
}

inline Opt<Lifetime> peek_lifetime(const Cursor& c, Cursor* next = nullptr) {
  const std::uint32_t p = c.next_pos();
  const Entry& apostrophe = c.entry(p);
  if (apostrophe.kind != Entry::Kind::Punct || apostrophe.ch != '\'' ||
      (apostrophe.flags & Entry::joint) == 0)
    return std::nullopt;
  auto name = c.after(p).ident();
  if (!name) return std::nullopt;
  if (next) *next = name->next;
  return Lifetime{tok::Span::from_code(apostrophe.partner), *name->ident};
}

// The punctuation character `ch` that is not joint to one of `followers`.
inline bool peek_lone(const Cursor& c, char ch, std::string_view followers) {
  const std::uint32_t p = c.next_pos();
  const Entry& e = c.entry(p);
  if (e.kind != Entry::Kind::Punct || e.ch != ch) return false;
  if ((e.flags & Entry::joint) == 0) return true;
  const Entry& n = c.after(p).next_entry();
  return n.kind != Entry::Kind::Punct || followers.find(n.ch) == std::string_view::npos;
}
// `:` not starting `::`; `=` not starting `==` or `=>`.
inline bool peek_lone_colon(const Cursor& c) { return peek_lone(c, ':', ":"); }
inline bool peek_lone_eq(const Cursor& c) { return peek_lone(c, '=', "=>"); }
// A nonempty run of ASCII digits (a tuple index's text).
bool all_digits(std::string_view s);

// Advance on a match, fail with "expected `op`" otherwise.
Result<Op> expect_op(Cursor& c, std::string_view op);
Status expect_op(Cursor& c, std::string_view op, Op& out);
Result<tok::Ident> expect_keyword(Cursor& c, std::string_view kw);
// A non-keyword identifier (raw identifiers are accepted): "expected identifier".
Result<tok::Ident> parse_ident(Cursor& c);
// Any identifier, keywords included.
Result<tok::Ident> parse_any_ident(Cursor& c);
Result<Lifetime> parse_lifetime(Cursor& c);
Result<Cursor::GroupHit> expect_group(Cursor& c, tok::Delimiter d);
// Succeeds at the end of the scope, else "unexpected token" at the leftover.
Status expect_end(const Cursor& c);
// The same into a node's field, advancing on a match.
inline Status expect_op_into(Cursor& c, std::string_view op, Op& out) {
  const std::uint32_t p = c.next_pos();
  const Entry& e = c.entry(p);
  if (op.size() == 1 && e.kind == Entry::Kind::Punct && e.ch == op[0]) {
    out = Op{op, {tok::Span::from_code(e.partner)}};
    c = c.after(p);
    return ok();
  }
  return expect_op(c, op, out);
}
inline Status expect_op_into(Cursor& c, std::string_view op, Opt<Op>& out) {
  return expect_op_into(c, op, out.emplace());
}

// Advance on a match.
inline Opt<Op> eat_op(Cursor& c, std::string_view op) { return peek_op(c, op, &c); }
inline Opt<tok::Ident> eat_keyword(Cursor& c, std::string_view kw) {
  auto hit = c.ident();
  if (!hit || !hit->ident->is(kw)) return std::nullopt;
  c = hit->next;
  return *hit->ident;
}

}  // namespace kl::syn

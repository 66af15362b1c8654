#pragma once
// Matching single tokens at a cursor. A multi-character operator matches
// when every character but the last is Joint. The functions that take a
// TreeBuilder leave the marks printing reads: a multi-character operator
// (each character but the last printed Joint) and a Lifetime node.
#include <string_view>

#include "syntax/cursor.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"

namespace kl::syn {

// `id.is(word)`, out of line: the parsers test words at many sites.
bool is_word(const tok::Ident& id, std::string_view word);

// The characters of `op` after its first, which is at `first`.
bool peek_op_rest(const Cursor& c, std::uint32_t first, std::string_view op, Cursor* next);

// On a match, `next` (when given) receives the cursor after the operator.
inline bool peek_op(const Cursor& c, std::string_view op, Cursor* next = nullptr) {
  const std::uint32_t p = c.next_pos();
  const Entry& e = c.entry(p);
  if (e.kind != Entry::Kind::Punct || e.ch != op[0]) return false;
  if (op.size() > 1) return peek_op_rest(c, p, op, next);
  if (next) *next = c.after(p);
  return true;
}

bool peek_keyword(const Cursor& c, std::string_view kw);

// A non-keyword (or raw) identifier.
bool peek_ident(const Cursor& c);

// `'` Joint to an identifier; `next` (when given) receives the cursor after.
bool peek_lifetime(const Cursor& c, Cursor* next = nullptr);

// The punctuation character `ch` that is not joint to one of `followers`.
bool peek_lone(const Cursor& c, char ch, std::string_view followers);
// `:` not starting `::`; `=` not starting `==` or `=>`.
bool peek_lone_colon(const Cursor& c);
bool peek_lone_eq(const Cursor& c);
// A nonempty run of ASCII digits (a tuple index's text).
bool all_digits(std::string_view s);


// Advance on a match, fail with "expected `kw`" otherwise.
[[nodiscard]] Parsed expect_keyword(Cursor& c, TreeBuilder& b, std::string_view kw);
// A non-keyword identifier (raw identifiers are accepted), else
// "expected identifier".
[[nodiscard]] Parsed parse_ident(Cursor& c, TreeBuilder& b);
// Any identifier, keywords included.
[[nodiscard]] Parsed parse_any_ident(Cursor& c, TreeBuilder& b);
// The group, the cursor moved past it; none on failure.
std::optional<Cursor::GroupHit> expect_group(Cursor& c, TreeBuilder& b, tok::Delimiter d);
// Succeeds at the end of the scope, else "unexpected token" at the leftover.
[[nodiscard]] Parsed expect_end(const Cursor& c, TreeBuilder& b);

// Advance on a match.
inline bool eat_op(Cursor& c, std::string_view op) { return peek_op(c, op, &c); }
bool eat_keyword(Cursor& c, std::string_view kw);

// Advance past `op` on a match, marked. Inline: the derive input's parse
// tries one at nearly every token.
inline bool eat_op(Cursor& c, TreeBuilder& b, std::string_view op) {
  const Cursor at = c;
  if (!peek_op(c, op, &c)) return false;
  if (op.size() > 1) b.op(at, op.size());
  return true;
}

// Advance past `op`, marked, or fail with "expected `op`".
[[nodiscard]] Parsed expect_op(Cursor& c, TreeBuilder& b, std::string_view op);

// A Lifetime node when one follows.
bool eat_lifetime(Cursor& c, TreeBuilder& b);

// A Lifetime node, or "expected lifetime".
[[nodiscard]] Parsed parse_lifetime(Cursor& c, TreeBuilder& b);

}  // namespace kl::syn

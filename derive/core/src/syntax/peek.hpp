#pragma once
// Matching single tokens at a cursor. A multi-character operator matches
// when every character but the last is Joint; `op` must be a string literal
// (an `Op` keeps a view of it).
#include <optional>
#include <string_view>

#include "syntax/cursor.hpp"
#include "syntax/node.hpp"
#include "syntax/result.hpp"

namespace kl::syn {

// On a match, the operator with its spans; `next` (when given) receives the
// cursor after it.
std::optional<Op> peek_op(const Cursor& c, std::string_view op, Cursor* next = nullptr);
bool peek_keyword(const Cursor& c, std::string_view kw);
bool peek_ident(const Cursor& c);  // a non-keyword (or raw) identifier
std::optional<Lifetime> peek_lifetime(const Cursor& c, Cursor* next = nullptr);
// `:` not starting `::`; `=` not starting `==` or `=>`.
bool peek_lone_colon(const Cursor& c);
bool peek_lone_eq(const Cursor& c);
// A nonempty run of ASCII digits (a tuple index's text).
bool all_digits(std::string_view s);

// Advance on a match, fail with "expected `op`" otherwise.
Result<Op> expect_op(Cursor& c, std::string_view op);
Result<tok::Ident> expect_keyword(Cursor& c, std::string_view kw);
// A non-keyword identifier (raw identifiers are accepted): "expected identifier".
Result<tok::Ident> parse_ident(Cursor& c);
// Any identifier, keywords included.
Result<tok::Ident> parse_any_ident(Cursor& c);
Result<Lifetime> parse_lifetime(Cursor& c);
Result<Cursor::GroupHit> expect_group(Cursor& c, tok::Delimiter d);
// Succeeds at the end of the scope, else "unexpected token" at the leftover.
Status expect_end(const Cursor& c);

// Advance on a match.
std::optional<Op> eat_op(Cursor& c, std::string_view op);
std::optional<tok::Ident> eat_keyword(Cursor& c, std::string_view kw);

}  // namespace kl::syn

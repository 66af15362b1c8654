/*
 * Appends identifiers, lifetimes and operators to a token stream, checking text that is only known
 * at run time. Malformed text panics instead of returning an error. A lifetime is two tokens, a
 * Joint apostrophe and an identifier, and `make_lifetime` returns that pair without appending it.
 */
#include "tokens/build.hpp"

#include <array>

#include "tokens/escape.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {

namespace {

constexpr std::string_view lifetime_apostrophe_message =
    "lifetime name must start with apostrophe as in \"'a\", got ";

Punct make_punct(char c, Spacing spacing) {
  if (is_punct_char(c)) return Punct{c, spacing, Span::call_site()};
  return punct_new(c, spacing, Span::call_site());  // panics
}

}  // namespace

void emit_ident(TokenStream& out, std::string_view text) {
  emit_ident_at(out, text, Span::call_site());
}

void emit_ident_at(TokenStream& out, std::string_view text, Span span) {
  // Plain ASCII names skip the general route; other text goes through `ident_from_printed`.
  if (is_ascii_ident(text))
    out.push(Ident{IdentText(text), false, span});
  else
    out.push(ident_from_printed(text, span));
}


void emit_lifetime(TokenStream& out, std::string_view text) {
  if (!text.starts_with('\'')) panic(std::string(lifetime_apostrophe_message) + debug_str(text));
  out.push(Punct{'\'', Spacing::Joint, Span::call_site()});
  emit_ident(out, text.substr(1));
}

// Reached from `emit_punct_pair` when its inline test fails, so a wrong length or character ends
// in a panic here.
void emit_punct_pair_checked(TokenStream& out, std::string_view op) {
  if (op.size() != 2) panic("not a two-character operator: " + debug_str(op));
  out.push(make_punct(op[0], Spacing::Joint));
  out.push(make_punct(op[1], Spacing::Alone));
}

void emit_tokens(TokenStream& out, const TokenStream& stream) { out.append(stream); }

LifetimeTokens make_lifetime(std::string_view text, Span span) {
  if (!text.starts_with('\'')) panic(std::string(lifetime_apostrophe_message) + debug_str(text));
  std::string_view rest = text.substr(1);
  // `'r#a` loses its prefix before the checks, so `a` is validated and becomes a raw identifier,
  // while a bare `'r#` panics as empty.
  const bool raw = rest.starts_with("r#");
  if (raw) rest.remove_prefix(2);
  if (rest.empty()) panic("lifetime name must not be empty");
  // For ASCII text the XID rules are the plain ones.
  if (!is_ascii_ident(rest) && !is_xid_ident(rest)) panic(debug_str(text) + " is not a valid lifetime name");
  return LifetimeTokens{Punct{'\'', Spacing::Joint, span},
                        raw ? ident_new_raw(rest, span) : ident_new(rest, span)};
}

}  // namespace kl::tok

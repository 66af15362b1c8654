// Tokens made from text checked at run time, for tests and tools: the
// derive's library makes its tokens from words of its own and does not link
// this.
#include <string>
#include <string_view>

#include "tokens/build.hpp"
#include "tokens/escape.hpp"
#include "tokens/ident.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {

namespace {

constexpr std::string_view lifetime_apostrophe_message =
    "lifetime name must start with apostrophe as in \"'a\", got ";

}  // namespace

Ident ident_new_raw(std::string_view text, Span span) {
  Ident ident = ident_new(text, span);
  if (text == "_" || text == "self" || text == "Self" || text == "super" || text == "crate" ||
      text == "$crate")
    panic("`" + std::string(text) + "` cannot be a raw identifier");
  ident.raw = true;
  return ident;
}

Ident ident_from_printed(std::string_view text, Span span) {
  if (text.starts_with("r#")) return ident_new_raw(text.substr(2), span);
  return ident_new(text, span);
}

bool is_xid_ident(std::string_view text) {
  // An invalid sequence reads as U+FFFD, which no identifier holds.
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint cp = code_point_at(text, i);
    if (i == 0 ? cp.c != U'_' && !is_xid_start(cp.c) : !is_xid_continue(cp.c)) return false;
    i += cp.len;
  }
  return !text.empty();
}

void emit_ident(TokenStream& out, std::string_view text) {
  emit_ident_at(out, text, Span::call_site());
}

void emit_ident_at(TokenStream& out, std::string_view text, Span span) {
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

LifetimeTokens make_lifetime(std::string_view text, Span span) {
  if (!text.starts_with('\'')) panic(std::string(lifetime_apostrophe_message) + debug_str(text));
  std::string_view rest = text.substr(1);
  const bool raw = rest.starts_with("r#");
  if (raw) rest.remove_prefix(2);
  if (rest.empty()) panic("lifetime name must not be empty");
  // For ASCII text the XID rules are the plain ones.
  if (!is_ascii_ident(rest) && !is_xid_ident(rest)) panic(debug_str(text) + " is not a valid lifetime name");
  return LifetimeTokens{Punct{'\'', Spacing::Joint, span},
                        raw ? ident_new_raw(rest, span) : ident_new(rest, span)};
}

}  // namespace kl::tok

#pragma once
// Building operations: each appends to a stream under construction. Tokens
// made here carry the call-site span unless a span is given.
#include <string_view>

#include "tokens/ident.hpp"
#include "tokens/token.hpp"

namespace kl::tok {

void emit_ident(TokenStream& out, std::string_view text);
void emit_ident_at(TokenStream& out, std::string_view text, Span span);
// `text` includes the apostrophe: `'kl`.
void emit_lifetime(TokenStream& out, std::string_view text);
void emit_punct(TokenStream& out, char c);
// Two characters: the first Joint, the second Alone (`::`, `->`, `>>`, ...).
void emit_punct_pair(TokenStream& out, std::string_view op);
void emit_group(TokenStream& out, Delimiter d, TokenStream inner);
void emit_tokens(TokenStream& out, const TokenStream& stream);

// Each item appended by `emit_item(out, item)`, a comma between items.
template <class Items, class EmitItem>
void emit_separated(TokenStream& out, const Items& items, EmitItem emit_item) {
  bool first = true;
  for (const auto& item : items) {
    if (!first) emit_punct(out, ',');
    first = false;
    emit_item(out, item);
  }
}

// A lifetime from its text, apostrophe included; both trees get `span`.
struct LifetimeTokens {
  Punct apostrophe;
  Ident ident;
};
LifetimeTokens make_lifetime(std::string_view text, Span span);

}  // namespace kl::tok

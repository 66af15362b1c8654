#pragma once
// Building operations: each appends to a stream under construction. Tokens
// made here carry the call-site span unless a span is given.
#include <string_view>

#include "tokens/ident.hpp"
#include "tokens/token.hpp"

namespace kl::tok {

// A plain ASCII identifier spelled in the core's own code (every name the
// generators make is one), checked when the core is compiled, so that
// emitting it checks nothing.
class Word {
 public:
  consteval Word(const char* text) : text_(text) {  // NOLINT: converts
    if (!is_ascii_ident(text_)) throw "not a plain identifier";
  }
  // Text already known to be a plain identifier.
  static constexpr Word checked(std::string_view text) { return Word(text, 0); }
  constexpr std::string_view text() const { return text_; }

 private:
  constexpr Word(std::string_view text, int) : text_(text) {}
  std::string_view text_;
};

// As `Word`, a lifetime: an apostrophe and a plain identifier.
class LifetimeWord {
 public:
  consteval LifetimeWord(const char* text) : text_(text) {  // NOLINT: converts
    if (!text_.starts_with('\'') || !is_ascii_ident(text_.substr(1))) throw "not a plain lifetime";
  }
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// Text checked when the tokens are made, for tests and tools
// (tokens/from_text.cpp, which the derive's library does not link).
void emit_ident(TokenStream& out, std::string_view text);
void emit_ident_at(TokenStream& out, std::string_view text, Span span);
// `text` includes the apostrophe: `'kl`.
void emit_lifetime(TokenStream& out, std::string_view text);
// The same for words of the core's own: `impl`, `'kl`.
inline void emit_word(TokenStream& out, Word word) {
  out.push(Ident{IdentText(word.text()), false, Span::call_site()});
}
inline void emit_lifetime_word(TokenStream& out, LifetimeWord word) {
  out.push(Punct{'\'', Spacing::Joint, Span::call_site()});
  emit_word(out, Word::checked(word.text().substr(1)));
}
// A punctuation character; any other character panics.
inline void emit_punct(TokenStream& out, char c) {
  out.push(is_punct_char(c) ? Punct{c, Spacing::Alone, Span::call_site()} : punct_new(c, Spacing::Alone, Span::call_site()));
}
// Two characters: the first Joint, the second Alone (`::`, `->`, `>>`, ...).
// Other text goes to `emit_punct_pair_checked`, which panics.
void emit_punct_pair_checked(TokenStream& out, std::string_view op);
inline void emit_punct_pair(TokenStream& out, std::string_view op) {
  if (op.size() != 2 || !is_punct_char(op[0]) || !is_punct_char(op[1])) return emit_punct_pair_checked(out, op);
  out.push(Punct{op[0], Spacing::Joint, Span::call_site()});
  out.push(Punct{op[1], Spacing::Alone, Span::call_site()});
}
// `inner` wrapped into a group at the call site.
inline void emit_group(TokenStream& out, Delimiter d, TokenStream inner) {
  out.push(make_group(d, std::move(inner)));
}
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

// A lifetime from its text, apostrophe included; both trees get `span`. For
// tests and tools, as `emit_lifetime`.
struct LifetimeTokens {
  Punct apostrophe;
  Ident ident;
};
LifetimeTokens make_lifetime(std::string_view text, Span span);

}  // namespace kl::tok

#include "support/rust_text.hpp"

#include <gtest/gtest.h>

namespace kl::test {

syn::Lexed lex_text(std::string_view source) {
  auto result = syn::lex(source);
  if (auto* err = get_if<syn::LexError>(&result)) {
    ADD_FAILURE() << "lex error: " << err->message << " at " << err->at.line << ":"
                  << err->at.column << " in: " << source;
    return {};
  }
  return get<syn::Lexed>(std::move(result));
}

tok::TokenStream tokens(std::string_view source) { return lex_text(source).stream; }

namespace {

// Test input nests a few levels: recursion is fine here.
tok::TokenStream invisible_groups(const tok::TokenStream& s) {
  tok::TokenStream out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto* g = get_if<tok::Group>(&s[i]);
    if (!g) {
      const auto* p = get_if<tok::Punct>(&s[i]);
      const auto* next = i + 1 < s.size() ? get_if<tok::Group>(&s[i + 1]) : nullptr;
      if (p && p->ch == '$' && next && next->delimiter == tok::Delimiter::Parenthesis) continue;
      out.push(s[i]);
      continue;
    }
    const auto* before = i > 0 ? get_if<tok::Punct>(&s[i - 1]) : nullptr;
    const bool invisible = before && before->ch == '$' && g->delimiter == tok::Delimiter::Parenthesis;
    out.push(tok::Group{invisible ? tok::Delimiter::None : g->delimiter,
                        tok::GroupStream(invisible_groups(g->inner())), g->span, g->span_open, g->span_close});
  }
  return out;
}

}  // namespace

syn::Lexed lex_with_invisible_groups(std::string_view source) {
  syn::Lexed lexed = lex_text(source);
  lexed.stream = invisible_groups(lexed.stream);
  return lexed;
}

tok::TokenStream tokens_with_invisible_groups(std::string_view source) {
  return lex_with_invisible_groups(source).stream;
}

}  // namespace kl::test

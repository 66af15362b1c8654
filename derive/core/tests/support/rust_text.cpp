/*
 * Turns Rust source text into tokens for tests; a lexing error is recorded as a non-fatal failure,
 * and the caller then continues with an empty result.
 */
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

}  // namespace kl::test

/*
 * Parses the input tokens into an item and generates from it, turning parse errors into
 * compile-error tokens.
 */
#include "lib/kl_derive.hpp"

#include "syntax/parse.hpp"
#include "tokens/error.hpp"

namespace kl {

tok::TokenStream kl_derive(const tok::TokenStream& input) {
  auto item = syn::parse_derive_input(input);
  if (!item) return tok::compile_error_tokens(item.error());
  return kl_derive_impl(item.value());
}

}  // namespace kl

#include "lib/kl_derive.hpp"

#include "syntax/cursor.hpp"
#include "syntax/parse.hpp"
#include "tokens/error.hpp"

namespace kl {

tok::TokenStream kl_derive(const tok::TokenStream& input) {
  const syn::TokenBuffer buffer(input);
  syn::Tree tree(buffer);
  // An item takes about as many records as entries, a few more with paths.
  tree.reserve(buffer.size() + buffer.size() / 2);
  syn::TreeBuilder builder(tree);
  if (auto parsed = syn::parse_derive_input(buffer.begin(), builder); !parsed)
    return tok::compile_error_tokens(parsed.error());
  return kl_derive_impl(DeriveItem{&tree, 0});
}

}  // namespace kl

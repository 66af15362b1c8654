#pragma once
// The derive's entry: tokens of one item in, tokens out. A refusal of the
// input comes back as compile-error tokens; a state the construction rules
// out throws `kl::Panic`, which the host boundary turns into a panic result.
#include "syntax/tree_view.hpp"
#include "tokens/token.hpp"

namespace kl {

tok::TokenStream kl_derive(const tok::TokenStream& input);

// The generator: one implementation, or one compile error.
tok::TokenStream kl_derive_impl(const DeriveItem& item);

}  // namespace kl

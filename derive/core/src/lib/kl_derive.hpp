#pragma once
// The derive's entry: tokens of one item in, tokens out. A refusal of the
// input comes back as compile-error tokens; a state the construction rules
// out throws `kl::Panic`, which the host boundary turns into a panic result.
#include "tokens/token.hpp"

namespace kl {

namespace syn {
struct DeriveItem;  // syntax/item.hpp
}

tok::TokenStream kl_derive(const tok::TokenStream& input);

// The generator: one implementation, or one compile error.
tok::TokenStream kl_derive_impl(const syn::DeriveItem& item);

}  // namespace kl

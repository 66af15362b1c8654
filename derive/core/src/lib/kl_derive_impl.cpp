#include "lib/kl_derive.hpp"

namespace kl {

// Placeholder until the generators land: an item that parses yields nothing.
tok::TokenStream kl_derive_impl(const syn::DeriveItem&) { return {}; }

}  // namespace kl

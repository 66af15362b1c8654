#pragma once
// The copying implementation: the item implements the trait for itself and
// returns `*this`, or `this.clone()` when a field is marked
// `#[kelplend(clone)]`; every type parameter is bounded by
// `Copy + 'static` (or `Clone + 'static`).
#include <vector>

#include "lib/impl_generics.hpp"
#include "tokens/token.hpp"
#include "walk/walk.hpp"

namespace kl {

// `item` is a struct or an enum.
tok::TokenStream copy_impl(const DeriveItem& item, const std::vector<ImplParam>& impl_params,
                           const std::vector<tok::Ident>& names);

}  // namespace kl

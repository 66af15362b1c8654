#pragma once
// The borrowing implementation: the item at `'kl` built from a reference to
// the item at `'kl_inner`, its may-borrow type parameters replaced, by
// matching on the source and converting every field.
#include <cstddef>
#include <vector>

#include "lib/impl_generics.hpp"
#include "tokens/token.hpp"
#include "visitor/borrow_param_map.hpp"
#include "walk/walk.hpp"

namespace kl {

// `impl_params` is the call's own list; the replacement parameters are
// appended to it. `lifetime_count` is 0 or 1.
tok::TokenStream borrow_impl(const tok::Ident& name, std::vector<ImplParam> impl_params,
                             const std::vector<tok::Ident>& names, std::size_t lifetime_count,
                             const walk::ItemStructure& structure, const BorrowParamMap& params,
                             bool any_may_borrow);

}  // namespace kl

#pragma once
// The item's generic parameters as the implementation restates them, and the
// map that records which type parameters may borrow.
#include <cstddef>
#include <vector>

#include "lib/attrs.hpp"
#include "syntax/all.hpp"
#include "tokens/token.hpp"
#include "visitor/borrow_param_map.hpp"

namespace kl {

struct ImplGenerics {
  // Type and const parameters in source order, defaults and `kelplend`
  // attributes left out.
  std::vector<syn::GenericParam> params;
  // Their names, in the same order, with their source spans.
  std::vector<tok::Ident> names;
  std::size_t lifetime_count = 0;
};

ImplGenerics impl_generics(const syn::Generics& generics);

// One entry per type parameter of `generics`. A may-borrow parameter (its own
// `#[kelplend(may_borrow)]`, or its name in `listed`) gets the replacement
// name `<name>KLParamC` at its name's span, and its entry in `params` loses
// its `?Sized` bounds, the others then standing in reverse order.
// `params` is the list `impl_generics` made from `generics`.
BorrowParamMap borrow_param_map(const syn::Generics& generics, std::vector<syn::GenericParam>& params,
                                const MayBorrowSet& listed);

// The type parameters' names among `params`, in order.
std::vector<tok::Ident> type_param_names(const std::vector<syn::GenericParam>& params);

}  // namespace kl

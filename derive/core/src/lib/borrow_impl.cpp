#include "lib/borrow_impl.hpp"

namespace kl {

// Placeholder until the borrowing generator lands.
tok::TokenStream borrow_impl(const tok::Ident&, std::vector<syn::GenericParam>, const std::vector<tok::Ident>&,
                             std::size_t, const walk::ItemStructure&, const BorrowParamMap&, bool) {
  return {};
}

}  // namespace kl

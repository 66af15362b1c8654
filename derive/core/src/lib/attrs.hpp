#pragma once
// Reading the helper attribute: `#[kelplend(clone)]` on a field,
// `#[kelplend(may_borrow)]` on a type parameter, `#[kelplend(may_borrow(A, B))]`
// on the item. The attribute's own path is not examined.
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "tokens/token.hpp"

namespace kl {

// Type-parameter names from item-level `may_borrow` lists; membership by text.
using MayBorrowSet = std::unordered_set<tok::Ident, tok::IdentHash>;

// True when some attribute is in list form and its group holds exactly one
// identifier whose printed text is `keyword`.
bool has_attr(const std::vector<syn::Attribute>& attrs, std::string_view keyword);

// The names of every `may_borrow(A, B, ...)` list, or the span of the first
// attribute whose list is not a comma-separated list of identifiers.
std::variant<MayBorrowSet, tok::Span> get_may_borrow_attr(const std::vector<syn::Attribute>& attrs);

}  // namespace kl

#pragma once
// For each type parameter of the item, its name and, for a may-borrow
// parameter, its replacement name. Lookup is by the identifier's printed text.
#include <optional>
#include <unordered_map>

#include "tokens/token.hpp"

namespace kl {

using BorrowParamMap = std::unordered_map<tok::Ident, std::optional<tok::Ident>, tok::IdentHash>;

}  // namespace kl

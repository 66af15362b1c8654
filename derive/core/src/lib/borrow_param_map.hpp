#pragma once
// For each type parameter of the item, its name and, for a may-borrow
// parameter, its replacement name. Lookup is by the identifier's printed text.
//
// An item has a handful of type parameters: the entries are one vector kept
// sorted by name, searched by halving.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "tokens/token.hpp"

namespace kl {

class BorrowParamMap {
 public:
  using value_type = std::pair<tok::Ident, std::optional<tok::Ident>>;
  using const_iterator = const value_type*;

  // Adds `name` unless it is there already; true when added.
  bool emplace(tok::Ident name, std::optional<tok::Ident> replacement);
  // The entry of `name`, or `end()`.
  const_iterator find(const tok::Ident& name) const;
  // The replacement of `name`, which must be there.
  const std::optional<tok::Ident>& at(const tok::Ident& name) const;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const_iterator begin() const { return entries_.data(); }
  const_iterator end() const { return entries_.data() + entries_.size(); }

 private:
  static bool name_before(const value_type& e, const tok::Ident& name) { return tok::IdentLess{}(e.first, name); }

  std::vector<value_type> entries_;  // sorted by name (`tok::IdentLess`)
};

}  // namespace kl

#pragma once
// For each type parameter of the item, its name and, for a may-borrow
// parameter, its replacement name. Lookup is by the identifier's printed text.
//
// The entries are one vector, sorted once when the map is made and searched
// by halving, so that making the map costs n log n in any order of names.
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

  BorrowParamMap() = default;
  // The map of `entries`; of entries with the same name, the first is kept.
  explicit BorrowParamMap(std::vector<value_type> entries);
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
  static bool entry_before(const value_type& a, const value_type& b) { return tok::IdentLess{}(a.first, b.first); }

  std::vector<value_type> entries_;  // sorted by name (`tok::IdentLess`)
};

}  // namespace kl

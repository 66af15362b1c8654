#pragma once
// For each type parameter of the item, its name and, for a may-borrow
// parameter, its replacement name. Lookup is by the identifier's printed text.
//
// The entries stay in the order given, indexed by a hash of the name: making
// the map and each lookup cost the same whatever the order of the names.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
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

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  // In the order given.
  const_iterator begin() const { return entries_.data(); }
  const_iterator end() const { return entries_.data() + entries_.size(); }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<tok::Ident, std::uint32_t, tok::IdentHash> index_;  // position in `entries_`
};

}  // namespace kl

#pragma once
// Reading the helper attribute: `#[kelplend(clone)]` on a field,
// `#[kelplend(may_borrow)]` on a type parameter, `#[kelplend(may_borrow(A, B))]`
// on the item. The attribute's own path is not examined.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <optional>
#include <vector>

#include "syntax/tree.hpp"
#include "tokens/token.hpp"

namespace kl {

// Type-parameter names from item-level `may_borrow` lists; membership by
// printed text. The names in the order first given, indexed by a hash of
// the name, as `BorrowParamMap` does.
class MayBorrowSet {
 public:
  using const_iterator = const tok::Ident*;

  MayBorrowSet() = default;
  // The set of `names`, duplicates dropped.
  explicit MayBorrowSet(std::vector<tok::Ident> names);
  bool contains(const tok::Ident& name) const;

  bool empty() const { return names_.empty(); }
  std::size_t size() const { return names_.size(); }
  const_iterator begin() const { return names_.data(); }
  const_iterator end() const { return names_.data() + names_.size(); }

 private:
  std::vector<tok::Ident> names_;
  std::unordered_map<tok::Ident, std::uint32_t, tok::IdentHash> index_;  // position in `names_`
};

// True when some Attribute child of `holder` (an item, a field, a
// parameter) is in list form and its group holds exactly one identifier
// whose printed text is `keyword`.
bool has_attr(const syn::Tree& t, syn::NodeId holder, std::string_view keyword);

// The names of every `may_borrow(A, B, ...)` list among the Attribute
// children of `holder`; or, when some attribute's list is not a
// comma-separated list of identifiers, no names and the first such
// attribute's span.
struct MayBorrowAttr {
  MayBorrowSet names;
  std::optional<tok::Span> malformed;
};
MayBorrowAttr get_may_borrow_attr(const syn::Tree& t, syn::NodeId holder);

}  // namespace kl

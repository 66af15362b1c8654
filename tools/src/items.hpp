#pragma once
// Finding the items to expand: structs, enums and unions at the top level
// and inside inline `mod name { ... }` blocks.
#include <string>
#include <vector>

#include "tokens/span.hpp"
#include "tokens/token.hpp"

namespace kl::expand {

struct FoundItem {
  std::string name;         // the item's name as printed (`r#` included)
  tok::TokenStream tokens;  // the item as the derive receives it
  // What the call-site span points at in diagnostics: the `KelpLend` path
  // of the derive list, or the item's keyword when there is none.
  tok::Span call_site_first;
  tok::Span call_site_last;
  // The item's first and last tree in the source, its attributes included.
  tok::Span first;
  tok::Span last;
};

// With `all`, every struct, enum and union; otherwise those whose derive
// list names `KelpLend`. In source order.
std::vector<FoundItem> find_items(const tok::TokenStream& file, bool all);

}  // namespace kl::expand

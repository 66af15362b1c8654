#include <string>
#include <utility>

#include "lib/attrs.hpp"
#include "lib/borrow_impl.hpp"
#include "lib/copy_impl.hpp"
#include "lib/impl_generics.hpp"
#include "lib/kl_derive.hpp"
#include "syntax/tree_view.hpp"
#include "tokens/error.hpp"
#include "tokens/panic.hpp"
#include "walk/walk.hpp"

namespace kl {

namespace {

constexpr std::string_view bad_may_borrow_list =
    "#[kelplend(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: "
    "`#[kelplend(may_borrow(A, B, C, D)]`";
constexpr std::string_view multiple_lifetimes = "derive(KelpLend) cannot have multiple lifetime parameters";

tok::TokenStream refusal(tok::Span at, std::string_view message) {
  return tok::compile_error_tokens(tok::error_at(at, std::string(message)));
}

void structure_panic(const tok::Error& e) {
  std::string message = "could not create the item structure: ";
  message += e.debug();
  panic(std::move(message));
}

}  // namespace

tok::TokenStream kl_derive_impl(const DeriveItem& item) {
  const syn::Tree& t = *item.tree;
  const syn::NodeId generics_node = syn::item_generics(t, item.node);
  ImplGenerics generics = impl_generics(t, generics_node);

  if (auto walkable = walk::check_walkable(item); !walkable) structure_panic(walkable.error());

  const MayBorrowAttr listed = get_may_borrow_attr(t, item.node);
  if (listed.malformed) return refusal(*listed.malformed, bad_may_borrow_list);

  const BorrowParamMap params = borrow_param_map(t, generics.params, listed.names);
  bool any_may_borrow = false;
  for (const BorrowParamMap::value_type& entry : params) any_may_borrow = any_may_borrow || entry.second.has_value();

  if (generics.lifetime_count == 0 && !any_may_borrow) return copy_impl(item, generics.params, generics.names);
  if (generics.lifetime_count > 1) return refusal(syn::first_printed_span(t, generics_node), multiple_lifetimes);
  auto built = walk::build_item_structure(item);
  if (!built) structure_panic(built.error());
  return borrow_impl(syn::item_name(t, item.node), std::move(generics.params), generics.names, generics.lifetime_count,
                     built.take(), params, any_may_borrow);
}

}  // namespace kl

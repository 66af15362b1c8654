#pragma once
// The implementation item both generators emit, and the start of the
// trait's path with its lifetime argument, as every generated mention of the
// trait begins.
#include <cstddef>
#include <optional>
#include <vector>

#include "lib/impl_generics.hpp"
#include "syntax/tree.hpp"
#include "tokens/build.hpp"
#include "tokens/token.hpp"
#include "walk/walk.hpp"

namespace kl {

// `x.clone()` or `*x`: the value behind the reference `x`, cloned or copied.
void emit_clone_or_copy(tok::TokenStream& out, tok::Ident x, bool clone);

// `kelplend::KelpLend<LIFETIME,`
inline constexpr std::size_t trait_start_trees = 8;
void emit_trait_start(tok::TokenStream& out, tok::LifetimeWord lifetime);

// `impl<'kl, PARAMS> kelplend::KelpLend<'kl, Name<SOURCE>> for Name<TARGET>
// where PREDICATES { fn kelp_lend(this: &'kl SELF) -> Self { BODY } }`, where
// each type is `Name<'lifetime, names...>` (no lifetime piece without a
// lifetime). The borrowing implementation also declares `'kl_inner` after
// `'kl` and takes the source type for `SELF`; the copying one takes `Self`.
struct ImplItem {
  const syn::Tree& tree;
  const tok::Ident& name;
  const std::vector<ImplParam>& params;
  bool borrowing;
  std::optional<tok::LifetimeWord> source_lifetime;
  const std::vector<tok::Ident>& source_names;
  std::optional<tok::LifetimeWord> target_lifetime;
  const std::vector<tok::Ident>& target_names;
  walk::FunctionRef<void(tok::TokenStream&)> predicates;  // appends them
  tok::TokenStream body;
  std::size_t reserved;  // trees reserved for the item
};
tok::TokenStream emit_impl_item(ImplItem item);

}  // namespace kl

#include "lib/copy_impl.hpp"

#include "lib/attrs.hpp"
#include "lib/impl_generics.hpp"
#include "lib/impl_item.hpp"
#include "syntax/tree_view.hpp"
#include "tokens/build.hpp"

namespace kl {

namespace {

bool any_field_cloned(const DeriveItem& item) {
  return walk::any_field(item, [&](syn::NodeId f) { return has_attr(*item.tree, f, "clone"); });
}

// `N: Bound + 'static` for each name, a comma between them.
void emit_bound_predicates(tok::TokenStream& out, const std::vector<tok::Ident>& names, bool clone) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) tok::emit_punct(out, ',');
    out.push(names[i]);
    tok::emit_punct(out, ':');
    tok::emit_word(out, clone ? tok::Word("Clone") : tok::Word("Copy"));
    tok::emit_punct(out, '+');
    tok::emit_lifetime_word(out, "'static");
  }
}

}  // namespace

tok::TokenStream copy_impl(const DeriveItem& item, const std::vector<ImplParam>& impl_params,
                           const std::vector<tok::Ident>& names) {
  const syn::Tree& t = *item.tree;
  const tok::Ident& name = syn::item_name(t, item.node);
  const bool clone = any_field_cloned(item);

  tok::TokenStream body;
  body.reserve(4);
  emit_clone_or_copy(body, tok::Ident{tok::IdentText("this"), false, tok::Span::call_site()}, clone);

  const std::vector<tok::Ident> bounded = type_param_names(t, impl_params);
  // The fixed trees, and a few per name, parameter and predicate.
  const std::size_t reserved = 32 + 4 * names.size() + 4 * impl_params.size() + 7 * bounded.size();
  return emit_impl_item({t, name, impl_params, false, std::nullopt, names, std::nullopt, names,
                         [&](tok::TokenStream& out) { emit_bound_predicates(out, bounded, clone); },
                         std::move(body), reserved});
}

}  // namespace kl

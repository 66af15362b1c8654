#include "lib/borrow_impl.hpp"

#include <optional>
#include <utility>

#include "lib/field_conversion.hpp"
#include "lib/impl_item.hpp"
#include "tokens/build.hpp"

namespace kl {

namespace {

// `R: kelplend::KelpLend<'kl_inner, N>,`
void emit_converts_back(tok::TokenStream& out, const tok::Ident& replacement, const tok::Ident& name) {
  // For a parameter `A` replaced by `R` this gives `R: kelplend::KelpLend<'kl_inner, A>,`. The
  // comma is part of the predicate, so predicates can be joined by plain appending.
  out.push(replacement);
  tok::emit_punct(out, ':');
  emit_trait_start(out, "'kl_inner");
  out.push(name);
  tok::emit_punct(out, '>');
  tok::emit_punct(out, ',');
}

}  // namespace

tok::TokenStream borrow_impl(const tok::Ident& name, std::vector<ImplParam> impl_params,
                             const std::vector<tok::Ident>& names, std::size_t lifetime_count,
                             const walk::ItemStructure& structure, const BorrowParamMap& params,
                             bool any_may_borrow) {
  // Each predicate's tokens and a comma.
  tok::TokenStream predicates;

  // Field predicates are collected variant by variant, field by field.
  const syn::Tree& t = *structure.item.tree;
  FieldConversion conversion(t, params, predicates);
  tok::TokenStream arms = walk::emit_rebuilding_arms(
      structure,
      [&](tok::TokenStream& out, syn::NodeId field, std::size_t index) { conversion.emit(out, field, index); },
      [&](syn::NodeId field, std::size_t index) { return conversion.size(field, index); });

  std::optional<tok::LifetimeWord> target_lifetime;
  std::optional<tok::LifetimeWord> source_lifetime;
  if (lifetime_count == 1) {
    target_lifetime = tok::LifetimeWord("'kl");
    source_lifetime = tok::LifetimeWord("'kl_inner");
  }

  // The source type names each may-borrow parameter by its replacement, which
  // must convert back to the parameter.
  std::vector<tok::Ident> source_names = names;
  if (any_may_borrow) {
    for (tok::Ident& n : source_names) {
      auto it = params.find(n);
      if (it == params.end() || !it->second) continue;
      const tok::Ident& replacement = *it->second;
      emit_converts_back(predicates, replacement, n);
      // `R`, a parameter with neither bounds nor default.
      impl_params.push_back(ImplParam{syn::no_node, &replacement});
      n = replacement;
    }
  }

  tok::TokenStream body;
  body.reserve(4);
  tok::emit_word(body, "match");
  tok::emit_punct(body, '*');
  tok::emit_word(body, "this");
  tok::emit_group(body, tok::Delimiter::Brace, std::move(arms));

  // The fixed trees, two per name, a few per parameter, and the predicates.
  const std::size_t reserved = 40 + 4 * names.size() + 4 * impl_params.size() + predicates.size();
  return emit_impl_item({t, name, impl_params, true, source_lifetime, source_names, target_lifetime, names,
                         [&](tok::TokenStream& out) { out.append(predicates); }, std::move(body), reserved});
}

}  // namespace kl

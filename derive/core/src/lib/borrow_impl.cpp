#include "lib/borrow_impl.hpp"

#include <optional>
#include <utility>

#include "lib/field_conversion.hpp"
#include "lib/trait_path.hpp"
#include "tokens/build.hpp"

namespace kl {

namespace {

// `R: kelplend::KelpLend<'kl_inner, N>,`
void emit_converts_back(tok::TokenStream& out, const tok::Ident& replacement, const tok::Ident& name) {
  out.push(replacement);
  tok::emit_punct(out, ':');
  emit_trait_start(out, "'kl_inner");
  out.push(name);
  tok::emit_punct(out, '>');
  tok::emit_punct(out, ',');
}

// `Name<'x, A, B` (without the closing `>`); no lifetime piece without a
// lifetime.
void emit_item_type(tok::TokenStream& out, const tok::Ident& name, std::optional<tok::LifetimeWord> lifetime,
                    const std::vector<tok::Ident>& names) {
  out.push(name);
  tok::emit_punct(out, '<');
  if (lifetime) {
    tok::emit_lifetime_word(out, *lifetime);
    tok::emit_punct(out, ',');
  }
  emit_names(out, names);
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

  tok::TokenStream out;
  // The fixed trees, two per name, a few per parameter, and the predicates.
  out.reserve(40 + 4 * names.size() + 4 * impl_params.size() + predicates.size());
  tok::emit_word(out, "impl");
  tok::emit_punct(out, '<');
  tok::emit_lifetime_word(out, "'kl");
  tok::emit_punct(out, ',');
  tok::emit_lifetime_word(out, "'kl_inner");
  tok::emit_punct(out, ',');
  emit_impl_params(out, t, impl_params);
  tok::emit_punct(out, '>');

  emit_trait_start(out, "'kl");
  emit_item_type(out, name, source_lifetime, source_names);
  tok::emit_punct_pair(out, ">>");

  tok::emit_word(out, "for");
  emit_item_type(out, name, target_lifetime, names);
  tok::emit_punct(out, '>');

  tok::emit_word(out, "where");
  out.append(predicates);

  tok::TokenStream method;
  method.reserve(7);
  tok::emit_word(method, "fn");
  tok::emit_word(method, "kelp_lend");
  tok::TokenStream args;
  args.reserve(12 + 2 * names.size());
  tok::emit_word(args, "this");
  tok::emit_punct(args, ':');
  tok::emit_punct(args, '&');
  tok::emit_lifetime_word(args, "'kl");
  emit_item_type(args, name, source_lifetime, source_names);
  tok::emit_punct(args, '>');
  tok::emit_group(method, tok::Delimiter::Parenthesis, std::move(args));
  tok::emit_punct_pair(method, "->");
  tok::emit_word(method, "Self");

  tok::TokenStream body;
  body.reserve(4);
  tok::emit_word(body, "match");
  tok::emit_punct(body, '*');
  tok::emit_word(body, "this");
  tok::emit_group(body, tok::Delimiter::Brace, std::move(arms));
  tok::emit_group(method, tok::Delimiter::Brace, std::move(body));

  tok::emit_group(out, tok::Delimiter::Brace, std::move(method));
  return out;
}

}  // namespace kl

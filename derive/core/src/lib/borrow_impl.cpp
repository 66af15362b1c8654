#include "lib/borrow_impl.hpp"

#include <utility>

#include "lib/field_conversion.hpp"
#include "lib/spelled.hpp"
#include "lib/trait_path.hpp"
#include "tokens/build.hpp"

namespace kl {

namespace {

// `R: kelplend::KelpLend<'kl_inner, N>,`
void emit_converts_back(tok::TokenStream& out, const tok::Ident& replacement, const tok::Ident& name) {
  out.push(replacement);
  emit_spelled(out, ":");
  emit_spelled(out, trait_start_kl_inner);
  out.push(name);
  emit_spelled(out, "> ,");
}

// `Name<'x, A, B` (without the closing `>`), the lifetime piece `'kl_inner,`
// or `'kl,` when the item has a lifetime.
void emit_item_type(tok::TokenStream& out, const tok::Ident& name, bool lifetime, bool inner,
                    const std::vector<tok::Ident>& names) {
  out.push(name);
  emit_spelled(out, "<");
  if (lifetime) emit_spelled(out, inner ? Spelled("'kl_inner ,") : Spelled("'kl ,"));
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

  const bool lifetime = lifetime_count == 1;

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
  emit_spelled(out, "impl < 'kl , 'kl_inner ,");
  emit_impl_params(out, t, impl_params);
  emit_spelled(out, ">");

  emit_spelled(out, trait_start_kl);
  emit_item_type(out, name, lifetime, true, source_names);
  emit_spelled(out, ">> for");
  emit_item_type(out, name, lifetime, false, names);
  emit_spelled(out, "> where");
  out.append(predicates);

  tok::TokenStream method;
  method.reserve(7);
  emit_spelled(method, "fn kelp_lend");
  tok::TokenStream args;
  args.reserve(12 + 2 * names.size());
  emit_spelled(args, "this : & 'kl");
  emit_item_type(args, name, lifetime, true, source_names);
  emit_spelled(args, ">");
  tok::emit_group(method, tok::Delimiter::Parenthesis, std::move(args));
  emit_spelled(method, "-> Self");

  tok::TokenStream body;
  body.reserve(4);
  emit_spelled(body, "match * this");
  tok::emit_group(body, tok::Delimiter::Brace, std::move(arms));
  tok::emit_group(method, tok::Delimiter::Brace, std::move(body));

  tok::emit_group(out, tok::Delimiter::Brace, std::move(method));
  return out;
}

}  // namespace kl

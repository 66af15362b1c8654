#include "lib/copy_impl.hpp"

#include "lib/attrs.hpp"
#include "lib/impl_generics.hpp"
#include "lib/spelled.hpp"
#include "lib/trait_path.hpp"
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
    if (i > 0) emit_spelled(out, ",");
    out.push(names[i]);
    emit_spelled(out, clone ? Spelled(": Clone + 'static") : Spelled(": Copy + 'static"));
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
  if (clone) {
    emit_spelled(body, "this . clone");
    tok::emit_group(body, tok::Delimiter::Parenthesis, {});
  } else {
    emit_spelled(body, "* this");
  }

  const std::vector<tok::Ident> bounded = type_param_names(t, impl_params);

  tok::TokenStream out;
  // The fixed trees, and a few per name, parameter and predicate.
  out.reserve(32 + 4 * names.size() + 4 * impl_params.size() + 7 * bounded.size());
  emit_spelled(out, "impl < 'kl ,");
  emit_impl_params(out, t, impl_params);
  emit_spelled(out, ">");

  emit_spelled(out, trait_start_kl);
  out.push(name);
  emit_spelled(out, "<");
  emit_names(out, names);
  emit_spelled(out, ">>");

  emit_spelled(out, "for");
  out.push(name);
  emit_spelled(out, "<");
  emit_names(out, names);
  emit_spelled(out, "> where");
  emit_bound_predicates(out, bounded, clone);

  tok::TokenStream method;
  method.reserve(7);
  emit_spelled(method, "fn kelp_lend");
  tok::TokenStream args;
  args.reserve(6);
  emit_spelled(args, "this : & 'kl Self");
  tok::emit_group(method, tok::Delimiter::Parenthesis, std::move(args));
  emit_spelled(method, "-> Self");
  tok::emit_group(method, tok::Delimiter::Brace, std::move(body));
  tok::emit_group(out, tok::Delimiter::Brace, std::move(method));
  return out;
}

}  // namespace kl

#include "lib/copy_impl.hpp"

#include "lib/attrs.hpp"
#include "lib/impl_generics.hpp"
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
  if (clone) {
    tok::emit_word(body, "this");
    tok::emit_punct(body, '.');
    tok::emit_word(body, "clone");
    tok::emit_group(body, tok::Delimiter::Parenthesis, {});
  } else {
    tok::emit_punct(body, '*');
    tok::emit_word(body, "this");
  }

  const std::vector<tok::Ident> bounded = type_param_names(t, impl_params);

  tok::TokenStream out;
  // The fixed trees, and a few per name, parameter and predicate.
  out.reserve(32 + 4 * names.size() + 4 * impl_params.size() + 7 * bounded.size());
  tok::emit_word(out, "impl");
  tok::emit_punct(out, '<');
  tok::emit_lifetime_word(out, "'kl");
  tok::emit_punct(out, ',');
  emit_impl_params(out, t, impl_params);
  tok::emit_punct(out, '>');

  emit_trait_start(out, "'kl");
  out.push(name);
  tok::emit_punct(out, '<');
  emit_names(out, names);
  tok::emit_punct_pair(out, ">>");

  tok::emit_word(out, "for");
  out.push(name);
  tok::emit_punct(out, '<');
  emit_names(out, names);
  tok::emit_punct(out, '>');

  tok::emit_word(out, "where");
  emit_bound_predicates(out, bounded, clone);

  tok::TokenStream method;
  method.reserve(7);
  tok::emit_word(method, "fn");
  tok::emit_word(method, "kelp_lend");
  tok::TokenStream args;
  args.reserve(6);
  tok::emit_word(args, "this");
  tok::emit_punct(args, ':');
  tok::emit_punct(args, '&');
  tok::emit_lifetime_word(args, "'kl");
  tok::emit_word(args, "Self");
  tok::emit_group(method, tok::Delimiter::Parenthesis, std::move(args));
  tok::emit_punct_pair(method, "->");
  tok::emit_word(method, "Self");
  tok::emit_group(method, tok::Delimiter::Brace, std::move(body));
  tok::emit_group(out, tok::Delimiter::Brace, std::move(method));
  return out;
}

}  // namespace kl

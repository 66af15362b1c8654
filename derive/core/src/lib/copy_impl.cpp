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

// `N: Bound + 'static`
void emit_bound_predicate(tok::TokenStream& out, const tok::Ident& name, tok::Word bound) {
  out.push(name);
  tok::emit_punct(out, ':');
  tok::emit_word(out, bound);
  tok::emit_punct(out, '+');
  tok::emit_lifetime_word(out, "'static");
}

void emit_names(tok::TokenStream& out, const std::vector<tok::Ident>& names) {
  tok::emit_separated(out, names, [](tok::TokenStream& o, const tok::Ident& n) { o.push(n); });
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
  tok::emit_separated(out, impl_params,
                      [&](tok::TokenStream& o, const ImplParam& p) { emit_impl_param(o, t, p); });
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
  const tok::Word bound = clone ? tok::Word("Clone") : tok::Word("Copy");
  tok::emit_separated(out, bounded,
                      [&](tok::TokenStream& o, const tok::Ident& n) { emit_bound_predicate(o, n, bound); });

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

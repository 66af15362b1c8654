#include "lib/impl_generics.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "tokens/ident.hpp"

namespace kl {

namespace {

bool is_helper_attr(const syn::Attribute& attr) {
  const tok::Ident* id = attr.path.single_ident();
  return id && id->is("kelplend");
}

void drop_helper_attrs(syn::List<syn::Attribute>& attrs) { attrs.erase_if(is_helper_attr); }

bool is_maybe_sized(const syn::TypeParamBound& b) {
  const auto* t = get_if<syn::TraitBound>(&b.v);
  return t && t->is_maybe_sized();
}

// Keeps every bound but `?Sized`, last written first.
void drop_maybe_sized(syn::TypeParam& p) {
  const syn::List<const syn::TypeParamBound*> taken = p.bounds.values();
  syn::Punctuated<syn::TypeParamBound> kept;
  for (std::size_t i = taken.size(); i-- > 0;)
    if (!is_maybe_sized(*taken[i])) kept.push(*taken[i], syn::Op::made("+"));
  p.bounds = std::move(kept);
}

tok::Ident replacement_name(const tok::Ident& name) {
  return tok::ident_new(name.text + "KLParamC", name.span);
}

}  // namespace

ImplGenerics impl_generics(const syn::Generics& generics) {
  ImplGenerics out;
  generics.params.for_each([&](const syn::GenericParam& gp) {
    if (const auto* t = get_if<syn::TypeParam>(&gp.v)) {
      syn::TypeParam p = *t;
      p.eq.reset();
      p.default_type = {};
      drop_helper_attrs(p.attrs);
      out.names.push_back(p.ident);
      out.params.push_back(syn::GenericParam{std::move(p)});
    } else if (const auto* c = get_if<syn::ConstParam>(&gp.v)) {
      syn::ConstParam p = *c;
      p.eq.reset();
      p.default_value = {};
      drop_helper_attrs(p.attrs);
      out.names.push_back(p.ident);
      out.params.push_back(syn::GenericParam{std::move(p)});
    } else {
      ++out.lifetime_count;
    }
  });
  return out;
}

BorrowParamMap borrow_param_map(const syn::Generics& generics, std::vector<syn::GenericParam>& params,
                                const MayBorrowSet& listed) {
  std::vector<BorrowParamMap::value_type> entries;
  std::size_t k = 0;  // position in `params`, which skips the lifetimes
  generics.params.for_each([&](const syn::GenericParam& gp) {
    if (holds_alternative<syn::LifetimeParam>(gp.v)) return;
    syn::GenericParam& entry = params[k++];
    const auto* source = get_if<syn::TypeParam>(&gp.v);
    if (!source) return;
    const bool may_borrow = has_attr(source->attrs, "may_borrow") || listed.contains(source->ident);
    if (!may_borrow) {
      entries.emplace_back(source->ident, std::nullopt);
      return;
    }
    drop_maybe_sized(get<syn::TypeParam>(entry.v));
    entries.emplace_back(source->ident, replacement_name(source->ident));
  });
  return BorrowParamMap(std::move(entries));
}

std::vector<tok::Ident> type_param_names(const std::vector<syn::GenericParam>& params) {
  std::vector<tok::Ident> out;
  for (const syn::GenericParam& gp : params)
    if (const auto* t = get_if<syn::TypeParam>(&gp.v)) out.push_back(t->ident);
  return out;
}

}  // namespace kl

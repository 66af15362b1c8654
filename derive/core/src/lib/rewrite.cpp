#include "lib/rewrite.hpp"

#include "syntax/parse_back.hpp"
#include "tokens/build.hpp"

namespace kl {

syn::Lifetime custom_lt(std::string_view text) {
  tok::LifetimeTokens lt = tok::make_lifetime(text, tok::Span::call_site());
  return syn::Lifetime{lt.apostrophe.span, std::move(lt.ident)};
}

syn::TypePath ReplaceLifetimeAndTy::fold_type_path(syn::TypePath p) {
  if (!p.qself) {
    if (const tok::Ident* id = p.path.single_ident()) {
      if (auto it = param_map.find(*id); it != param_map.end() && it->second) {
        tok::TokenStream s;
        s.push(*it->second);
        return syn::parse_back_type_path(s);
      }
    }
  }
  walk(p);
  return p;
}

syn::Type replace_lifetime(const syn::Type& ty, syn::Lifetime lt) {
  ReplaceLifetime r(std::move(lt));
  return r.fold_type(ty);
}

syn::Type replace_lifetime_and_type(const syn::Type& ty, syn::Lifetime lt, const BorrowParamMap& map) {
  ReplaceLifetimeAndTy r(map, std::move(lt));
  return r.fold_type(ty);
}

}  // namespace kl

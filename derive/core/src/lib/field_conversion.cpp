#include "lib/field_conversion.hpp"

#include <string>

#include "lib/attrs.hpp"
#include "lib/rewrite.hpp"
#include "syntax/parse_back.hpp"
#include "syntax/print.hpp"
#include "tokens/build.hpp"
#include "tokens/ident.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {

namespace {

// `kelplend::KelpLend<'kl, ARG>` after whatever `out` holds.
void emit_trait(tok::TokenStream& out, const syn::Type& arg) {
  tok::emit_ident(out, "kelplend");
  tok::emit_punct_pair(out, "::");
  tok::emit_ident(out, "KelpLend");
  tok::emit_punct(out, '<');
  tok::emit_lifetime(out, "'kl");
  tok::emit_punct(out, ',');
  syn::emit_node(out, arg);
}

}  // namespace

tok::TokenStream convert_field(const syn::Field& field, std::size_t index, const BorrowParamMap& params,
                               std::vector<syn::WherePredicate>& predicates) {
  const tok::Ident binding = tok::ident_new("__binding_" + std::to_string(index), tok::Span::call_site());
  tok::TokenStream out;

  if (has_attr(field.attrs, "clone")) {
    out.push(binding);
    tok::emit_punct(out, '.');
    tok::emit_ident(out, "clone");
    tok::emit_group(out, tok::Delimiter::Parenthesis, {});
    return out;
  }

  const syn::Type target = replace_lifetime(field.ty, custom_lt("'kl"));
  const syn::Type source = replace_lifetime_and_type(field.ty, custom_lt("'kl_inner"), params);
  const auto [type_param, lifetime] = check_type_for_parameters(field.ty, params);

  if (type_param) {
    // TARGET: kelplend::KelpLend<'kl, SOURCE or TARGET>
    tok::TokenStream pred;
    syn::emit_node(pred, target);
    tok::emit_punct(pred, ':');
    emit_trait(pred, lifetime ? source : target);
    tok::emit_punct(pred, '>');
    predicates.push_back(syn::parse_back_where_predicate(pred));
  }

  if (!type_param && !lifetime) {
    tok::emit_punct(out, '*');
    out.push(binding);
    return out;
  }

  // <TARGET as kelplend::KelpLend<'kl, SOURCE>>::kelp_lend(__binding_N)
  tok::emit_punct(out, '<');
  syn::emit_node(out, target);
  tok::emit_ident(out, "as");
  emit_trait(out, source);
  tok::emit_punct_pair(out, ">>");
  tok::emit_punct_pair(out, "::");
  tok::emit_ident(out, "kelp_lend");
  tok::TokenStream arg;
  arg.push(binding);
  tok::emit_group(out, tok::Delimiter::Parenthesis, std::move(arg));
  return out;
}

}  // namespace kl

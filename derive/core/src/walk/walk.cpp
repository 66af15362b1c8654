#include "walk/walk.hpp"

#include <string>

#include "syntax/print.hpp"
#include "tokens/build.hpp"
#include "tokens/error.hpp"
#include "tokens/ident.hpp"

namespace kl::walk {

namespace {

VariantEntry make_entry(std::optional<tok::Ident> enclosing, const tok::Ident& name,
                        const syn::Fields& fields) {
  VariantEntry entry{std::move(enclosing), name, fields.shape(), fields.list(), {}};
  entry.bindings.reserve(entry.fields.size());
  for (std::size_t k = 0; k < entry.fields.size(); ++k) {
    const syn::Field* field = entry.fields[k];
    const tok::Span at = tok::Span::located_at(tok::Span::call_site(), syn::span_of(*field));
    entry.bindings.push_back(FieldBinding{field, k, tok::ident_new("__binding_" + std::to_string(k), at)});
  }
  return entry;
}

// `Enum::` before a variant's name, nothing for a struct; then the name.
void emit_path(tok::TokenStream& out, const VariantEntry& v) {
  if (v.enclosing_name) {
    out.push(*v.enclosing_name);
    tok::emit_punct_pair(out, "::");
  }
  out.push(v.entry_name);
}

tok::Delimiter delimiter_of(syn::FieldShape shape) {
  return shape == syn::FieldShape::Named ? tok::Delimiter::Brace : tok::Delimiter::Parenthesis;
}

}  // namespace

syn::Result<ItemStructure> build_item_structure(const syn::DeriveItem& item) {
  ItemStructure out{&item, {}};
  if (const auto* s = get_if<syn::StructBody>(&item.body)) {
    out.variants.push_back(make_entry(std::nullopt, item.name, s->fields));
  } else if (const auto* e = get_if<syn::EnumBody>(&item.body)) {
    out.variants.reserve(e->variants.size());
    e->variants.for_each(
        [&](const syn::Variant& v) { out.variants.push_back(make_entry(item.name, v.name, v.fields)); });
  } else {
    return tok::error_at(item.kind_kw.span, "unexpected unsupported untagged union");
  }
  return out;
}

const std::vector<VariantEntry>& list_variants(const ItemStructure& s) { return s.variants; }

const std::vector<FieldBinding>& list_bindings(const VariantEntry& v) { return v.bindings; }

const syn::Field& binding_field(const FieldBinding& b) { return *b.field; }

tok::TokenStream variant_pattern(const VariantEntry& v) {
  tok::TokenStream out;
  emit_path(out, v);
  if (v.shape == syn::FieldShape::Unit) return out;
  tok::TokenStream inner;
  for (const FieldBinding& b : v.bindings) {
    if (v.shape == syn::FieldShape::Named) {
      inner.push(*b.field->name);
      tok::emit_punct(inner, ':');
    }
    tok::emit_ident(inner, "ref");
    inner.push(b.binding_name);
    tok::emit_punct(inner, ',');
  }
  tok::emit_group(out, delimiter_of(v.shape), std::move(inner));
  return out;
}

tok::TokenStream emit_match_arms(const ItemStructure& s, const BodyProducer& body) {
  tok::TokenStream out;
  for (const VariantEntry& v : list_variants(s)) {
    tok::TokenStream pattern = variant_pattern(v);
    tok::TokenStream arm_body = body(v);
    tok::emit_tokens(out, pattern);
    tok::emit_punct_pair(out, "=>");
    tok::emit_group(out, tok::Delimiter::Brace, std::move(arm_body));
  }
  return out;
}

tok::TokenStream construct_variant(const VariantEntry& v, const FieldProducer& field) {
  tok::TokenStream out;
  emit_path(out, v);
  if (v.shape == syn::FieldShape::Unit) return out;
  tok::TokenStream inner;
  for (std::size_t k = 0; k < v.fields.size(); ++k) {
    const syn::Field& f = *v.fields[k];
    if (v.shape == syn::FieldShape::Named) {
      inner.push(*f.name);
      tok::emit_punct(inner, ':');
    }
    tok::emit_tokens(inner, field(f, k));
    tok::emit_punct(inner, ',');
  }
  tok::emit_group(out, delimiter_of(v.shape), std::move(inner));
  return out;
}

}  // namespace kl::walk

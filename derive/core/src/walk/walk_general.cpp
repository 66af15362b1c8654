// The walk's general forms, which the derive does not use (tests and tools
// link them): the entries and bindings as lists, a pattern alone, arms of
// any body, constructors of any values.
#include <utility>
#include <vector>

#include "tokens/build.hpp"
#include "walk/walk.hpp"
#include "walk/walk_parts.hpp"

namespace kl::walk {

std::vector<VariantEntry> list_variants(const ItemStructure& s) {
  std::vector<VariantEntry> out;
  out.reserve(entry_count(s));
  for_each_entry(s, [&](const VariantEntry& v) { out.push_back(v); });
  return out;
}

std::vector<FieldBinding> list_bindings(const VariantEntry& v) {
  std::vector<FieldBinding> out;
  out.reserve(v.field_count);
  for_each_indexed(v, [&](syn::NodeId f, std::size_t k) { out.push_back({f, k, located_binding(*v.tree, f, k)}); });
  return out;
}

syn::NodeId binding_field(const FieldBinding& b) { return b.field; }

tok::TokenStream variant_pattern(const VariantEntry& v) {
  tok::TokenStream out;
  emit_pattern(out, v);
  return out;
}

tok::TokenStream emit_match_arms(const ItemStructure& s, BodyProducer body) {
  tok::TokenStream out;
  out.reserve(entry_count(s) * arm_trees);
  for_each_entry(s, [&](const VariantEntry& v) {
    // The pattern is made before the body producer runs.
    emit_pattern(out, v);
    emit_arm_body(out, body(v));
  });
  return out;
}

tok::TokenStream construct_variant(const VariantEntry& v, FieldProducer field) {
  tok::TokenStream out = open_constructor(v);
  if (v.shape == FieldShape::Unit) return out;
  tok::TokenStream list;
  // A guess of a few trees per value.
  list.reserve(punctuation_trees(v) + 4 * v.field_count);
  const auto emit = [&](tok::TokenStream& o, syn::NodeId f, std::size_t k) { tok::emit_tokens(o, field(f, k)); };
  for_each_indexed(v, [&](syn::NodeId f, std::size_t k) { emit_field_value(list, v, f, k, emit); });
  close_constructor(out, v, std::move(list));
  return out;
}

}  // namespace kl::walk

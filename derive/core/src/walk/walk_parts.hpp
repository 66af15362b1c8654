#pragma once
// The pieces of the walk that its general forms (walk_general.cpp, which
// only tests and tools link) share with the rebuilding arms the derive
// emits (walk.cpp).
#include <cstddef>

#include "syntax/tree.hpp"
#include "tokens/token.hpp"
#include "walk/walk.hpp"

namespace kl::walk {

// The fields of one entry, in declaration order.
template <class F>
void for_each_field(const syn::Tree& t, syn::NodeId list, F&& f) {
  if (list == syn::no_node) return;
  for (syn::NodeId c = t.first_child(list); c != t.end_of(list); c = t.next(c)) f(c);
}

// Calls `f(field, k)` for each field of the entry.
template <class F>
void for_each_indexed(const VariantEntry& v, F&& f) {
  std::size_t k = 0;
  for_each_field(*v.tree, v.fields, [&](syn::NodeId field) { f(field, k++); });
}

// Calls `f(entry)` for each entry of a struct or an enum.
void for_each_entry(const ItemStructure& s, FunctionRef<void(const VariantEntry&)> f);
std::size_t entry_count(const ItemStructure& s);

// The binding of field `k`: call-site name resolution, located at the
// field's first token.
tok::Ident located_binding(const syn::Tree& t, syn::NodeId field, std::size_t k);

// The trees of a constructor's punctuation: a name and a colon before each
// value, a comma after it.
std::size_t punctuation_trees(const VariantEntry& v);
// The trees of one field's value in a constructor: `name: VALUE,` or
// `VALUE,`.
void emit_field_value(tok::TokenStream& inner, const VariantEntry& v, syn::NodeId f, std::size_t k,
                      FieldEmitter field);

// A rebuilding arm's constructor list, the emitter of its values and their
// sizes.
struct RebuiltValues;
// The tokens of `variant_pattern`, appended to `out`. With `values`, the
// same pass over the fields appends each field's value to the list of the
// constructor that rebuilds the entry, reserved after the pattern's.
void emit_pattern(tok::TokenStream& out, const VariantEntry& v, const RebuiltValues* values = nullptr);

// A constructor expression: the entry's path, then (`close_constructor`)
// its list of values.
tok::TokenStream open_constructor(const VariantEntry& v);
void close_constructor(tok::TokenStream& c, const VariantEntry& v, tok::TokenStream list);

// `=> { body }`, after an arm's pattern.
void emit_arm_body(tok::TokenStream& out, tok::TokenStream body);

// Path (up to four trees), pattern group, `=>` and the body group.
inline constexpr std::size_t arm_trees = 8;

}  // namespace kl::walk

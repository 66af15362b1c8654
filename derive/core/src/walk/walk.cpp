#include "walk/walk.hpp"

#include <string>

#include "tokens/build.hpp"
#include "tokens/error.hpp"
#include "tokens/ident.hpp"
#include "walk/walk_parts.hpp"

namespace kl::walk {

namespace {

// The span of a type's first printed token; for a reference or a path,
// that of its first token within any invisible groups kept around it.
tok::Span first_span_of_type(const syn::Tree& t, syn::NodeId ty) {
  const syn::NodeId inner = t.first_child(ty);
  if (inner != t.end_of(ty)) {
    const syn::NodeKind k = t.kind(inner);
    if (k == syn::NodeKind::TypeReference || k == syn::NodeKind::TypePath)
      return syn::entry_span(t, syn::first_token(t, ty));
  }
  return syn::first_printed_span(t, ty);
}

// The span of a field's first token: its first attribute's `#`, else its
// visibility, its name, or its type's first token.
tok::Span first_span(const syn::Tree& t, syn::NodeId f) {
  const syn::NodeId ty = syn::field_type(t, f);
  const std::uint32_t first = syn::first_token(t, f);
  if (first < syn::first_token(t, ty)) return syn::entry_span(t, first);
  return first_span_of_type(t, ty);
}

std::size_t field_count(const syn::Tree& t, syn::NodeId list) {
  std::size_t n = 0;
  for_each_field(t, list, [&](syn::NodeId) { ++n; });
  return n;
}

FieldShape shape_of(const syn::Tree& t, syn::NodeId list) {
  if (list == syn::no_node) return FieldShape::Unit;
  return t.kind(list) == syn::NodeKind::FieldsNamed ? FieldShape::Named : FieldShape::Tuple;
}

VariantEntry make_entry(const syn::Tree& t, const tok::Ident* enclosing, const tok::Ident& name,
                        syn::NodeId fields) {
  const syn::NodeId list = syn::fields_list(t, fields);
  return VariantEntry{&t, enclosing, &name, shape_of(t, list), list, field_count(t, list)};
}

// `Enum::` before a variant's name, nothing for a struct; then the name.
void emit_path(tok::TokenStream& out, const VariantEntry& v) {
  if (v.enclosing_name) {
    out.push(*v.enclosing_name);
    tok::emit_punct_pair(out, "::");
  }
  out.push(*v.entry_name);
}

bool is_union(const DeriveItem& item) {
  return item.tree->kind(syn::item_body(*item.tree, item.node)) == syn::NodeKind::UnionBody;
}

tok::Error union_refused(const DeriveItem& item) {
  return tok::error_at(syn::item_kind_keyword(*item.tree, item.node).span, "unexpected unsupported untagged union");
}

// Calls `f(variant, fields)` with the Fields of a struct (the variant
// `no_node`) or of each variant of an enum; none for a union.
void for_each_fields(const syn::Tree& t, syn::NodeId item, FunctionRef<void(syn::NodeId, syn::NodeId)> f) {
  const syn::NodeId body = syn::item_body(t, item);
  if (t.kind(body) == syn::NodeKind::StructBody) return f(syn::no_node, syn::fields_of(t, body));
  if (t.kind(body) != syn::NodeKind::EnumBody) return;
  for (syn::NodeId v = t.first_child(body); v != t.end_of(body); v = t.next(v))
    if (t.kind(v) == syn::NodeKind::Variant) f(v, syn::fields_of(t, v));
}

// A named field's name, read once for its binding and its value; null in
// a tuple.
const tok::Ident* label_of(const VariantEntry& v, syn::NodeId f) {
  return v.shape == FieldShape::Named ? syn::field_name(*v.tree, f) : nullptr;
}

// `name:` before a named field's binding or value.
void emit_field_label(tok::TokenStream& out, const tok::Ident* label) {
  if (label == nullptr) return;
  out.push(*label);
  tok::emit_punct(out, ':');
}

// `name: VALUE,` or `VALUE,`.
void emit_labelled_value(tok::TokenStream& inner, const tok::Ident* label, syn::NodeId f, std::size_t k,
                         FieldEmitter field) {
  emit_field_label(inner, label);
  field(inner, f, k);
  tok::emit_punct(inner, ',');
}

tok::Delimiter delimiter_of(FieldShape shape) {
  return shape == FieldShape::Named ? tok::Delimiter::Brace : tok::Delimiter::Parenthesis;
}

}  // namespace

syn::Result<ItemStructure> build_item_structure(const DeriveItem& item) {
  if (is_union(item)) return union_refused(item);
  return ItemStructure{item};
}

syn::Status check_walkable(const DeriveItem& item) {
  if (is_union(item)) return union_refused(item);
  return syn::ok();
}

// Reads each entry's Fields alone: forming the entries (their names, shapes
// and counts) would cost the derive of a plain struct more than its fields.
bool any_field(const DeriveItem& item, FunctionRef<bool(syn::NodeId)> pred) {
  const syn::Tree& t = *item.tree;
  bool found = false;
  for_each_fields(t, item.node, [&](syn::NodeId, syn::NodeId fields) {
    for_each_field(t, syn::fields_list(t, fields), [&](syn::NodeId f) { found = found || pred(f); });
  });
  return found;
}

tok::Ident binding_ident(std::size_t index, tok::Span span) {
  constexpr std::string_view prefix = "__binding_";
  char text[prefix.size() + 20];
  prefix.copy(text, prefix.size());
  char* const digits = text + prefix.size();
  char* end = digits + 1;
  if (index < 10) {
    *digits = static_cast<char>('0' + index);
  } else {
    for (std::size_t rest = index / 10; rest != 0; rest /= 10) ++end;
    for (char* d = end; d != digits; index /= 10) *--d = static_cast<char>('0' + index % 10);
  }
  return tok::Ident{std::string_view(text, static_cast<std::size_t>(end - text)), false, span};
}

namespace {

// The trees of one field's binding: `name: ref __binding_k,` or
// `ref __binding_k,`.
constexpr std::size_t named_binding_trees = 5;
constexpr std::size_t unnamed_binding_trees = 3;
void emit_field_binding(tok::TokenStream& inner, const VariantEntry& v, const tok::Ident* label, syn::NodeId f,
                        std::size_t k) {
  emit_field_label(inner, label);
  tok::emit_word(inner, "ref");
  inner.push(located_binding(*v.tree, f, k));
  tok::emit_punct(inner, ',');
}

std::size_t binding_trees(const VariantEntry& v) {
  return v.field_count * (v.shape == FieldShape::Named ? named_binding_trees : unnamed_binding_trees);
}

// The fields sized before a constructor is reserved. An entry with more is
// reserved as if each further field took as many trees as the largest of
// these, up to `estimated_trees_limit`: sizing them all would read every
// field's type once more, by then out of the caches for a wide entry, before
// the values are emitted. A later field larger than that grows the list;
// the limit keeps a few large first fields from reserving far more than
// small further ones take.
constexpr std::size_t sized_fields = 16;
constexpr std::size_t estimated_trees_limit = 64;

// The trees a constructor's list is reserved for.
std::size_t constructor_trees(const VariantEntry& v, FieldSize size) {
  std::size_t trees = punctuation_trees(v);
  std::size_t largest = 0;
  for_each_indexed(v, [&](syn::NodeId f, std::size_t k) {
    if (k >= sized_fields) return;
    const std::size_t n = size(f, k);
    trees += n;
    if (n > largest) largest = n;
  });
  if (v.field_count > sized_fields) {
    if (largest > estimated_trees_limit) largest = estimated_trees_limit;
    trees += largest * (v.field_count - sized_fields);
  }
  return trees;
}

}  // namespace

// The pieces of walk_parts.hpp.

// Calls `f(entry)` for each entry of a struct or an enum.
void for_each_entry(const ItemStructure& s, FunctionRef<void(const VariantEntry&)> f) {
  const syn::Tree& t = *s.item.tree;
  const tok::Ident& name = syn::item_name(t, s.item.node);
  for_each_fields(t, s.item.node, [&](syn::NodeId v, syn::NodeId fields) {
    const tok::Ident* enclosing = v == syn::no_node ? nullptr : &name;
    f(make_entry(t, enclosing, enclosing ? syn::variant_name(t, v) : name, fields));
  });
}

std::size_t entry_count(const ItemStructure& s) {
  const syn::Tree& t = *s.item.tree;
  if (t.kind(syn::item_body(t, s.item.node)) != syn::NodeKind::EnumBody) return 1;
  std::size_t n = 0;
  for_each_fields(t, s.item.node, [&](syn::NodeId, syn::NodeId) { ++n; });
  return n;
}

// The binding of field `k`: call-site name resolution, located at the
// field's first token.
tok::Ident located_binding(const syn::Tree& t, syn::NodeId field, std::size_t k) {
  return binding_ident(k, tok::Span::located_at(tok::Span::call_site(), first_span(t, field)));
}

// A name and a colon before each value, a comma after it.
std::size_t punctuation_trees(const VariantEntry& v) {
  return v.field_count * (v.shape == FieldShape::Named ? 3 : 1);
}

// The trees of one field's value in a constructor: `name: VALUE,` or
// `VALUE,`.
void emit_field_value(tok::TokenStream& inner, const VariantEntry& v, syn::NodeId f, std::size_t k,
                      FieldEmitter field) {
  emit_labelled_value(inner, label_of(v, f), f, k, field);
}

// A rebuilding arm's constructor list, the emitter of its values and their
// sizes.
struct RebuiltValues {
  tok::TokenStream& list;
  FieldEmitter field;
  FieldSize size;
};

// The tokens of `variant_pattern`, appended to `out`. With `values`, the
// same pass over the fields appends each field's value to the list of the
// constructor that rebuilds the entry, reserved after the pattern's.
void emit_pattern(tok::TokenStream& out, const VariantEntry& v, const RebuiltValues* values) {
  emit_path(out, v);
  if (v.shape == FieldShape::Unit) return;
  tok::TokenStream inner;
  inner.reserve(binding_trees(v));
  if (values) values->list.reserve(constructor_trees(v, values->size));
  for_each_indexed(v, [&](syn::NodeId f, std::size_t k) {
    const tok::Ident* label = label_of(v, f);
    emit_field_binding(inner, v, label, f, k);
    if (values) emit_labelled_value(values->list, label, f, k, values->field);
  });
  tok::emit_group(out, delimiter_of(v.shape), std::move(inner));
}

// A constructor expression: the entry's path, then (`close_constructor`)
// its list of values.
tok::TokenStream open_constructor(const VariantEntry& v) {
  tok::TokenStream out;
  out.reserve(5);  // `Enum::Variant` and a group
  emit_path(out, v);
  return out;
}
void close_constructor(tok::TokenStream& c, const VariantEntry& v, tok::TokenStream list) {
  if (v.shape != FieldShape::Unit) tok::emit_group(c, delimiter_of(v.shape), std::move(list));
}

// `=> { body }`, after an arm's pattern.
void emit_arm_body(tok::TokenStream& out, tok::TokenStream body) {
  tok::emit_punct_pair(out, "=>");
  tok::emit_group(out, tok::Delimiter::Brace, std::move(body));
}

tok::TokenStream emit_rebuilding_arms(const ItemStructure& s, FieldEmitter field, FieldSize size) {
  tok::TokenStream out;
  out.reserve(entry_count(s) * arm_trees);
  for_each_entry(s, [&](const VariantEntry& v) {
    tok::TokenStream body = open_constructor(v);
    tok::TokenStream list;
    const RebuiltValues values{list, field, size};
    emit_pattern(out, v, &values);
    close_constructor(body, v, std::move(list));
    emit_arm_body(out, std::move(body));
  });
  return out;
}

}  // namespace kl::walk

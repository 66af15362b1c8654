#include "walk/walk.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "syntax/print.hpp"
#include "tokens/build.hpp"
#include "tokens/error.hpp"
#include "tokens/ident.hpp"

namespace kl::walk {

namespace {

// The span of a type's first printed token; the common forms without
// printing the type.
tok::Span first_span(const syn::Type& ty) {
  if (const auto* r = get_if<syn::TypeReference>(&ty.v)) return r->amp.span();
  if (const auto* p = get_if<syn::TypePath>(&ty.v)) {
    if (p->qself) return p->qself->lt.span();
    if (p->path.leading_colon) return p->path.leading_colon->span();
    const auto& segs = p->path.segments;
    if (!segs.pairs.empty()) return segs.pairs.front().value.ident.span;
    if (segs.last) return segs.last->ident.span;
  }
  return syn::span_of(ty);
}

// The span of a field's first token: its first attribute's `#`, else its
// visibility, its name, or its type's first token.
tok::Span first_span(const syn::Field& f) {
  if (!f.attrs.empty()) return f.attrs.front().pound.span();
  if (const auto* pub = get_if<tok::Ident>(&f.vis.v)) return pub->span;
  if (const auto* restricted = get_if<syn::VisRestricted>(&f.vis.v)) return restricted->pub_kw.span;
  if (f.name) return f.name->span;
  return first_span(f.ty);
}

// The fields of one entry, in declaration order.
template <class F>
void for_each_field(const syn::Fields& fields, F&& f) {
  if (const auto* named = get_if<syn::FieldsNamed>(&fields.v))
    named->fields.for_each(f);
  else if (const auto* unnamed = get_if<syn::FieldsUnnamed>(&fields.v))
    unnamed->fields.for_each(f);
}

std::size_t field_count(const syn::Fields& fields) {
  if (const auto* named = get_if<syn::FieldsNamed>(&fields.v)) return named->fields.size();
  if (const auto* unnamed = get_if<syn::FieldsUnnamed>(&fields.v)) return unnamed->fields.size();
  return 0;
}

VariantEntry make_entry(const tok::Ident* enclosing, const tok::Ident& name, const syn::Fields& fields) {
  return VariantEntry{enclosing, &name, fields.shape(), &fields, field_count(fields)};
}

// Calls `f(entry)` for each entry of a struct or an enum.
template <class F>
void for_each_entry(const ItemStructure& s, F&& f) {
  const syn::DeriveItem& item = *s.item;
  if (const auto* st = get_if<syn::StructBody>(&item.body))
    f(make_entry(nullptr, item.name, st->fields));
  else if (const auto* e = get_if<syn::EnumBody>(&item.body))
    e->variants.for_each([&](const syn::Variant& v) { f(make_entry(&item.name, v.name, v.fields)); });
}

std::size_t entry_count(const ItemStructure& s) {
  if (const auto* e = get_if<syn::EnumBody>(&s.item->body)) return e->variants.size();
  return 1;
}

// The binding of field `k`: call-site name resolution, located at the
// field's first token.
tok::Ident located_binding(const syn::Field& field, std::size_t k) {
  return binding_ident(k, tok::Span::located_at(tok::Span::call_site(), first_span(field)));
}

// Calls `f(field, k)` for each field of the entry.
template <class F>
void for_each_indexed(const VariantEntry& v, F&& f) {
  std::size_t k = 0;
  for_each_field(*v.fields, [&](const syn::Field& field) { f(field, k++); });
}

// `Enum::` before a variant's name, nothing for a struct; then the name.
void emit_path(tok::TokenStream& out, const VariantEntry& v) {
  if (v.enclosing_name) {
    out.push(*v.enclosing_name);
    tok::emit_punct_pair(out, "::");
  }
  out.push(*v.entry_name);
}

tok::Error union_refused(const syn::DeriveItem& item) {
  return tok::error_at(item.kind_kw.span, "unexpected unsupported untagged union");
}

tok::Delimiter delimiter_of(syn::FieldShape shape) {
  return shape == syn::FieldShape::Named ? tok::Delimiter::Brace : tok::Delimiter::Parenthesis;
}

}  // namespace

syn::Result<ItemStructure> build_item_structure(const syn::DeriveItem& item) {
  if (holds_alternative<syn::UnionBody>(item.body)) return union_refused(item);
  return ItemStructure{&item};
}

syn::Status check_walkable(const syn::DeriveItem& item) {
  if (holds_alternative<syn::UnionBody>(item.body)) return union_refused(item);
  return syn::ok();
}

bool any_field(const syn::DeriveItem& item, FunctionRef<bool(const syn::Field&)> pred) {
  bool found = false;
  const auto test = [&](const syn::Field& f) { found = found || pred(f); };
  if (const auto* s = get_if<syn::StructBody>(&item.body))
    for_each_field(s->fields, test);
  else if (const auto* e = get_if<syn::EnumBody>(&item.body))
    e->variants.for_each([&](const syn::Variant& v) { for_each_field(v.fields, test); });
  return found;
}

tok::Ident binding_ident(std::size_t index, tok::Span span) {
  constexpr std::string_view prefix = "__binding_";
  char text[prefix.size() + 20];
  std::copy(prefix.begin(), prefix.end(), text);
  char* const digits = text + prefix.size();
  char* end;
  if (index < 10) {
    *digits = static_cast<char>('0' + index);
    end = digits + 1;
  } else {
    end = std::to_chars(digits, std::end(text), index).ptr;
  }
  return tok::Ident{std::string_view(text, static_cast<std::size_t>(end - text)), false, span};
}

std::vector<VariantEntry> list_variants(const ItemStructure& s) {
  std::vector<VariantEntry> out;
  out.reserve(entry_count(s));
  for_each_entry(s, [&](const VariantEntry& v) { out.push_back(v); });
  return out;
}

std::vector<FieldBinding> list_bindings(const VariantEntry& v) {
  std::vector<FieldBinding> out;
  out.reserve(v.field_count);
  for_each_indexed(v, [&](const syn::Field& f, std::size_t k) { out.push_back({&f, k, located_binding(f, k)}); });
  return out;
}

const syn::Field& binding_field(const FieldBinding& b) { return *b.field; }

namespace {

// The trees of one field's binding: `name: ref __binding_k,` or
// `ref __binding_k,`.
constexpr std::size_t named_binding_trees = 5;
constexpr std::size_t unnamed_binding_trees = 3;
void emit_field_binding(tok::TokenStream& inner, syn::FieldShape shape, const syn::Field& f, std::size_t k) {
  if (shape == syn::FieldShape::Named) {
    inner.push(*f.name);
    tok::emit_punct(inner, ':');
  }
  tok::emit_word(inner, "ref");
  inner.push(located_binding(f, k));
  tok::emit_punct(inner, ',');
}

std::size_t binding_trees(const VariantEntry& v) {
  return v.field_count * (v.shape == syn::FieldShape::Named ? named_binding_trees : unnamed_binding_trees);
}

// The trees of one field's value in a constructor: `name: VALUE,` or
// `VALUE,`.
void emit_field_value(tok::TokenStream& inner, syn::FieldShape shape, const syn::Field& f, std::size_t k,
                      FieldEmitter field) {
  if (shape == syn::FieldShape::Named) {
    inner.push(*f.name);
    tok::emit_punct(inner, ':');
  }
  field(inner, f, k);
  tok::emit_punct(inner, ',');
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

// A name and a colon before each value, a comma after it.
std::size_t punctuation_trees(const VariantEntry& v) {
  return v.field_count * (v.shape == syn::FieldShape::Named ? 3 : 1);
}

// The trees a constructor's list is reserved for.
std::size_t constructor_trees(const VariantEntry& v, FieldSize size) {
  std::size_t trees = punctuation_trees(v);
  std::size_t largest = 0;
  for_each_indexed(v, [&](const syn::Field& f, std::size_t k) {
    if (k >= sized_fields) return;
    const std::size_t n = size(f, k);
    trees += n;
    largest = std::max(largest, n);
  });
  if (v.field_count > sized_fields)
    trees += std::min(largest, estimated_trees_limit) * (v.field_count - sized_fields);
  return trees;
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
void emit_pattern(tok::TokenStream& out, const VariantEntry& v, const RebuiltValues* values = nullptr) {
  emit_path(out, v);
  if (v.shape == syn::FieldShape::Unit) return;
  tok::TokenStream inner;
  inner.reserve(binding_trees(v));
  if (values) values->list.reserve(constructor_trees(v, values->size));
  for_each_indexed(v, [&](const syn::Field& f, std::size_t k) {
    emit_field_binding(inner, v.shape, f, k);
    if (values) emit_field_value(values->list, v.shape, f, k, values->field);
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
  if (v.shape != syn::FieldShape::Unit) tok::emit_group(c, delimiter_of(v.shape), std::move(list));
}

// `=> { body }`, after an arm's pattern.
void emit_arm_body(tok::TokenStream& out, tok::TokenStream body) {
  tok::emit_punct_pair(out, "=>");
  tok::emit_group(out, tok::Delimiter::Brace, std::move(body));
}

// Path (up to four trees), pattern group, `=>` and the body group.
constexpr std::size_t arm_trees = 8;

}  // namespace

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

tok::TokenStream construct_variant(const VariantEntry& v, FieldProducer field) {
  tok::TokenStream out = open_constructor(v);
  if (v.shape == syn::FieldShape::Unit) return out;
  tok::TokenStream list;
  // A guess of a few trees per value.
  list.reserve(punctuation_trees(v) + 4 * v.field_count);
  const auto emit = [&](tok::TokenStream& o, const syn::Field& f, std::size_t k) { tok::emit_tokens(o, field(f, k)); };
  for_each_indexed(v, [&](const syn::Field& f, std::size_t k) { emit_field_value(list, v.shape, f, k, emit); });
  close_constructor(out, v, std::move(list));
  return out;
}

}  // namespace kl::walk

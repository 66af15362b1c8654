#pragma once
// Reading the parts of a tree's nodes: thin views over the records and the
// entries they cover, for the passes that read the derive input, its types
// and paths.
#include <cstdint>

#include "tokens/token.hpp"

#include "syntax/tree.hpp"

namespace kl::syn {

// The entry of the node's first token, invisible group boundaries passed
// over; the node's end when it holds none.
inline std::uint32_t first_token(const Tree& t, NodeId n) {
  std::uint32_t p = t[n].first;
  while (p < t[n].end && t.entry(p).is_none_boundary()) ++p;
  return p;
}

// The node's first token when it is an identifier, or null.
inline const tok::Ident* first_ident(const Tree& t, NodeId n) {
  const std::uint32_t p = first_token(t, n);
  if (p == t[n].end || t.entry(p).kind != Entry::Kind::Ident) return nullptr;
  return std::get_if<tok::Ident>(t.entry(p).tree);
}

// The name of a Lifetime node, without the apostrophe.
inline const tok::Ident& lifetime_name(const Tree& t, NodeId lifetime) {
  std::uint32_t p = first_token(t, lifetime) + 1;
  while (t.entry(p).is_none_boundary()) ++p;
  return *std::get_if<tok::Ident>(t.entry(p).tree);
}

// The identifier of a Path that is one segment without arguments and
// without a leading `::`, or null.
inline const tok::Ident* single_ident(const Tree& t, NodeId path) {
  if (t[path].size != 2) return nullptr;  // one segment, and it has no arguments
  return first_ident(t, path);            // null after a leading `::`
}

// The identifier of a TypePath without qualified self whose path is a
// `single_ident`, or null.
inline const tok::Ident* type_path_ident(const Tree& t, NodeId type_path) {
  const NodeId path = t.first_child(type_path);
  if (t.kind(path) != NodeKind::Path || t[type_path].size != 3) return nullptr;
  return single_ident(t, path);
}

// Whether `n` is a Type holding a TypePath of one segment without
// arguments and nothing else: four records, no Lifetime among them. It may
// have a leading `::` or sit in an invisible group.
inline bool is_plain_path_type(const Tree& t, NodeId n) {
  return t.kind(n) == NodeKind::Type && t[n].size == 4 && t.kind(n + 1) == NodeKind::TypePath;
}

// The token at `pos` as printing gives it: a one-character punctuation
// token Alone unless a mark makes it Joint.
inline void emit_entry(tok::TokenStream& out, const Tree& t, std::uint32_t pos) {
  const Entry& e = t.entry(pos);
  if (e.kind == Entry::Kind::Ident) {
    out.push(*std::get_if<tok::Ident>(e.tree));
    return;
  }
  if (e.kind != Entry::Kind::Punct) {
    out.push(*e.tree);
    return;
  }
  const auto spacing = (t.marks(pos) & mark::joint) != 0 ? tok::Spacing::Joint : tok::Spacing::Alone;
  out.push(tok::Punct{e.ch, spacing, tok::Span::from_code(e.partner)});
}

// The span of the token or group at `pos`.
inline tok::Span entry_span(const Tree& t, std::uint32_t pos) {
  const Entry& e = t.entry(pos);
  if (e.kind == Entry::Kind::Punct) return tok::Span::from_code(e.partner);
  return tok::span_of_tree(*e.tree);
}

// The span of the first tree the node prints (a group's whole span), or
// the call-site span when it prints nothing.
inline tok::Span first_printed_span(const Tree& t, NodeId n) {
  for (std::uint32_t p = t[n].first; p < t[n].end; ++p) {
    const Entry::Kind k = t.entry(p).kind;
    if (k == Entry::Kind::NoneOpen && (t.marks(p) & mark::kept) == 0) continue;
    if (k == Entry::Kind::NoneClose || k == Entry::Kind::Close || k == Entry::Kind::End) continue;
    return entry_span(t, p);
  }
  return tok::Span::call_site();
}

// The `k`-th identifier (from 0) among the entries from `pos` on, before
// `end`, invisible group boundaries passed over; its entry, or `end`.
inline std::uint32_t nth_ident_from(const Tree& t, std::uint32_t pos, std::uint32_t end, unsigned k) {
  for (; pos < end; ++pos) {
    const Entry& e = t.entry(pos);
    if (e.is_none_boundary()) continue;
    if (e.kind != Entry::Kind::Ident) return end;
    if (k-- == 0) return pos;
  }
  return end;
}

inline const tok::Ident& ident_at(const Tree& t, std::uint32_t pos) {
  return *std::get_if<tok::Ident>(t.entry(pos).tree);
}

// Where the node's own tokens start after its attributes (and its
// visibility, when it has one): the end of the last of those children.
inline std::uint32_t after_attrs_and_vis(const Tree& t, NodeId n) {
  std::uint32_t p = t[n].first;
  for (NodeId c = t.first_child(n); c != t.end_of(n); c = t.next(c)) {
    const NodeKind k = t.kind(c);
    if (k != NodeKind::Attribute && k != NodeKind::Visibility) break;
    p = t[c].end;
  }
  return p;
}

// The group an Attribute keeps whole (`#[path(tokens)]`), or null.
inline const tok::Group* attr_list(const Tree& t, NodeId attr) {
  for (std::uint32_t p = t[attr].first; p < t[attr].end; ++p)
    if (t.entry(p).kind == Entry::Kind::Open && (t.marks(p) & mark::verbatim) != 0)
      return std::get_if<tok::Group>(t.entry(p).tree);
  return nullptr;
}

// The Path of an Attribute.
inline NodeId attr_path(const Tree& t, NodeId attr) { return t.child(attr, NodeKind::Path); }

// The derive input's parts. A DeriveItem holds its attributes, its
// visibility, its Generics and its body (StructBody, EnumBody or
// UnionBody); the kind keyword and the name are its own tokens.
inline const tok::Ident& item_kind_keyword(const Tree& t, NodeId item) {
  return ident_at(t, nth_ident_from(t, after_attrs_and_vis(t, item), t[item].end, 0));
}
inline const tok::Ident& item_name(const Tree& t, NodeId item) {
  return ident_at(t, nth_ident_from(t, after_attrs_and_vis(t, item), t[item].end, 1));
}
inline NodeId item_generics(const Tree& t, NodeId item) { return t.child(item, NodeKind::Generics); }
inline NodeId item_body(const Tree& t, NodeId item) { return t.next(item_generics(t, item)); }

// A Fields node's FieldsNamed or FieldsUnnamed, or `no_node` for a unit
// body; a UnionBody's FieldsNamed.
inline NodeId fields_list(const Tree& t, NodeId fields) {
  return t[fields].size > 1 ? t.first_child(fields) : no_node;
}
// The Fields of a StructBody or a Variant.
inline NodeId fields_of(const Tree& t, NodeId holder) { return t.child(holder, NodeKind::Fields); }

// A Variant's name: its first own token after its attributes and
// visibility.
inline const tok::Ident& variant_name(const Tree& t, NodeId variant) {
  return ident_at(t, nth_ident_from(t, after_attrs_and_vis(t, variant), t[variant].end, 0));
}

// A Field's Type, its last child.
inline NodeId field_type(const Tree& t, NodeId field) { return t.child(field, NodeKind::Type); }
// A named Field's name, or null for an unnamed one.
inline const tok::Ident* field_name(const Tree& t, NodeId field) {
  const std::uint32_t ty = t[field_type(t, field)].first;
  const std::uint32_t p = nth_ident_from(t, after_attrs_and_vis(t, field), ty, 0);
  return p == ty ? nullptr : &ident_at(t, p);
}

// A GenericParam's parameter: a LifetimeParam, TypeParam or ConstParam.
inline NodeId param_of(const Tree& t, NodeId generic_param) { return t.first_child(generic_param); }
// A TypeParam's or ConstParam's name.
inline std::uint32_t param_name_pos(const Tree& t, NodeId param) {
  const unsigned k = t.kind(param) == NodeKind::ConstParam ? 1 : 0;  // after `const`
  return nth_ident_from(t, after_attrs_and_vis(t, param), t[param].end, k);
}
inline const tok::Ident& param_name(const Tree& t, NodeId param) { return ident_at(t, param_name_pos(t, param)); }

// Whether a TypeParamBound is `?Sized`: a trait bound with the `?`
// modifier alone and the path `Sized`.
inline bool is_maybe_sized(const Tree& t, NodeId bound) {
  const NodeId trait = t.first_child(bound);
  if (trait == t.end_of(bound) || t.kind(trait) != NodeKind::TraitBound) return false;
  const NodeId modifier = t.child(trait, NodeKind::BoundModifier);
  const NodeId path = t.child(trait, NodeKind::Path);
  if (modifier == no_node || path == no_node) return false;
  bool question = false;
  for (std::uint32_t p = t[modifier].first; p < t[modifier].end; ++p) {
    const Entry& e = t.entry(p);
    if (e.kind == Entry::Kind::Ident) return false;  // `const`, `async`, `~const`
    if (e.kind == Entry::Kind::Punct && e.ch == '?') question = true;
  }
  const tok::Ident* id = single_ident(t, path);
  return question && id && id->is("Sized");
}

}  // namespace kl::syn

namespace kl {

// The derive input as the derive reads it: a DeriveItem record and its
// tree, which must outlive it.
struct DeriveItem {
  const syn::Tree* tree;
  syn::NodeId node;
};

}  // namespace kl

#pragma once
// Reading the parts of a tree's nodes: thin views over the records and the
// entries they cover, for the passes that read the derive input, its types
// and paths. The one-line views are inline; those with a loop are in
// tree_view.cpp, made once rather than at every call.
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
tok::Span entry_span(const Tree& t, std::uint32_t pos);

// The span of the first tree the node prints (a group's whole span), or
// the call-site span when it prints nothing.
tok::Span first_printed_span(const Tree& t, NodeId n);

// The `k`-th identifier (from 0) among the entries from `pos` on, before
// `end`, invisible group boundaries passed over; its entry, or `end`.
std::uint32_t nth_ident_from(const Tree& t, std::uint32_t pos, std::uint32_t end, unsigned k);

inline const tok::Ident& ident_at(const Tree& t, std::uint32_t pos) {
  return *std::get_if<tok::Ident>(t.entry(pos).tree);
}

// Where the node's own tokens start after its attributes (and its
// visibility, when it has one): the end of the last of those children.
std::uint32_t after_attrs_and_vis(const Tree& t, NodeId n);

// The group an Attribute keeps whole (`#[path(tokens)]`), or null.
const tok::Group* attr_list(const Tree& t, NodeId attr);

// The Path of an Attribute.
inline NodeId attr_path(const Tree& t, NodeId attr) { return t.child(attr, NodeKind::Path); }

// The derive input's parts. A DeriveItem holds its attributes, its
// visibility, its Generics and its body (StructBody, EnumBody or
// UnionBody); the kind keyword and the name are its own tokens.
const tok::Ident& item_kind_keyword(const Tree& t, NodeId item);
const tok::Ident& item_name(const Tree& t, NodeId item);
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
const tok::Ident& variant_name(const Tree& t, NodeId variant);

// A Field's Type, its last child.
inline NodeId field_type(const Tree& t, NodeId field) { return t.child(field, NodeKind::Type); }
// A named Field's name, or null for an unnamed one.
const tok::Ident* field_name(const Tree& t, NodeId field);

// A GenericParam's parameter: a LifetimeParam, TypeParam or ConstParam.
inline NodeId param_of(const Tree& t, NodeId generic_param) { return t.first_child(generic_param); }
// A TypeParam's or ConstParam's name.
std::uint32_t param_name_pos(const Tree& t, NodeId param);
const tok::Ident& param_name(const Tree& t, NodeId param);

// Whether a TypeParamBound is `?Sized`: a trait bound with the `?`
// modifier alone and the path `Sized`.
bool is_maybe_sized(const Tree& t, NodeId bound);

}  // namespace kl::syn

namespace kl {

// The derive input as the derive reads it: a DeriveItem record and its
// tree, which must outlive it.
struct DeriveItem {
  const syn::Tree* tree;
  syn::NodeId node;
};

}  // namespace kl

#pragma once
// Reading the parts of a tree's nodes: thin views over the records and the
// entries they cover, for the passes that read types and paths.
#include <cstdint>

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

// A PathSegment's argument list (AngleBracketedArgs or ParenthesizedArgs),
// or `no_node`.
inline NodeId segment_args(const Tree& t, NodeId segment) {
  return t[segment].size > 1 ? t.first_child(segment) : no_node;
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

// The name of a Type that is a `type_path_ident` (`T`, `u8`, the commonest
// field types), or null.
inline const tok::Ident* plain_type_ident(const Tree& t, NodeId type) {
  return is_plain_path_type(t, type) ? type_path_ident(t, type + 1) : nullptr;
}

}  // namespace kl::syn

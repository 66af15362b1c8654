#pragma once
// The type scanner over a type node of the flat tree: does a field type
// mention one of the item's type parameters, and does it mention a lifetime
// (or a may-borrow parameter, which may hide one)?
#include <cstddef>
#include <utility>

#include "syntax/tree.hpp"
#include "syntax/tree_view.hpp"
#include "visitor/borrow_param_map.hpp"

namespace kl {

// A read-only walk over one node: one loop over the records of its subtree,
// with a rule for Lifetime records and one for TypePath records, types
// inside expressions included (an item statement has no records but its
// attributes: its tokens are kept as written). The flags only ever go from
// false to true.
class TypeVisitor {
 public:
  explicit TypeVisitor(const BorrowParamMap& map) : param_map(map) {}

  void visit(const syn::Tree& t, syn::NodeId n);

  // `'static` is not counted.
  void note_lifetime(const syn::Tree& t, syn::NodeId lifetime) {
    if (!syn::lifetime_name(t, lifetime).is("static")) saw_lifetime = true;
  }
  // A type parameter counts only as a whole path: `T`, not `T::Assoc`. A
  // path after a qualified self starts with `::`, so it is never one.
  void note_type_path(const syn::Tree& t, syn::NodeId type_path) {
    const tok::Ident* id = syn::type_path_ident(t, type_path);
    if (id == nullptr) return;
    auto it = param_map.find(*id);
    if (it == param_map.end()) return;
    saw_type_param = true;
    if (it->second) saw_lifetime = true;
  }

  const BorrowParamMap& param_map;
  bool saw_type_param = false;
  bool saw_lifetime = false;
};

// What the scan finds in a field type.
struct TypeFacts {
  bool type_param;  // mentions a type parameter
  bool lifetime;    // mentions a lifetime other than `'static`, or a may-borrow parameter
  // How many trees the type prints at its top level (a group counts as
  // one), as its restated forms do too: a size for reserving.
  std::size_t restated_trees;
};
TypeFacts scan_field_type(const syn::Tree& t, syn::NodeId ty, const BorrowParamMap& map);

// (mentions a type parameter, mentions a lifetime other than `'static` or a
// may-borrow type parameter): `TypeVisitor`'s flags after a walk of the
// whole type.
std::pair<bool, bool> check_type_for_parameters(const syn::Tree& t, syn::NodeId ty, const BorrowParamMap& map);

}  // namespace kl

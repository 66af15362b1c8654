#pragma once
// The type scanner: does a field type mention one of the item's type
// parameters, and does it mention a lifetime (or a may-borrow parameter,
// which may hide one)?
#include <cstddef>
#include <utility>

#include "syntax/ty.hpp"
#include "syntax/visit.hpp"
#include "visitor/borrow_param_map.hpp"

namespace kl {

// A read-only walk over one type. Only the lifetime and type-path hooks are
// replaced; everything else, types inside expressions included, is reached
// by the default walk. The flags only ever go from false to true. The scan
// below walks the common forms itself with the same two rules (`note_*`) and
// hands the rarer forms to this walk.
class TypeVisitor : public syn::Visit {
 public:
  explicit TypeVisitor(const BorrowParamMap& map) : param_map(map) {}

  void visit_lifetime(const syn::Lifetime& lt) override {
    note_lifetime(lt);
    walk(lt);
  }

  void visit_type_path(const syn::TypePath& p) override {
    note_type_path(p);
    walk(p);
  }

  void note_lifetime(const syn::Lifetime& lt) {
    if (!lt.ident.is("static")) saw_lifetime = true;
  }
  // A type parameter counts only as a whole path: `T`, not `T::Assoc`.
  void note_type_path(const syn::TypePath& p) {
    if (const tok::Ident* id = param_map.empty() ? nullptr : p.path.single_ident()) note_path_name(*id);
  }
  // A type path that is exactly `id`.
  void note_path_name(const tok::Ident& id) {
    auto it = param_map.find(id);
    if (it == param_map.end()) return;
    saw_type_param = true;
    if (it->second) saw_lifetime = true;
  }

  const BorrowParamMap& param_map;
  bool saw_type_param = false;
  bool saw_lifetime = false;
};

// The name of a type that is a path of one segment without arguments, no
// qualified self and no leading `::` (`T`, `u8`, the commonest field types);
// null for any other type.
inline const tok::Ident* plain_type_ident(const syn::Type& ty) {
  const auto* p = get_if<syn::TypePath>(&ty.v);
  if (!p || p->qself || p->path.leading_colon) return nullptr;
  const auto& segments = p->path.segments;
  if (!segments.pairs.empty() || !segments.last || segments.last->has_args()) return nullptr;
  return &segments.last->ident;
}

// What the scan finds in a field type.
struct TypeFacts {
  bool type_param;  // mentions a type parameter
  bool lifetime;    // mentions a lifetime other than `'static`, or a may-borrow parameter
  // How many trees the type prints at its top level (a group counts as one),
  // as its restated forms do too: a size for reserving, exact unless the
  // type holds an expression (array lengths, const arguments).
  std::size_t restated_trees;
};
TypeFacts scan_field_type(const syn::Type& ty, const BorrowParamMap& map);

// (mentions a type parameter, mentions a lifetime other than `'static` or a
// may-borrow type parameter): `TypeVisitor`'s flags after a walk of the
// whole type, found by the scan.
std::pair<bool, bool> check_type_for_parameters(const syn::Type& ty, const BorrowParamMap& map);

}  // namespace kl

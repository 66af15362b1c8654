#pragma once
// The type scanner: does a field type mention one of the item's type
// parameters, and does it mention a lifetime (or a may-borrow parameter,
// which may hide one)?
#include <utility>

#include "lib/borrow_param_map.hpp"
#include "syntax/ty.hpp"
#include "syntax/visit.hpp"

namespace kl {

// A read-only walk over one type. Only the lifetime and type-path hooks are
// replaced; everything else, types inside expressions included, is reached
// by the default walk. The flags only ever go from false to true.
class TypeVisitor : public syn::Visit {
 public:
  explicit TypeVisitor(const BorrowParamMap& map) : param_map(map) {}

  void visit_lifetime(const syn::Lifetime& lt) override {
    if (!lt.ident.is("static")) saw_lifetime = true;
    walk(lt);
  }

  // A type parameter counts only as a whole path: `T`, not `T::Assoc`.
  void visit_type_path(const syn::TypePath& p) override {
    if (const tok::Ident* id = param_map.empty() ? nullptr : p.path.single_ident()) {
      if (auto it = param_map.find(*id); it != param_map.end()) {
        saw_type_param = true;
        if (it->second) saw_lifetime = true;
      }
    }
    walk(p);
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

// (mentions a type parameter, mentions a lifetime other than `'static` or a
// may-borrow type parameter)
std::pair<bool, bool> check_type_for_parameters(const syn::Type& ty, const BorrowParamMap& map);

}  // namespace kl

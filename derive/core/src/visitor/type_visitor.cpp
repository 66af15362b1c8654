#include "visitor/type_visitor.hpp"

namespace kl {

std::pair<bool, bool> check_type_for_parameters(const syn::Type& ty, const BorrowParamMap& map) {
  // What the walk would find in a plain type: only the parameter test.
  if (const tok::Ident* id = plain_type_ident(ty)) {
    if (map.empty()) return {false, false};
    auto it = map.find(*id);
    if (it == map.end()) return {false, false};
    return {true, it->second.has_value()};
  }
  TypeVisitor v(map);
  v.visit_type(ty);
  return {v.saw_type_param, v.saw_lifetime};
}

}  // namespace kl

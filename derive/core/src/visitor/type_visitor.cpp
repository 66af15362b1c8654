#include "visitor/type_visitor.hpp"

namespace kl {

std::pair<bool, bool> check_type_for_parameters(const syn::Type& ty, const BorrowParamMap& map) {
  TypeVisitor v(map);
  v.visit_type(ty);
  return {v.saw_type_param, v.saw_lifetime};
}

}  // namespace kl

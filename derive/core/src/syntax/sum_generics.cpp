// The special members of the generics alternatives, compiled once.
#include "syntax/all.hpp"

namespace kl::syn {

KL_SUM_MEMBERS(TypeParamBoundKind);
KL_SUM_MEMBERS(GenericParamKind);
KL_SUM_MEMBERS(WherePredicateKind);

}  // namespace kl::syn

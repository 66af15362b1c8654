// The special members of the type and path alternatives, compiled once.
#include "syntax/all.hpp"

namespace kl::syn {

KL_SUM_MEMBERS(TypeKind);
KL_SUM_MEMBERS(GenericArgumentKind);
KL_SUM_MEMBERS(PathArguments);

}  // namespace kl::syn

// The special members of the expression alternatives, compiled once.
#include "syntax/all.hpp"

namespace kl::syn {

KL_SUM_MEMBERS(ExprKind);

}  // namespace kl::syn

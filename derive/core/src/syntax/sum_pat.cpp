// The special members of the pattern and statement alternatives, compiled once.
#include "syntax/all.hpp"

namespace kl::syn {

KL_SUM_MEMBERS(PatKind);
KL_SUM_MEMBERS(StmtKind);

}  // namespace kl::syn

// The special members of the item, attribute and visibility alternatives, compiled once.
#include "syntax/all.hpp"

namespace kl::syn {

KL_SUM_MEMBERS(FieldsKind);
KL_SUM_MEMBERS(ItemBody);
KL_SUM_MEMBERS(AttrMeta);
KL_SUM_MEMBERS(VisibilityKind);

}  // namespace kl::syn

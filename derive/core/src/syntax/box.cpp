// The heap side of the boxes of node kinds (KL_BOXED_KINDS), compiled once.
#include <utility>

#include "syntax/all.hpp"

namespace kl::syn::detail {

// Creating, copying and deleting a node need its complete type, which is why every node family is
// included here. These are full specializations of function templates and not inline, so defining
// them in a shared header would give duplicate definitions at link time.
#define KL_BOXED(Name)                                                          \
  template <>                                                                   \
  Name* box_new<Name>(Name&& value) {                                          \
    return new Name(std::move(value));                                          \
  }                                                                             \
  template <>                                                                   \
  Name* box_copy<Name>(const Name& value) {                                     \
    return new Name(value);                                                     \
  }                                                                             \
  template <>                                                                   \
  void box_delete<Name>(Name* p) noexcept {                                    \
    delete p;                                                                   \
  }
// Expands the three functions for each listed kind; `box_copy` allocates a separate node through
// the kind's copy constructor.
KL_BOXED_KINDS(KL_BOXED)
#undef KL_BOXED

}  // namespace kl::syn::detail

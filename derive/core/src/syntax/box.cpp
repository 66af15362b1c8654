// The heap side of the boxes of node kinds (KL_BOXED_KINDS), compiled once.
#include <utility>

#include "syntax/all.hpp"

namespace kl::syn::detail {

template <class T>
T* box_new(T&& value) {
  return new T(std::move(value));
}
template <class T>
T* box_copy(const T& value) {
  return new T(value);
}
template <class T>
void box_delete(T* p) noexcept {
  delete p;
}

#define KL_BOXED(Name)                          \
  template Name* box_new<Name>(Name&&);         \
  template Name* box_copy<Name>(const Name&);   \
  template void box_delete<Name>(Name*) noexcept;
KL_BOXED_KINDS(KL_BOXED)
#undef KL_BOXED

}  // namespace kl::syn::detail

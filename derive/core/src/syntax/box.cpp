// The heap side of every node kind's box, compiled once here.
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

#define KL_NODE(Name, snake)                         \
  template Name* box_new<Name>(Name&&);              \
  template Name* box_copy<Name>(const Name&);        \
  template void box_delete<Name>(Name*) noexcept;
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn::detail

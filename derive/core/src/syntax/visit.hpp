#pragma once
// The read-only walk. A walker derives from `Visit<Self>` and hides the hooks
// it needs (`visit_type_path`, `visit_lifetime`, ...); every other hook
// descends into the node's children in source order. A hook that wants to
// keep descending calls `walk(node)`.
#include <type_traits>

#include "syntax/all.hpp"
#include "syntax/traits.hpp"

namespace kl::syn {

template <class D>
class Visit {
 public:
#define KL_NODE(Name, snake) \
  void visit_##snake(const Name& n) { walk(n); }
#include "syntax/nodes.def"
#undef KL_NODE

#define KL_NODE(Name, snake) \
  void dispatch(const Name& n) { static_cast<D&>(*this).visit_##snake(n); }
#include "syntax/nodes.def"
#undef KL_NODE

  template <class N>
  void walk(const N& n) {
    Children c{*this};
    N::each(n, c);
  }

 private:
  struct Children {
    Visit& v;
    template <class T>
    void operator()(const T& x) {
      if constexpr (is_node_v<T>) {
        v.dispatch(x);
      } else if constexpr (detail::is_optional<T>::value || detail::is_box<T>::value) {
        if (x) (*this)(*x);
      } else if constexpr (detail::is_vector<T>::value) {
        for (const auto& e : x) (*this)(e);
      } else if constexpr (detail::is_punctuated<T>::value) {
        T::each(x, *this);
      }
      // Tokens have nothing to visit.
    }
    template <class F>
    void group(const Delim&, F&& inner) {
      inner();
    }
  };
};

}  // namespace kl::syn

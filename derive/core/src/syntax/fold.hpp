#pragma once
// The rewriting walk. A rewriter derives from `Fold<Self>` and hides the
// hooks it needs (`fold_type_path`, `fold_lifetime`, ...); each hook takes a
// node by value and returns its replacement. The default rebuilds the node
// from its children, each passed through its hook in source order, and
// carries every token and span over unchanged.
#include <type_traits>
#include <utility>

#include "syntax/all.hpp"
#include "syntax/traits.hpp"

namespace kl::syn {

template <class D>
class Fold {
 public:
#define KL_NODE(Name, snake) \
  Name fold_##snake(Name n) {  \
    walk(n);                   \
    return n;                  \
  }
#include "syntax/nodes.def"
#undef KL_NODE

#define KL_NODE(Name, snake) \
  void dispatch(Name& n) { n = static_cast<D&>(*this).fold_##snake(std::move(n)); }
#include "syntax/nodes.def"
#undef KL_NODE

  // Rewrites the children of `n` in place.
  template <class N>
  void walk(N& n) {
    Children c{*this};
    N::each(n, c);
  }

 private:
  struct Children {
    Fold& v;
    template <class T>
    void operator()(T&& x) {
      using U = std::remove_cvref_t<T>;
      if constexpr (std::is_const_v<std::remove_reference_t<T>> || !std::is_lvalue_reference_v<T>) {
        // Tokens the node's shape adds while printing; nothing to rewrite.
      } else if constexpr (is_node_v<U>) {
        v.dispatch(x);
      } else if constexpr (detail::is_optional<U>::value || detail::is_box<U>::value) {
        if (x) (*this)(*x);
      } else if constexpr (detail::is_vector<U>::value) {
        for (auto& e : x) (*this)(e);
      } else if constexpr (detail::is_punctuated<U>::value) {
        U::each(x, *this);
      }
    }
    template <class F>
    void group(const Delim&, F&& inner) {
      inner();
    }
  };
};

}  // namespace kl::syn

#pragma once
// The default rewriting walk, shared by the sources that compile it one node
// family each (fold_*.cpp): every child passes through its hook, in source
// order. Each node kind is named in exactly one of them; one left out is an
// undefined hook at link time.
#include <type_traits>

#include "syntax/fold.hpp"
#include "syntax/traits.hpp"

namespace kl::syn::fold_walk {

// Passes a child to its hook, which rewrites it in place.
#define KL_NODE(Name, snake) \
  inline void dispatch(Fold& v, Name& n) { v.fold_##snake(n); }
#include "syntax/nodes.def"
#undef KL_NODE

struct FoldChildren {
  Fold& v;
  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_const_v<std::remove_reference_t<T>> || !std::is_lvalue_reference_v<T>) {
      // Tokens the node's shape adds while printing; nothing to rewrite.
    } else if constexpr (is_node_v<U>) {
      dispatch(v, x);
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

}  // namespace kl::syn::fold_walk

// The default hook and the walk of one node kind.
#define KL_FOLD_KIND(Name, snake)     \
  void Fold::fold_##snake(Name& n) {  \
    walk(n);                          \
  }                                   \
  void Fold::walk(Name& n) {          \
    fold_walk::FoldChildren c{*this}; \
    Name::each(n, c);                 \
  }

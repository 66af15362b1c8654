// The read-only walk over every node kind.
#include "syntax/visit.hpp"

#include "syntax/all.hpp"
#include "syntax/traits.hpp"

namespace kl::syn {
namespace {

// Calls the hook of a node kind.
#define KL_NODE(Name, snake) \
  [[maybe_unused]] void dispatch(Visit& v, const Name& n) { v.visit_##snake(n); }
#include "syntax/nodes.def"
#undef KL_NODE

struct VisitChildren {
  Visit& v;
  template <class T>
  void operator()(const T& x) {
    if constexpr (is_node_v<T>) {
      dispatch(v, x);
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

}  // namespace

#define KL_NODE(Name, snake)                                \
  void Visit::visit_##snake(const Name& n) { walk(n); }     \
  void Visit::walk(const Name& n) {                         \
    VisitChildren c{*this};                                      \
    Name::each(n, c);                                       \
  }
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn

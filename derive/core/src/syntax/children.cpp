// The traversal of every node kind's children, instantiated once per kind.
#include "syntax/children.hpp"

#include <type_traits>
#include <variant>

#include "syntax/all.hpp"
#include "syntax/traits.hpp"

namespace kl::syn {
namespace {

// Hands the fields a node's `each` names to the sink, descending through
// optional parts, boxes, lists and separated lists.
struct Feed {
  ChildSink& sink;

  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (is_node_v<U>) {
      // A node is always one the parent holds, which a rewriting sink may
      // change in place.
      static_assert(std::is_lvalue_reference_v<T>, "a node made while walking");
      sink.node(NodeRef::of(x));
    } else if constexpr (std::is_same_v<U, Op>) {
      sink.op(x);
    } else if constexpr (std::is_same_v<U, tok::Ident>) {
      sink.ident(x);
    } else if constexpr (std::is_same_v<U, tok::Literal>) {
      sink.literal(x);
    } else if constexpr (std::is_same_v<U, tok::Group>) {
      sink.group_token(x);
    } else if constexpr (std::is_same_v<U, tok::TokenStream>) {
      sink.stream(x);
    } else if constexpr (std::is_same_v<U, std::monostate>) {
    } else if constexpr (detail::is_optional<U>::value || detail::is_box<U>::value) {
      if (x) (*this)(*x);
    } else if constexpr (detail::is_vector<U>::value) {
      for (const auto& e : x) (*this)(e);
    } else {
      static_assert(detail::is_punctuated<U>::value, "not a child");
      U::each(x, *this);
    }
  }

  template <class F>
  void group(const Delim& d, F&& inner) {
    sink.group(d, GroupBody(inner));
  }
};

template <class N>
void children_of(const void* n, ChildSink& sink) {
  Feed f{sink};
  N::each(*static_cast<const N*>(n), f);
}

// One function per kind, reached through a table rather than a switch that
// would inline every kind's traversal into one function.
constexpr void (*children_table[])(const void*, ChildSink&) = {
#define KL_NODE(Name, snake) &children_of<Name>,
#include "syntax/nodes.def"
#undef KL_NODE
};

}  // namespace

void walk_children(NodeRef n, ChildSink& sink) { children_table[static_cast<std::size_t>(n.kind)](n.node, sink); }

}  // namespace kl::syn

#pragma once
// Forward declarations of every node kind, and the node trait.
#include <string_view>

namespace kl::syn {

#define KL_NODE(Name, snake) struct Name;
#include "syntax/nodes.def"
#undef KL_NODE

template <class T>
inline constexpr bool is_node_v = false;
#define KL_NODE(Name, snake) \
  template <>                \
  inline constexpr bool is_node_v<Name> = true;
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn

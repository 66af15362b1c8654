#pragma once
// Forward declarations of every node kind, the node trait and kind names.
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

template <class T>
inline constexpr std::string_view node_name_v = {};
#define KL_NODE(Name, snake) \
  template <>                \
  inline constexpr std::string_view node_name_v<Name> = #Name;
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn

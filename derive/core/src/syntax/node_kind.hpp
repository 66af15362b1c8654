#pragma once
// Every node kind of the syntax tree, in the order of nodes.def.
#include <cstdint>

namespace kl::syn {

enum class NodeKind : std::uint8_t {
#define KL_NODE(Name) Name,
#include "syntax/nodes.def"
#undef KL_NODE
};

}  // namespace kl::syn

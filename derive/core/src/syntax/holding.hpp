#pragma once
// A node whose kind is known only after attributes were read before it.
#include "syntax/tree.hpp"

namespace kl::syn {

// A node of kind `k` holding the records from `start` on (the attributes
// read so far), or, when there are none, opened at `at`. Close it as any
// other.
inline NodeId open_holding(TreeBuilder& b, NodeId start, NodeKind k, const Cursor& at) {
  return start < b.mark() ? b.precede(start, k) : b.open(k, at);
}

}  // namespace kl::syn

#pragma once
// The rewriting walk. A rewriter derives from `Fold` and overrides the hooks
// it needs (`fold_type_path`, `fold_lifetime`, ...); each hook takes a node
// by value and returns its replacement. The default rebuilds the node from
// its children, each passed through its hook in source order, and carries
// every token and span over unchanged. The walk itself is compiled once, in
// fold.cpp.
#include "syntax/all.hpp"

namespace kl::syn {

class Fold {
 public:
  Fold() = default;
  Fold(const Fold&) = default;
  Fold& operator=(const Fold&) = default;
  virtual ~Fold() = default;

#define KL_NODE(Name, snake) virtual Name fold_##snake(Name n);
#include "syntax/nodes.def"
#undef KL_NODE

  // Rewrites the children of a node in place, each through its hook.
#define KL_NODE(Name, snake) void walk(Name& n);
#include "syntax/nodes.def"
#undef KL_NODE
};

}  // namespace kl::syn

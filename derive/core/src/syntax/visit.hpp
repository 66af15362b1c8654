#pragma once
// The read-only walk. A walker derives from `Visit` and overrides the hooks
// it needs (`visit_type_path`, `visit_lifetime`, ...); every other hook
// descends into the node's children in source order. A hook that wants to
// keep descending calls `walk(node)`. The walk itself is compiled once, in
// visit.cpp; `walk` is inline, so a kind's is compiled only where it is used.
#include "syntax/children.hpp"
#include "syntax/nodes.hpp"

namespace kl::syn {

class Visit {
 public:
  Visit() = default;
  Visit(const Visit&) = default;
  Visit& operator=(const Visit&) = default;
  virtual ~Visit() = default;

#define KL_NODE(Name, snake) virtual void visit_##snake(const Name& n);
#include "syntax/nodes.def"
#undef KL_NODE

  // Visits the children of a node, each through its hook.
#define KL_NODE(Name, snake) \
  void walk(const Name& n) { walk_ref(NodeRef::of(n)); }
#include "syntax/nodes.def"
#undef KL_NODE

 private:
  // The one walk behind every kind's `walk`.
  void walk_ref(NodeRef n);
};

}  // namespace kl::syn

#pragma once
// The rewriting walk. A rewriter derives from `Fold` and overrides the hooks
// it needs (`fold_type_path`, `fold_lifetime`, ...); each hook rewrites the
// node it is given in place, and one that replaces the node entirely assigns
// to it. The default rewrites the node's children, each through its hook in
// source order, and leaves every token and span as it is. The walk is
// compiled once (fold_*.cpp, the default hooks one node family per source);
// `walk` is inline, so a kind's is compiled only where it is used.
#include "syntax/all.hpp"
#include "syntax/children.hpp"

namespace kl::syn {

class Fold {
 public:
  Fold() = default;
  Fold(const Fold&) = default;
  Fold& operator=(const Fold&) = default;
  virtual ~Fold() = default;

#define KL_NODE(Name, snake) virtual void fold_##snake(Name& n);
#include "syntax/nodes.def"
#undef KL_NODE

  // Rewrites the children of a node in place, each through its hook.
#define KL_NODE(Name, snake) \
  void walk(Name& n) { walk_ref(NodeRef::of(n)); }
#include "syntax/nodes.def"
#undef KL_NODE

 private:
  // The one walk behind every kind's `walk`: `n` is a node the caller may
  // rewrite, though handed on read-only.
  void walk_ref(NodeRef n);
};

}  // namespace kl::syn

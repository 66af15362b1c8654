#pragma once
// The default hooks of the rewriting walk, defined one node family per
// source (fold_*.cpp). Each node kind is named in exactly one of them; one
// left out is an undefined hook at link time.
#include "syntax/children.hpp"
#include "syntax/fold.hpp"

// The default hook of one node kind: rewrite the node's children.
#define KL_FOLD_KIND(Name, snake) \
  void Fold::fold_##snake(Name& n) { walk_ref(NodeRef::of(n)); }

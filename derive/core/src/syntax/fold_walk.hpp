#pragma once
// The default rewriting walk, shared by the sources that define it one node
// family each (fold_*.cpp): every child passes through its hook, in source
// order, by the shared traversal of a node's children. Each node kind is
// named in exactly one of them; one left out is an undefined hook at link
// time.
#include "syntax/children.hpp"
#include "syntax/fold.hpp"

namespace kl::syn::fold_walk {

// Passes each child of `n` to its hook, which rewrites it in place.
void fold_children(Fold& v, NodeRef n);

}  // namespace kl::syn::fold_walk

// The default hook and the walk of one node kind.
#define KL_FOLD_KIND(Name, snake)                                        \
  void Fold::fold_##snake(Name& n) { walk(n); }                          \
  void Fold::walk(Name& n) { fold_walk::fold_children(*this, NodeRef::of(n)); }

// The read-only walk over every node kind, through the shared traversal of
// a node's children.
#include "syntax/visit.hpp"

#include "syntax/children.hpp"

namespace kl::syn {
namespace {

// Hands each child node to its hook; tokens have nothing to visit.
class VisitChildren final : public ChildSink {
 public:
  explicit VisitChildren(Visit& v) : v_(v) {}

  void node(NodeRef n) override {
    switch (n.kind) {
#define KL_NODE(Name, snake)         \
  case NodeKind::Name:               \
    v_.visit_##snake(n.as<Name>()); \
    return;
#include "syntax/nodes.def"
#undef KL_NODE
    }
  }

 private:
  Visit& v_;
};

}  // namespace

#define KL_NODE(Name, snake) \
  void Visit::visit_##snake(const Name& n) { walk_ref(NodeRef::of(n)); }
#include "syntax/nodes.def"
#undef KL_NODE

void Visit::walk_ref(NodeRef n) {
  VisitChildren c(*this);
  walk_children(n, c);
}

}  // namespace kl::syn

#pragma once
// The one traversal of a node's children that printing and both walks share.
// `walk_children` hands every child of a node to a sink, in source order:
// a node through `node`, a token through its own call, a delimited part as
// `group` with a body that goes on inside it. It is instantiated once per
// node kind (children.cpp); a sink is a small class of a few plain
// functions, so a new walk costs no per-kind instantiations of its own.
#include <cstddef>
#include <cstdint>

#include "syntax/node_kind.hpp"
#include "syntax/nodes.hpp"

namespace kl::tok {
struct Ident;
struct Literal;
struct Group;
class TokenStream;
}  // namespace kl::tok

namespace kl::syn {

struct Op;
struct Delim;


template <class T>
inline constexpr NodeKind node_kind_v = {};
#define KL_NODE(Name, snake) \
  template <>                \
  inline constexpr NodeKind node_kind_v<Name> = NodeKind::Name;
#include "syntax/nodes.def"
#undef KL_NODE

// A node of any kind, read-only.
struct NodeRef {
  NodeKind kind;
  const void* node;

  template <class N>
  static NodeRef of(const N& n) {
    return NodeRef{node_kind_v<N>, &n};
  }
  template <class N>
  const N& as() const {
    return *static_cast<const N*>(node);
  }
};

// The inside of a delimited part, to be walked by the sink when it will.
class GroupBody {
 public:
  template <class F>
  explicit GroupBody(F& f) : call_([](void* p) { (*static_cast<F*>(p))(); }), f_(&f) {}
  void operator()() const { call_(f_); }

 private:
  void (*call_)(void*);
  void* f_;
};

class ChildSink {
 public:
  virtual void node(NodeRef n) = 0;
  // Tokens: those a node holds and those its shape adds while printing
  // (an elided `:` or `>`). Ignored unless overridden.
  virtual void op(const Op&) {}
  virtual void ident(const tok::Ident&) {}
  virtual void literal(const tok::Literal&) {}
  virtual void group_token(const tok::Group&) {}
  virtual void stream(const tok::TokenStream&) {}
  // A delimited part: the default goes straight on inside.
  virtual void group(const Delim&, GroupBody body) { body(); }

 protected:
  ChildSink() = default;
  ChildSink(const ChildSink&) = default;
  ChildSink& operator=(const ChildSink&) = default;
  ~ChildSink() = default;
};

// Hands each child of `n` to `sink`, in source order.
void walk_children(NodeRef n, ChildSink& sink);

}  // namespace kl::syn

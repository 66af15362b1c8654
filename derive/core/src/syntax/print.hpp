#pragma once
// Printing a node back to tokens: every token it holds, in source order,
// with its own span. A one-character punctuation token prints Alone; a longer
// one prints every character but the last Joint. A lifetime prints as `'`
// Joint and its identifier. Also the tree dump used by the parser's tests.
// Compiled once, in print.cpp.
#include <string>

#include "syntax/children.hpp"
#include "syntax/node.hpp"
#include "syntax/nodes.hpp"
#include "tokens/token.hpp"

namespace kl::syn {

// A node of any kind printed, and the span that stands for it in error
// positions: that of its first printed tree, or the call-site span when it
// prints nothing.
void emit_node(tok::TokenStream& out, NodeRef node);
tok::Span span_of(NodeRef node);

// The same for each kind: inline, so that a kind's is compiled only where
// it is used.
#define KL_NODE(Name, snake)                                    \
  inline void emit_node(tok::TokenStream& out, const Name& node) { \
    emit_node(out, NodeRef::of(node));                            \
  }                                                               \
  inline tok::Span span_of(const Name& node) { return span_of(NodeRef::of(node)); } \
  std::string dump(const Name& node);
#include "syntax/nodes.def"
#undef KL_NODE

// The pieces every printing walk shares: an operator (every character but
// the last Joint), a lifetime (`'` Joint, then its identifier), and a group
// of `contents` with the delimiter and spans of `d`.
void emit_op(tok::TokenStream& out, const Op& op);
void emit_lifetime(tok::TokenStream& out, const Lifetime& lt);
tok::Group make_group(const Delim& d, tok::TokenStream contents);

template <class N>
tok::TokenStream print(const N& node) {
  tok::TokenStream out;
  emit_node(out, node);
  return out;
}

}  // namespace kl::syn

#pragma once
// Printing a node back to tokens: every token it holds, in source order,
// with its own span. A one-character punctuation token prints Alone; a longer
// one prints every character but the last Joint. A lifetime prints as `'`
// Joint and its identifier. Also the tree dump used by the parser's tests.
// One function per node kind, compiled once in print.cpp.
#include <string>

#include "syntax/nodes.hpp"
#include "tokens/token.hpp"

namespace kl::syn {

#define KL_NODE(Name, snake)                         \
  void emit_node(tok::TokenStream& out, const Name& node); \
  tok::Span span_of(const Name& node);                 \
  std::string dump(const Name& node);
#include "syntax/nodes.def"
#undef KL_NODE

template <class N>
tok::TokenStream print(const N& node) {
  tok::TokenStream out;
  emit_node(out, node);
  return out;
}

}  // namespace kl::syn

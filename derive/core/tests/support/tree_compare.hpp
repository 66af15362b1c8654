#pragma once
// The node model's parser and the flat tree's on the same text: each gives
// its dump, or its error with the columns of its spans, as one string, so
// that a test compares the two.
#include <string>
#include <string_view>
#include <utility>

#include "support/parse_text.hpp"
#include "syntax/print.hpp"
#include "syntax/tree_walk.hpp"

namespace kl::test {

// `$(...)` in the text stands for an invisible group.
inline syn::Lexed lex_for_compare(std::string_view text) {
  return text.find("$(") != std::string_view::npos ? lex_with_invisible_groups(text) : lex_text(text);
}

inline std::string error_outcome(const syn::Lexed& lexed, const tok::Error& e) {
  return "error: " + e.text() + " @ " + span_position(lexed, e.start()) + ".." + span_position(lexed, e.end());
}

// `parse(Cursor&)` gives a node of the model.
template <class T, class F>
std::string model_outcome(std::string_view text, F&& parse) {
  const syn::Lexed lexed = lex_for_compare(text);
  syn::Result<T> node = parse_all<T>(lexed.stream, parse);
  if (!node) return error_outcome(lexed, node.error());
  return syn::dump(node.value());
}

// `parse(Cursor&, TreeBuilder&)` appends one node to the tree.
template <class F>
std::string tree_outcome(std::string_view text, F&& parse) {
  const syn::Lexed lexed = lex_for_compare(text);
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  syn::Status st = parse(c, b);
  if (st) st = syn::expect_end(c);
  if (!st) return error_outcome(lexed, st.error());
  if (tree.size() == 0) return "no node";
  return syn::dump(tree, 0);
}

}  // namespace kl::test

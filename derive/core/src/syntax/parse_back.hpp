#pragma once
// Parsing a built stream back into one node of a flat tree. All trees must
// be consumed; a failure panics with the parse error's message text.
#include "syntax/cursor.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"
#include "tokens/token.hpp"

namespace kl::syn {

// A tree parse function of parse.hpp.
using TreeParse = Parsed (*)(Cursor&, TreeBuilder&);

// The tree of `stream`, which must outlive it; the node parsed is the root.
class ParsedBack {
 public:
  ParsedBack(const tok::TokenStream& stream, TreeParse parse);
  ParsedBack(const ParsedBack&) = delete;
  ParsedBack& operator=(const ParsedBack&) = delete;

  const Tree& tree() const { return tree_; }
  static constexpr NodeId root = 0;

 private:
  TokenBuffer buffer_;
  Tree tree_;
};

inline ParsedBack parse_back(const tok::TokenStream& stream, TreeParse parse) { return ParsedBack(stream, parse); }

}  // namespace kl::syn

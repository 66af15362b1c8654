#pragma once
// Rust text parsed into a flat tree by one tree parse function, the tokens,
// the buffer and the tree kept together for the tests of what reads trees.
#include <gtest/gtest.h>

#include <string_view>

#include "support/rust_text.hpp"
#include "syntax/cursor.hpp"
#include "syntax/peek.hpp"
#include "syntax/tree.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_view.hpp"
#include "support/parse_status.hpp"

namespace kl::test {

class ParsedTree {
 public:
  // `$( ... )` in the text stands for an invisible group. `parse(Cursor&,
  // TreeBuilder&)` must read the whole text; a failure fails the test.
  template <class F>
  ParsedTree(std::string_view text, F&& parse)
      : lexed_(text.find("$(") != std::string_view::npos ? lex_with_invisible_groups(text) : lex_text(text)),
        buffer_(lexed_.stream),
        tree_(buffer_) {
    syn::TreeBuilder b(tree_);
    syn::Cursor c = buffer_.begin();
    const syn::Status st = parse_status(parse, c, b);
    ok_ = st.ok() && tree_.size() != 0;
    if (!st) ADD_FAILURE() << "parse of `" << text << "` failed: " << st.error().text();
  }
  ParsedTree(const ParsedTree&) = delete;
  ParsedTree& operator=(const ParsedTree&) = delete;

  bool ok() const { return ok_; }
  const syn::Tree& tree() const { return tree_; }
  const syn::Lexed& lexed() const { return lexed_; }
  // The first node parsed.
  static constexpr syn::NodeId root = 0;

 private:
  syn::Lexed lexed_;
  syn::TokenBuffer buffer_;
  syn::Tree tree_;
  bool ok_ = false;
};

// A derive input: its DeriveItem is the root.
struct ParsedItem : ParsedTree {
  explicit ParsedItem(std::string_view text)
      : ParsedTree(text, [](syn::Cursor& c, syn::TreeBuilder& b) {
          const syn::Status st = syn::parse_derive_input(c, b);
          if (st) c = syn::Cursor();  // the whole buffer read
          return st;
        }) {}
  DeriveItem item() const { return DeriveItem{&tree(), root}; }
};

// A type.
struct ParsedType : ParsedTree {
  explicit ParsedType(std::string_view text)
      : ParsedTree(text, [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type(c, b); }) {}
};

}  // namespace kl::test

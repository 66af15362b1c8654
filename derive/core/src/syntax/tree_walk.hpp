#pragma once
// The one walk over a node of a tree: its nodes and tokens in source order,
// handed to a sink. Printing and the tree dump are sinks; so is any
// read-only pass that wants tokens. Passes that want only nodes loop over
// the records (`Tree::first_child`, `Tree::next`).
#include <string>
#include <string_view>

#include "syntax/tree.hpp"
#include "tokens/token.hpp"

namespace kl::syn {

class TreeSink {
 public:
  virtual void enter(NodeId) {}
  virtual void leave(NodeId) {}
  // An identifier, punctuation character or literal at `pos`.
  virtual void token(std::uint32_t pos) = 0;
  // The same in the item statement `item`, whose tokens carry no marks:
  // printed with the spacing `joint_as_written` gives.
  virtual void written(NodeId item, std::uint32_t pos) {
    (void)item;
    token(pos);
  }
  // A group printed as a group: a delimited one, or a kept invisible one.
  virtual void open(const tok::Group& g) = 0;
  virtual void close(const tok::Group& g) = 0;
  // A group kept whole, unparsed.
  virtual void whole(const tok::Group& g) = 0;

 protected:
  ~TreeSink() = default;
};

// An item statement's tokens (after its attributes) are its own, without
// records or marks: its groups are handed whole, its tokens to `written`.
void walk_tree(const Tree& tree, NodeId n, TreeSink& sink);

// Whether the punctuation character at `pos` of the item statement `item`
// prints Joint: when Joint in the input before another character of the
// item that does not begin a lifetime, or as a lifetime's apostrophe.
bool joint_as_written(const Tree& tree, NodeId item, std::uint32_t pos);
// The item statement's entries from `pos` (after its attributes) to its
// end, as `print_node` prints them: groups whole.
void print_written(tok::TokenStream& out, const Tree& tree, NodeId item, std::uint32_t pos);

// The node's tokens, as the derive prints them.
void print_node(tok::TokenStream& out, const Tree& tree, NodeId n);

// The two tuple indices of a float literal after a dot (`x.0.1`), as
// generated code restates them: `0`, `.` and `1`, each at the literal's
// span. The input's one literal is `print_node`'s.
bool is_split_index(const Tree& tree, NodeId member, std::uint32_t pos);
void emit_split_index(tok::TokenStream& out, const Tree& tree, std::uint32_t pos);
// As `print_node`, such literals split.
void print_node_split(tok::TokenStream& out, const Tree& tree, NodeId n);
tok::TokenStream printed(const Tree& tree, NodeId n);

// `(Kind children...)` with every token as its text: for tests and tools.
std::string dump(const Tree& tree, NodeId n);
// The name of the kind, as the dump shows it.
std::string_view kind_name(NodeKind k);

}  // namespace kl::syn

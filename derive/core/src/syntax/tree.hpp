#pragma once
// A syntax tree as one array of node records over the parser's token
// buffer, in preorder: a node is its kind and the range of entries it
// covers, and its children follow it. Every token stays in the buffer, in
// order and with its span, so printing a node walks its range; the few
// facts printing needs beyond the input are marks on the entries, set by
// the parser: which punctuation characters end a multi-character operator
// early (printed Joint), which invisible groups are kept around what they
// hold (printed as groups; the others are looked through and dropped), and
// which groups are kept whole, unparsed (a macro's or an attribute's
// tokens).
#include <cstdint>
#include <optional>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/node_kind.hpp"
#include "syntax/result.hpp"
#include "tokens/error.hpp"

namespace kl::syn {

using NodeId = std::uint32_t;
inline constexpr NodeId no_node = 0xffffffffu;

struct TreeNode {
  NodeKind kind;
  std::uint8_t unused8 = 0;
  std::uint16_t unused16 = 0;
  std::uint32_t first;  // the first entry it covers
  std::uint32_t end;    // one past the last
  std::uint32_t size;   // records of its subtree, its own included
};
static_assert(sizeof(TreeNode) == 16);

// Marks on entries.
namespace mark {
inline constexpr std::uint8_t joint = 1;     // Punct: printed Joint
inline constexpr std::uint8_t kept = 2;      // NoneOpen, NoneClose: printed as a group
inline constexpr std::uint8_t verbatim = 4;  // Open: the group printed as the input held it
}  // namespace mark

class Tree {
 public:
  // `buffer` must outlive the tree.
  explicit Tree(const TokenBuffer& buffer)
      : entries_(buffer.entries()), marks_(buffer.size(), 0) {}

  const TreeNode& operator[](NodeId n) const { return nodes_[n]; }
  NodeKind kind(NodeId n) const { return nodes_[n].kind; }
  std::size_t size() const { return nodes_.size(); }
  const Entry& entry(std::uint32_t pos) const { return entries_[pos]; }
  std::uint8_t marks(std::uint32_t pos) const { return marks_[pos]; }
  std::size_t entry_count() const { return marks_.size(); }
  // Room for `n` records before the builder's first.
  void reserve(std::size_t n) { nodes_.reserve(n); }

  // Children in order: `for (NodeId c = t.first_child(n); c != t.end_of(n); c = t.next(c))`.
  NodeId first_child(NodeId n) const { return n + 1; }
  NodeId end_of(NodeId n) const { return n + nodes_[n].size; }
  NodeId next(NodeId n) const { return n + nodes_[n].size; }
  // The first child of kind `k`, or `no_node`.
  NodeId child(NodeId n, NodeKind k) const {
    for (NodeId c = first_child(n); c != end_of(n); c = next(c))
      if (nodes_[c].kind == k) return c;
    return no_node;
  }

 private:
  friend class TreeBuilder;
  const Entry* entries_;
  std::vector<std::uint8_t> marks_;
  std::vector<TreeNode> nodes_;
};

// What a parse function returns: whether it read its part. A failed parse
// leaves its one error in the builder (`TreeBuilder::fail`), and each caller
// passes the failure on (`if (!parse_type(c, b)) return false;`) or gives
// the alternative up; a plain flag, so that passing a failure on costs a
// test and a return.
using Parsed = bool;

// How parsers add to a tree. A node is opened at the cursor where it
// starts, its children are parsed, and it is closed at the cursor after
// it. A node whose kind is known only after a first child (a binary
// operator's left operand, a parenthesised type that turns out to be a
// trait bound) is put in front of that child with `precede`.
class TreeBuilder {
 public:
  explicit TreeBuilder(Tree& tree) : tree_(&tree) {}

  // Opening, closing and moving records are out of line: every parse
  // function calls them, and inlined they were a quarter of its code.
  // A node of kind `k` starting at the next token.
  NodeId open(NodeKind k, const Cursor& at);
  // Ends `n` where `at` is. A node starts no later than its first child:
  // kept groups around a child widen the node to them. An empty node
  // stands where the cursor is, before any invisible group opening there,
  // which belongs to what follows.
  void close(NodeId n, const Cursor& at);
  // A node of kind `k` put in front of the closed node `n`, holding it;
  // close it as any other. Returns its id, `n`: the child moves one on.
  NodeId precede(NodeId n, NodeKind k);
  void retag(NodeId n, NodeKind k) { tree_->nodes_[n].kind = k; }
  // Removes the record of `n`; its children take its place.
  void unwrap(NodeId n);
  // Where the next node will go, and dropping every node from there on
  // (an alternative given up).
  NodeId mark() const { return static_cast<NodeId>(tree_->nodes_.size()); }
  void truncate(NodeId m);

  // A multi-character operator read at `at`: every character but the last
  // prints Joint.
  void op(const Cursor& at, std::size_t chars);
  // The invisible group opening at `open` is printed around what it holds.
  void keep_group(std::uint32_t open) {
    tree_->marks_[open] |= mark::kept;
    tree_->marks_[tree_->entries_[open].partner] |= mark::kept;
  }
  // The group opening at `open` is printed whole, as the input held it.
  void verbatim(std::uint32_t open) { tree_->marks_[open] |= mark::verbatim; }
  // Widens `n` to start at `pos` (an invisible group kept around it).
  void start_at(NodeId n, std::uint32_t pos) {
    if (pos < tree_->nodes_[n].first) tree_->nodes_[n].first = pos;
  }

  const Tree& tree() const { return *tree_; }

  // A failed parse: `error` becomes the parse's error, in place of any an
  // alternative given up left before. Returns false, for `return b.fail(...)`.
  [[nodiscard]] Parsed fail(tok::Error&& error);
  // A parse's outcome as a Status, its error taken from the builder.
  Status status(Parsed parsed);

 private:
  Tree* tree_;
  std::optional<tok::Error> error_;  // the last failure's
};

}  // namespace kl::syn

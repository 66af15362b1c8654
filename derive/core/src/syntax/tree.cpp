#include "syntax/tree.hpp"

#include "tokens/panic.hpp"

namespace kl::syn {

NodeId TreeBuilder::open(NodeKind k, const Cursor& at) {
  const std::uint32_t p = at.next_pos();
  tree_->nodes_.push_back(TreeNode{k, 0, 0, p, p, 1});
  return static_cast<NodeId>(tree_->nodes_.size() - 1);
}

void TreeBuilder::close(NodeId n, const Cursor& at) {
  TreeNode& node = tree_->nodes_[n];
  node.size = static_cast<std::uint32_t>(tree_->nodes_.size() - n);
  node.end = at.position();
  if (node.size > 1 && tree_->nodes_[n + 1].first < node.first) node.first = tree_->nodes_[n + 1].first;
  if (node.end < node.first) {
    if (node.size == 1)
      node.first = node.end;
    else
      node.end = node.first;
  }
}

NodeId TreeBuilder::precede(NodeId n, NodeKind k) {
  const std::uint32_t first = tree_->nodes_[n].first;
  tree_->nodes_.insert(tree_->nodes_.begin() + n, TreeNode{k, 0, 0, first, first, 1});
  return n;
}

void TreeBuilder::unwrap(NodeId n) { tree_->nodes_.erase(tree_->nodes_.begin() + n); }

void TreeBuilder::truncate(NodeId m) { tree_->nodes_.resize(m); }

void TreeBuilder::op(const Cursor& at, std::size_t chars) {
  Cursor c = at;
  for (std::size_t i = 0; i + 1 < chars; ++i) {
    const std::uint32_t p = c.next_pos();
    tree_->marks_[p] |= mark::joint;
    c = c.after(p);
  }
}

Parsed TreeBuilder::fail(tok::Error&& error) {
  error_.emplace(std::move(error));
  return false;
}

Status TreeBuilder::status(Parsed parsed) {
  if (parsed) return ok();
  if (!error_) panic("a parse failed without an error");
  tok::Error error = std::move(*error_);
  error_.reset();
  return error;
}

}  // namespace kl::syn

#include "syntax/tree_walk.hpp"

#include <array>
#include <utility>
#include <vector>

namespace kl::syn {

namespace {

// The nodes entered and not yet left, innermost last: in place for the
// depth of common types, on the heap past it.
class OpenNodes {
 public:
  void push_back(NodeId n) {
    if (size_ < in_place_.size())
      in_place_[size_] = n;
    else
      more_.push_back(n);
    ++size_;
  }
  void pop_back() {
    if (size_ > in_place_.size()) more_.pop_back();
    --size_;
  }
  NodeId back() const { return (*this)[size_ - 1]; }
  NodeId operator[](std::size_t i) const { return i < in_place_.size() ? in_place_[i] : more_[i - in_place_.size()]; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

 private:
  std::array<NodeId, 32> in_place_;
  std::vector<NodeId> more_;
  std::size_t size_ = 0;
};

}  // namespace

void walk_tree(const Tree& tree, NodeId n, TreeSink& sink) {
  // The nodes entered and not yet left; `k` the next record to enter.
  OpenNodes open;
  open.push_back(n);
  sink.enter(n);
  NodeId k = n + 1;
  std::uint32_t p = tree[n].first;
  for (;;) {
    const NodeId top = open.back();
    const bool k_inside = k < tree.end_of(top);
    if (k_inside && tree[k].first <= p) {
      sink.enter(k);
      open.push_back(k++);
      continue;
    }
    if (!k_inside && tree[top].end <= p) {
      sink.leave(top);
      open.pop_back();
      if (open.empty()) return;
      continue;
    }
    if (p >= tree.entry_count()) {  // a record past the buffer: none is made so
      for (std::size_t i = open.size(); i-- > 0;) sink.leave(open[i]);
      return;
    }
    const Entry& e = tree.entry(p);
    const bool as_written = tree.kind(top) == NodeKind::StmtItem;
    switch (e.kind) {
      case Entry::Kind::Ident:
      case Entry::Kind::Punct:
      case Entry::Kind::Literal:
        if (as_written)
          sink.written(top, p);
        else
          sink.token(p);
        break;
      case Entry::Kind::Open:
        if (as_written || (tree.marks(p) & mark::verbatim) != 0) {
          sink.whole(*std::get_if<tok::Group>(e.tree));
          p = e.partner;
        } else {
          sink.open(*std::get_if<tok::Group>(e.tree));
        }
        break;
      case Entry::Kind::Close:
        sink.close(*std::get_if<tok::Group>(e.tree));
        break;
      case Entry::Kind::NoneOpen:
      case Entry::Kind::NoneClose:
        if ((tree.marks(p) & mark::kept) != 0) {
          const auto& g = *std::get_if<tok::Group>(e.tree);
          if (e.kind == Entry::Kind::NoneOpen)
            sink.open(g);
          else
            sink.close(g);
        }
        break;
      case Entry::Kind::End:
        break;
    }
    ++p;
  }
}

namespace {

class Printer final : public TreeSink {
 public:
  Printer(const Tree& tree, tok::TokenStream& out, bool split) : tree_(tree), root_(&out), split_(split) {}

  void enter(NodeId n) override {
    if (split_ && tree_.kind(n) == NodeKind::Member) member_ = n;
  }
  void leave(NodeId n) override {
    if (member_ == n) member_ = no_node;
  }
  void token(std::uint32_t pos) override {
    if (member_ != no_node && is_split_index(tree_, member_, pos)) {
      emit_split_index(out(), tree_, pos);
      return;
    }
    const Entry& e = tree_.entry(pos);
    if (e.kind != Entry::Kind::Punct) {
      out().push(*e.tree);
      return;
    }
    punct(e, (tree_.marks(pos) & mark::joint) != 0);
  }
  void written(NodeId item, std::uint32_t pos) override {
    const Entry& e = tree_.entry(pos);
    if (e.kind != Entry::Kind::Punct)
      out().push(*e.tree);
    else
      punct(e, joint_as_written(tree_, item, pos));
  }
  void open(const tok::Group&) override { inner_.emplace_back(); }
  void close(const tok::Group& g) override {
    if (inner_.empty()) return;  // a close whose open lies before the node
    tok::TokenStream contents = std::move(inner_.back());
    inner_.pop_back();
    out().push(tok::Group{g.delimiter, std::move(contents), g.span, g.span_open, g.span_close});
  }
  void whole(const tok::Group& g) override { out().push(g); }

  // Groups left open at the node's end give their tokens without delimiters.
  void finish() {
    while (!inner_.empty()) {
      tok::TokenStream contents = std::move(inner_.back());
      inner_.pop_back();
      out().append(contents);
    }
  }

 private:
  tok::TokenStream& out() { return inner_.empty() ? *root_ : inner_.back(); }
  void punct(const Entry& e, bool joint) {
    out().push(tok::Punct{e.ch, joint ? tok::Spacing::Joint : tok::Spacing::Alone, tok::Span::from_code(e.partner)});
  }

  const Tree& tree_;
  tok::TokenStream* root_;
  std::vector<tok::TokenStream> inner_;  // the groups being printed, innermost last
  bool split_;
  NodeId member_ = no_node;  // the Member being printed, when splitting
};

}  // namespace

bool joint_as_written(const Tree& tree, NodeId item, std::uint32_t pos) {
  const Entry& e = tree.entry(pos);
  if ((e.flags & Entry::joint) == 0 || pos + 1 >= tree[item].end) return false;
  const Entry& next = tree.entry(pos + 1);
  if (e.ch == '\'') return next.kind == Entry::Kind::Ident;
  if (next.kind != Entry::Kind::Punct) return false;
  const bool lifetime_next = next.ch == '\'' && (next.flags & Entry::joint) != 0 &&
                             pos + 2 < tree[item].end && tree.entry(pos + 2).kind == Entry::Kind::Ident;
  return !lifetime_next;
}

void print_written(tok::TokenStream& out, const Tree& tree, NodeId item, std::uint32_t pos) {
  for (; pos < tree[item].end; ++pos) {
    const Entry& e = tree.entry(pos);
    if (e.kind == Entry::Kind::Punct) {
      const auto spacing = joint_as_written(tree, item, pos) ? tok::Spacing::Joint : tok::Spacing::Alone;
      out.push(tok::Punct{e.ch, spacing, tok::Span::from_code(e.partner)});
    } else if (e.kind == Entry::Kind::Ident || e.kind == Entry::Kind::Literal) {
      out.push(*e.tree);
    } else if (e.kind == Entry::Kind::Open) {
      out.push(*e.tree);
      pos = e.partner;
    }
  }
}

bool is_split_index(const Tree& tree, NodeId member, std::uint32_t pos) {
  if (tree.kind(member) != NodeKind::Member || tree.entry(pos).kind != Entry::Kind::Literal) return false;
  return std::get_if<tok::Literal>(tree.entry(pos).tree)->text.view().find('.') != std::string_view::npos;
}

void emit_split_index(tok::TokenStream& out, const Tree& tree, std::uint32_t pos) {
  const tok::Literal& lit = *std::get_if<tok::Literal>(tree.entry(pos).tree);
  const std::string_view text = lit.text.view();
  const std::size_t point = text.find('.');
  out.push(tok::Literal{tok::TokenText(text.substr(0, point)), lit.span});
  out.push(tok::Punct{'.', tok::Spacing::Alone, lit.span});
  out.push(tok::Literal{tok::TokenText(text.substr(point + 1)), lit.span});
}

void print_node(tok::TokenStream& out, const Tree& tree, NodeId n) {
  Printer p(tree, out, false);
  walk_tree(tree, n, p);
  p.finish();
}

void print_node_split(tok::TokenStream& out, const Tree& tree, NodeId n) {
  Printer p(tree, out, true);
  walk_tree(tree, n, p);
  p.finish();
}

tok::TokenStream printed(const Tree& tree, NodeId n) {
  tok::TokenStream out;
  print_node(out, tree, n);
  return out;
}

}  // namespace kl::syn

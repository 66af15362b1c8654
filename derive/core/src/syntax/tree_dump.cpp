// The tree dump: `(Kind children...)`, every token as its text, a
// multi-character operator as one word, a lifetime as `'name`.
#include <string>
#include <string_view>

#include "syntax/tree_walk.hpp"

namespace kl::syn {
namespace {

constexpr std::string_view kind_names[] = {
#define KL_NODE(Name) #Name,
#include "syntax/nodes.def"
#undef KL_NODE
};

class Dumper final : public TreeSink {
 public:
  Dumper(const Tree& tree, std::string& out) : tree_(tree), out_(&out) {}

  void enter(NodeId n) override {
    if (in_lifetime_ != no_node) return;
    if (tree_.kind(n) == NodeKind::Lifetime) {
      in_lifetime_ = n;
      pending_ = "'";
      return;
    }
    word("(");
    *out_ += kind_name(tree_.kind(n));
  }
  void leave(NodeId n) override {
    if (in_lifetime_ == n) {
      in_lifetime_ = no_node;
      word(pending_);
      pending_.clear();
      return;
    }
    if (in_lifetime_ == no_node) *out_ += ")";
  }
  void token(std::uint32_t pos) override {
    const Entry& e = tree_.entry(pos);
    if (in_lifetime_ != no_node) {
      if (e.kind == Entry::Kind::Ident) pending_ += std::get_if<tok::Ident>(e.tree)->printed();
      return;
    }
    switch (e.kind) {
      case Entry::Kind::Punct:
        pending_ += e.ch;
        if ((tree_.marks(pos) & mark::joint) == 0) {
          word(pending_);
          pending_.clear();
        }
        return;
      case Entry::Kind::Ident:
        word(std::get_if<tok::Ident>(e.tree)->printed());
        return;
      default:
        word(std::get_if<tok::Literal>(e.tree)->text);
        return;
    }
  }
  // A Joint character runs into what follows: an operator's characters,
  // a lifetime's apostrophe and name.
  void written(NodeId item, std::uint32_t pos) override {
    const Entry& e = tree_.entry(pos);
    if (e.kind == Entry::Kind::Punct) {
      pending_ += e.ch;
      if (!joint_as_written(tree_, item, pos)) {
        word(pending_);
        pending_.clear();
      }
      return;
    }
    std::string w = std::move(pending_);
    pending_.clear();
    w += e.kind == Entry::Kind::Ident ? std::get_if<tok::Ident>(e.tree)->printed()
                                      : std::string(std::get_if<tok::Literal>(e.tree)->text.view());
    word(w);
  }
  void open(const tok::Group& g) override {
    static constexpr const char* names[] = {"(", "{", "[", "<none>"};
    word(names[static_cast<int>(g.delimiter)]);
  }
  void close(const tok::Group& g) override {
    static constexpr const char* names[] = {")", "}", "]", "</none>"};
    word(names[static_cast<int>(g.delimiter)]);
  }
  void whole(const tok::Group& g) override {
    tok::TokenStream s;
    s.push(g);
    word(s.to_string());
  }

 private:
  void word(std::string_view w) {
    if (!out_->empty() && out_->back() != '(') *out_ += ' ';
    *out_ += w;
  }

  const Tree& tree_;
  std::string* out_;
  std::string pending_;  // an operator's characters so far, or a lifetime
  NodeId in_lifetime_ = no_node;
};

}  // namespace

std::string_view kind_name(NodeKind k) { return kind_names[static_cast<std::size_t>(k)]; }

std::string dump(const Tree& tree, NodeId n) {
  std::string out;
  Dumper d(tree, out);
  walk_tree(tree, n, d);
  return out;
}

}  // namespace kl::syn

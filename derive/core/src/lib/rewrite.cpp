#include "lib/rewrite.hpp"

#include <utility>
#include <vector>

#include "syntax/tree_view.hpp"
#include "syntax/tree_walk.hpp"

namespace kl {

namespace {

// Prints a node as `print_node_split` does, but a node the rule replaces prints
// what the rule gives, and nothing inside it.
class Restater final : public syn::TreeSink {
 public:
  Restater(tok::TokenStream& out, const syn::Tree& t, const ReplaceLifetime& rule)
      : tree_(t), rule_(rule), root_(&out) {}

  void enter(syn::NodeId n) override {
    if (replaced_ != syn::no_node) return;
    if (rule_.replace(this->out(), tree_, n))
      replaced_ = n;
    else if (tree_.kind(n) == syn::NodeKind::Member)
      member_ = n;
  }
  void leave(syn::NodeId n) override {
    if (replaced_ == n) replaced_ = syn::no_node;
    if (member_ == n) member_ = syn::no_node;
  }
  void token(std::uint32_t pos) override {
    if (replaced_ != syn::no_node) return;
    if (member_ != syn::no_node && syn::is_split_index(tree_, member_, pos)) {
      syn::emit_split_index(out(), tree_, pos);
      return;
    }
    const syn::Entry& e = tree_.entry(pos);
    if (e.kind != syn::Entry::Kind::Punct) {
      out().push(*e.tree);
      return;
    }
    const auto spacing = (tree_.marks(pos) & syn::mark::joint) != 0 ? tok::Spacing::Joint : tok::Spacing::Alone;
    out().push(tok::Punct{e.ch, spacing, tok::Span::from_code(e.partner)});
  }
  void open(const tok::Group&) override {
    if (replaced_ == syn::no_node) inner_.emplace_back();
  }
  void close(const tok::Group& g) override {
    if (replaced_ != syn::no_node || inner_.empty()) return;  // empty: a close whose open lies before the node
    tok::TokenStream contents = std::move(inner_.back());
    inner_.pop_back();
    out().push(tok::Group{g.delimiter, std::move(contents), g.span, g.span_open, g.span_close});
  }
  void whole(const tok::Group& g) override {
    if (replaced_ == syn::no_node) out().push(g);
  }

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

  const syn::Tree& tree_;
  const ReplaceLifetime& rule_;
  tok::TokenStream* root_;
  std::vector<tok::TokenStream> inner_;  // the groups being printed, innermost last
  syn::NodeId replaced_ = syn::no_node;  // the replaced node being passed over
  syn::NodeId member_ = syn::no_node;    // the Member being printed
};

}  // namespace

Lifetime custom_lt(tok::LifetimeWord word) {
  return Lifetime{tok::Span::call_site(), tok::Ident{word.text().substr(1), false, tok::Span::call_site()}};
}

bool ReplaceLifetime::replace(tok::TokenStream& out, const syn::Tree& t, syn::NodeId n) const {
  switch (t.kind(n)) {
    case syn::NodeKind::Lifetime:
      out.push(tok::Punct{'\'', tok::Spacing::Joint, new_lifetime.apostrophe});
      out.push(new_lifetime.ident);
      return true;
    case syn::NodeKind::TypePath: {
      if (map_ == nullptr || map_->empty()) return false;
      const tok::Ident* id = syn::type_path_ident(t, n);
      if (id == nullptr) return false;
      const auto it = map_->find(*id);
      if (it == map_->end() || !it->second) return false;
      out.push(*it->second);
      return true;
    }
    default:
      return false;
  }
}

void emit_restated(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const ReplaceLifetime& rule) {
  Restater r(out, t, rule);
  syn::walk_tree(t, ty, r);
  r.finish();
}

void emit_replace_lifetime(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt) {
  emit_restated(out, t, ty, ReplaceLifetime(lt));
}

void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                    const BorrowParamMap& map) {
  emit_restated(out, t, ty, ReplaceLifetimeAndTy(map, lt));
}

tok::TokenStream replace_lifetime(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt) {
  tok::TokenStream out;
  emit_replace_lifetime(out, t, ty, lt);
  return out;
}

tok::TokenStream replace_lifetime_and_type(const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                           const BorrowParamMap& map) {
  tok::TokenStream out;
  emit_replace_lifetime_and_type(out, t, ty, lt, map);
  return out;
}

}  // namespace kl

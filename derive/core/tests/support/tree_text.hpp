#pragma once
// Running one of the flat tree's parse functions over a token stream, for
// the parser's own tests: the tree, its dump and printing, the error, and
// the tokens left after what was parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/peek.hpp"
#include "syntax/tree.hpp"
#include "syntax/tree_walk.hpp"
#include "tokens/token.hpp"
#include "support/parse_status.hpp"

namespace kl::test {

// The kinds of the children of `n`, in order.
inline std::vector<std::string> child_kinds(const syn::Tree& t, syn::NodeId n) {
  std::vector<std::string> kinds;
  for (syn::NodeId c = t.first_child(n); c != t.end_of(n); c = t.next(c))
    kinds.emplace_back(syn::kind_name(t.kind(c)));
  return kinds;
}

// The tokens of `n` that lie in none of its children, as their texts.
inline std::vector<std::string> own_tokens(const syn::Tree& t, syn::NodeId n) {
  class Own final : public syn::TreeSink {
   public:
    Own(const syn::Tree& t, std::vector<std::string>& out) : t_(t), out_(out) {}
    void enter(syn::NodeId) override { ++depth_; }
    void leave(syn::NodeId) override { --depth_; }
    void token(std::uint32_t pos) override {
      if (depth_ != 1) return;
      const syn::Entry& e = t_.entry(pos);
      if (e.kind == syn::Entry::Kind::Punct) {
        out_.emplace_back(1, e.ch);
      } else if (const auto* i = std::get_if<tok::Ident>(e.tree)) {
        out_.push_back(i->printed());
      } else {
        out_.push_back(std::get_if<tok::Literal>(e.tree)->text);
      }
    }
    void open(const tok::Group&) override {}
    void close(const tok::Group&) override {}
    void whole(const tok::Group&) override {}

   private:
    const syn::Tree& t_;
    std::vector<std::string>& out_;
    int depth_ = 0;
  };
  std::vector<std::string> out;
  Own own(t, out);
  syn::walk_tree(t, n, own);
  return out;
}

class TreeParse {
 public:
  // `parse(Cursor&, TreeBuilder&)`; with `whole`, tokens left over fail
  // with "unexpected token" as parse-back does. `stream` must outlive the
  // parse.
  template <class F>
  TreeParse(const tok::TokenStream& stream, F&& parse, bool whole = true)
      : buf_(stream), tree_(buf_), cursor_(buf_.begin()), status_(run(parse, whole)) {}
  TreeParse(const TreeParse&) = delete;
  TreeParse& operator=(const TreeParse&) = delete;

  bool ok() const { return status_.ok(); }
  const tok::Error& error() const { return status_.error(); }
  const syn::Tree& tree() const { return tree_; }
  // Of the first node, the parsed one.
  std::string dump(syn::NodeId n = 0) const { return tree_.size() > n ? syn::dump(tree_, n) : "no node"; }
  tok::TokenStream printed(syn::NodeId n = 0) const {
    return tree_.size() > n ? syn::printed(tree_, n) : tok::TokenStream();
  }
  // The tokens after those parsed.
  tok::TokenStream rest() const {
    tok::TokenStream out;
    syn::Cursor c = cursor_;
    while (auto t = c.token_tree()) {
      out.push(*t->tree);
      c = t->next;
    }
    return out;
  }

 private:
  template <class F>
  syn::Status run(F& parse, bool whole) {
    syn::TreeBuilder b(tree_);
    return parse_status(parse, cursor_, b, whole);
  }

  syn::TokenBuffer buf_;
  syn::Tree tree_;
  syn::Cursor cursor_;
  syn::Status status_;
};

}  // namespace kl::test

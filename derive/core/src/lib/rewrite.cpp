#include "lib/rewrite.hpp"

#include <cstdint>
#include <utility>

#include "syntax/tree_view.hpp"
#include "syntax/tree_walk.hpp"

namespace kl {

namespace {

// Prints a type's entries as `print_node_split` does, in one pass over them
// and its records together, but a node the rule replaces prints what the
// rule gives, and nothing inside it. Records are in preorder, which is the
// order of the entries they start at.
class Restater {
 public:
  Restater(const syn::Tree& t, syn::NodeId ty, const ReplaceLifetime& rule)
      : tree_(t), rule_(rule), records_end_(t.end_of(ty)) {
    seek(ty + 1);
  }

  // Appends what the entries [p, end) print.
  void emit(tok::TokenStream& out, std::uint32_t p, std::uint32_t end) {
    while (p < end) {
      if (const std::uint32_t past = replaced_at(out, p); past != 0) {
        p = past;
        continue;
      }
      const syn::Entry& e = tree_.entry(p);
      switch (e.kind) {
        case syn::Entry::Kind::Literal:
          if (member_at_ == p && syn::is_split_index(tree_, member_, p)) {
            syn::emit_split_index(out, tree_, p);
            break;
          }
          [[fallthrough]];
        case syn::Entry::Kind::Ident:
        case syn::Entry::Kind::Punct:
          syn::emit_entry(out, tree_, p);
          break;
        case syn::Entry::Kind::Open:
          if ((tree_.marks(p) & syn::mark::verbatim) != 0) {
            out.push(*e.tree);
            p = e.partner;
            break;
          }
          p = group(out, p, end);
          continue;
        case syn::Entry::Kind::NoneOpen:
          if ((tree_.marks(p) & syn::mark::kept) == 0) break;
          p = group(out, p, end);
          continue;
        case syn::Entry::Kind::Close:
        case syn::Entry::Kind::NoneClose:
        case syn::Entry::Kind::End:
          break;  // a close whose open lies before the node
      }
      ++p;
    }
  }

 private:
  // The group opening at `p`, printed; where to go on. A group left open
  // at `end` gives its tokens without delimiters.
  std::uint32_t group(tok::TokenStream& out, std::uint32_t p, std::uint32_t end) {
    const syn::Entry& e = tree_.entry(p);
    if (e.partner >= end) return p + 1;
    const tok::Group& g = *std::get_if<tok::Group>(e.tree);
    tok::TokenStream contents;
    emit(contents, p + 1, e.partner);
    out.push(tok::Group{g.delimiter, std::move(contents), g.span, g.span_open, g.span_close});
    return e.partner + 1;
  }

  // The nodes starting at `p`, outermost first: past the first the rule
  // replaces, once its replacement is appended; 0 when it replaces none.
  std::uint32_t replaced_at(tok::TokenStream& out, std::uint32_t p) {
    while (next_first_ <= p) {
      const syn::NodeId k = next_;
      if (next_first_ == p) {
        if (tree_.kind(k) == syn::NodeKind::Member) {
          member_ = k;
          member_at_ = p;
        } else if (rule_.replace(out, tree_, k)) {
          seek(tree_.end_of(k));
          return tree_[k].end;
        }
      }
      seek(k + 1);
    }
    return 0;
  }

  // The first record from `k` on that the rule may replace, or a Member.
  void seek(syn::NodeId k) {
    const bool paths = rule_.replaces_paths();
    for (; k < records_end_; ++k) {
      const syn::NodeKind kind = tree_.kind(k);
      if (kind == syn::NodeKind::Lifetime || kind == syn::NodeKind::Member ||
          (paths && kind == syn::NodeKind::TypePath))
        break;
    }
    next_ = k;
    next_first_ = k < records_end_ ? tree_[k].first : no_entry;
  }

  static constexpr std::uint32_t no_entry = 0xffffffffu;

  const syn::Tree& tree_;
  const ReplaceLifetime& rule_;
  syn::NodeId records_end_;
  syn::NodeId next_ = 0;            // the next record the rule may replace
  std::uint32_t next_first_ = 0;  // its first entry, or `no_entry`
  syn::NodeId member_ = syn::no_node;  // the last Member reached, and its entry
  std::uint32_t member_at_ = no_entry;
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
  // A plain type prints its name or its replacement.
  if (const tok::Ident* id = syn::plain_type_ident(t, ty)) {
    if (!rule.replace(out, t, t.first_child(ty))) out.push(*id);
    return;
  }
  Restater(t, ty, rule).emit(out, t[ty].first, t[ty].end);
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

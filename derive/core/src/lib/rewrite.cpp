#include "lib/rewrite.hpp"

#include <utility>

#include "syntax/tree_view.hpp"
#include "syntax/tree_walk.hpp"

namespace kl {

const tok::Ident* ReplaceLifetime::replacement_name(const syn::Tree& t, syn::NodeId type_path,
                                                    const BorrowParamMap& map) {
  const tok::Ident* id = syn::type_path_ident(t, type_path);
  if (id == nullptr) return nullptr;
  const auto it = map.find(*id);
  return it != map.end() && it->second ? &*it->second : nullptr;
}

bool ReplaceLifetime::replace(tok::TokenStream& out, const syn::Tree& t, syn::NodeId n) const {
  switch (t.kind(n)) {
    case syn::NodeKind::Lifetime:
      out.push(tok::Punct{'\'', tok::Spacing::Joint, new_lifetime.apostrophe});
      out.push(new_lifetime.ident);
      return true;
    case syn::NodeKind::TypePath:
      if (map_ == nullptr || map_->empty()) return false;
      if (const tok::Ident* r = replacement_name(t, n, *map_)) {
        out.push(*r);
        return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {

// Prints the entries of a type node as `print_node_split` does, but a node
// the rule replaces prints what the rule gives instead of its entries. One
// pass over the entries, with the records beside it: the records come in
// the order of their first entries, and only Lifetime and TypePath records
// can be replaced (and a Member's literal split), so the entries up to the
// next such record print as they are. Recursion follows the groups, whose
// nesting the parser bounds.
class Restater {
 public:
  Restater(const syn::Tree& t, syn::NodeId ty, const ReplaceLifetime& rule, SharedGroups* shared)
      : tree_(t),
        rule_(rule),
        shared_(shared),
        next_(ty),
        end_(t.end_of(ty)),
        paths_((rule.map() != nullptr && !rule.map()->empty()) || (shared != nullptr && !shared->map().empty())) {}

  // Appends the entries from `p` to `end`.
  void print(tok::TokenStream& out, std::uint32_t p, std::uint32_t end);

 private:
  static constexpr std::uint32_t no_entry = 0xffffffffu;

  // The first entry of the next record the rule may replace, or `no_entry`.
  std::uint32_t next_candidate() {
    syn::NodeId n = next_;
    const syn::TreeNode* const records = &tree_[0];
    for (; n != end_; ++n) {
      const syn::NodeKind k = records[n].kind;
      if (k == syn::NodeKind::Lifetime || k == syn::NodeKind::Member || k == syn::NodeKind::StmtItem ||
          (k == syn::NodeKind::TypePath && paths_))
        break;
      // A plain path type (`u8`, `T`): its one TypePath, or nothing.
      if (syn::is_plain_path_type(tree_, n)) {
        if (paths_) {
          ++n;
          break;
        }
        n += 3;
      }
    }
    next_ = n;
    return n == end_ ? no_entry : records[n].first;
  }
  // At the candidate record: printed replaced and passed over with its
  // subtree, the entry after it returned; or passed, and `p` returned.
  std::uint32_t at_candidate(tok::TokenStream& out, std::uint32_t p) {
    const syn::NodeId k = next_;
    if (tree_.kind(k) == syn::NodeKind::StmtItem) {
      // Kept as written: its attributes, then its own tokens.
      next_ = tree_.end_of(k);
      const std::uint32_t own = syn::after_attrs_and_vis(tree_, k);
      p = print_until(out, p, own, tree_[k].end);
      syn::print_written(out, tree_, k, p);
      return tree_[k].end;
    }
    if (tree_.kind(k) == syn::NodeKind::Member) {
      ++next_;
      if (tree_[k].first != p || !syn::is_split_index(tree_, k, p)) return p;
      syn::emit_split_index(out, tree_, p);
      return p + 1;
    }
    if (rule_.replace(out, tree_, k)) {
      ++changes_;
      next_ = tree_.end_of(k);
      return tree_[k].end;
    }
    if (changes_shared(k)) ++changes_;
    ++next_;
    return p;
  }
  // Appends the entries from `p` until `stop`, and any group begun before
  // it, and returns where it stopped.
  std::uint32_t print_until(tok::TokenStream& out, std::uint32_t p, std::uint32_t stop, std::uint32_t end);
  // Appends the group opening at `p` and returns the entry after it. A
  // group that closes past `end` gives its tokens without delimiters.
  std::uint32_t print_group(tok::TokenStream& out, std::uint32_t p, std::uint32_t end);
  // Whether the TypePath record `n`, inside a group, prints otherwise in
  // some restatement sharing the groups.
  bool changes_shared(syn::NodeId n) const {
    return shared_ != nullptr && groups_ > 0 && tree_.kind(n) == syn::NodeKind::TypePath &&
           ReplaceLifetime::replacement_name(tree_, n, shared_->map()) != nullptr;
  }

  const syn::Tree& tree_;
  const ReplaceLifetime& rule_;
  SharedGroups* shared_;
  syn::NodeId next_;  // the first record not yet passed
  syn::NodeId end_;
  bool paths_;                // whether a type path may print otherwise
  std::size_t groups_ = 0;    // the groups being printed
  std::size_t changes_ = 0;   // records printed otherwise so far, in this restatement or another
};

void Restater::print(tok::TokenStream& out, std::uint32_t p, std::uint32_t end) {
  while (p < end) {
    const std::uint32_t stop = next_candidate();
    p = stop <= p ? at_candidate(out, p) : print_until(out, p, stop < end ? stop : end, end);
  }
}

// A token prints as `emit_entry` gives it, a group kept unparsed whole.
std::uint32_t Restater::print_until(tok::TokenStream& out, std::uint32_t p, std::uint32_t stop, std::uint32_t end) {
  using K = syn::Entry::Kind;
  while (p < stop) {
    const syn::Entry& e = tree_.entry(p);
    const bool verbatim = e.kind == K::Open && (tree_.marks(p) & syn::mark::verbatim) != 0;
    if (e.kind <= K::Literal || verbatim) {
      syn::emit_entry(out, tree_, p);
      p = verbatim ? e.partner + 1 : p + 1;
    } else if (e.kind == K::Open || (e.kind == K::NoneOpen && (tree_.marks(p) & syn::mark::kept) != 0)) {
      p = print_group(out, p, end);
    } else {
      ++p;  // a boundary looked through, or a close whose open lies before the node
    }
  }
  return p;
}

std::uint32_t Restater::print_group(tok::TokenStream& out, std::uint32_t p, std::uint32_t end) {
  const syn::Entry& e = tree_.entry(p);
  if (e.partner >= end) {
    print(out, p + 1, end);
    return end;
  }
  if (const tok::Group* made = shared_ != nullptr ? shared_->find(p) : nullptr) {
    out.push(*made);
    while (next_ != end_ && tree_[next_].first <= e.partner) ++next_;
    return e.partner + 1;
  }
  const std::size_t changes_before = changes_;
  tok::TokenStream contents;
  ++groups_;
  print(contents, p + 1, e.partner);
  --groups_;
  const auto& g = *std::get_if<tok::Group>(e.tree);
  tok::Group made{g.delimiter, std::move(contents), g.span, g.span_open, g.span_close};
  if (shared_ != nullptr && changes_ == changes_before) shared_->add(p, made);
  out.push(std::move(made));
  return e.partner + 1;
}

}  // namespace

Lifetime custom_lt(tok::LifetimeWord word) {
  return Lifetime{tok::Span::call_site(), tok::Ident{word.text().substr(1), false, tok::Span::call_site()}};
}

const tok::Group* SharedGroups::find(std::uint32_t open) const {
  for (std::size_t i = 0; i < size_; ++i)
    if (opens_[i] == open) return &*groups_[i];
  return nullptr;
}

void SharedGroups::add(std::uint32_t open, const tok::Group& g) {
  if (size_ == capacity) return;
  opens_[size_] = open;
  groups_[size_].emplace(g);
  ++size_;
}

void emit_restated(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const ReplaceLifetime& rule,
                   SharedGroups* shared) {
  Restater(t, ty, rule, shared).print(out, t[ty].first, t[ty].end);
}

void emit_replace_lifetime(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                           SharedGroups* shared) {
  emit_restated(out, t, ty, ReplaceLifetime(lt), shared);
}

void emit_replace_lifetime_and_type(tok::TokenStream& out, const syn::Tree& t, syn::NodeId ty, const Lifetime& lt,
                                    const BorrowParamMap& map, SharedGroups* shared) {
  emit_restated(out, t, ty, ReplaceLifetimeAndTy(map, lt), shared);
}

}  // namespace kl

#include "visitor/type_visitor.hpp"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "syntax/print.hpp"
#include "syntax/traits.hpp"
#include "tokens/panic.hpp"
#include "visitor/type_forms.hpp"

namespace kl {

namespace {

// Walks a type through its nodes' `each`, finding with `TypeVisitor`'s rules
// what its walk finds, at every depth: the read-only walk reaches the same
// nodes, every field of a node in turn, and the rarer forms are handed to it
// whole. On the way, if asked, it counts the trees the type prints at its
// top level: a group counts as one, its contents not at all.
class TypeScan {
 public:
  TypeScan(const BorrowParamMap& map, bool counts) : visitor_(map), counts_(counts) {}

  template <class T>
  void operator()(T&& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, syn::Lifetime>) {
      visitor_.note_lifetime(x);
      count(2);
    } else if constexpr (std::is_same_v<U, syn::TypePath>) {
      visitor_.note_type_path(x);
      U::each(x, *this);
    } else if constexpr (std::is_same_v<U, syn::Type>) {
      if (const tok::Ident* id = plain_type_ident(x)) {
        if (!visitor_.param_map.empty()) visitor_.note_path_name(*id);
        count(1);
      } else if (type_forms::hands_on(x)) {
        hand_on(x);
      } else {
        U::each(x, *this);
      }
    } else if constexpr (type_forms::may_hand_on<U>) {
      if (type_forms::hands_on(x))
        hand_on(x);
      else
        U::each(x, *this);
    } else if constexpr (type_forms::handed_on<U>) {
      panic("a rare type form reached the type scan");
    } else if constexpr (std::is_same_v<U, syn::Op>) {
      count(x.text.size());
    } else if constexpr (std::is_same_v<U, tok::Ident> || std::is_same_v<U, tok::Literal> ||
                         std::is_same_v<U, tok::Group> || std::is_same_v<U, tok::Punct>) {
      count(1);
    } else if constexpr (std::is_same_v<U, tok::TokenStream>) {
      count(x.size());
    } else if constexpr (std::is_same_v<U, std::monostate>) {
    } else if constexpr (syn::detail::is_optional<U>::value || syn::detail::is_box<U>::value) {
      if (x) (*this)(*x);
    } else if constexpr (syn::detail::is_vector<U>::value) {
      for (const auto& e : x) (*this)(e);
    } else {
      U::each(x, *this);
    }
  }

  template <class F>
  void group(const syn::Delim&, F&& inner) {
    count(1);
    ++inside_groups_;
    inner();
    --inside_groups_;
  }

  TypeFacts facts() const { return {visitor_.saw_type_param, visitor_.saw_lifetime, restated_trees_}; }

 private:
  void count(std::size_t n) {
    if (inside_groups_ == 0) restated_trees_ += n;
  }
  template <class N>
  void hand_on(const N& x) {
    // Counted by printing: only when the count is asked for.
    if (counts_ && inside_groups_ == 0) restated_trees_ += syn::print(x).size();
    visit_whole(x);
  }
  void visit_whole(const syn::Type& x) { visitor_.visit_type(x); }
  void visit_whole(const syn::GenericArgument& x) { visitor_.visit_generic_argument(x); }
  void visit_whole(const syn::PathSegment& x) { visitor_.visit_path_segment(x); }

  TypeVisitor visitor_;
  bool counts_;
  std::size_t restated_trees_ = 0;
  std::size_t inside_groups_ = 0;
};

}  // namespace

TypeFacts scan_field_type(const syn::Type& ty, const BorrowParamMap& map) {
  TypeScan scan(map, true);
  scan(ty);
  return scan.facts();
}

std::pair<bool, bool> check_type_for_parameters(const syn::Type& ty, const BorrowParamMap& map) {
  TypeScan scan(map, false);
  scan(ty);
  const TypeFacts facts = scan.facts();
  return {facts.type_param, facts.lifetime};
}
// The map the scan reads, made by the driver.
BorrowParamMap::BorrowParamMap(std::vector<value_type> entries) : entries_(std::move(entries)) {
  if (entries_.empty()) return;  // no table to make
  index_.reserve(entries_.size());
  std::size_t kept = 0;
  for (value_type& e : entries_) {
    if (!index_.try_emplace(e.first, static_cast<std::uint32_t>(kept)).second) continue;
    if (&entries_[kept] != &e) entries_[kept] = std::move(e);
    ++kept;
  }
  entries_.resize(kept);
}

BorrowParamMap::const_iterator BorrowParamMap::find(const tok::Ident& name) const {
  const auto at = index_.find(name);
  return at == index_.end() ? end() : begin() + at->second;
}

}  // namespace kl

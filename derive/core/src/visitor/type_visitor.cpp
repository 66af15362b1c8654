#include "visitor/type_visitor.hpp"

#include <cstdint>
#include <utility>

#include "syntax/tree_view.hpp"

namespace kl {

namespace {

// How many trees the node prints at its top level: its tokens outside
// groups, and each group printed as one (a delimited group, a kept
// invisible one, one kept whole).
std::size_t printed_trees(const syn::Tree& t, syn::NodeId n) {
  using K = syn::Entry::Kind;
  std::size_t trees = 0;
  std::size_t depth = 0;
  for (std::uint32_t p = t[n].first; p < t[n].end; ++p) {
    const syn::Entry& e = t.entry(p);
    const bool kept = (t.marks(p) & syn::mark::kept) != 0;
    switch (e.kind) {
      case K::Ident:
      case K::Punct:
      case K::Literal:
        if (depth == 0) ++trees;
        break;
      case K::Open:
        if (depth == 0) ++trees;
        if ((t.marks(p) & syn::mark::verbatim) != 0)
          p = e.partner;
        else
          ++depth;
        break;
      case K::NoneOpen:
        if (!kept) break;
        if (depth == 0) ++trees;
        ++depth;
        break;
      case K::NoneClose:
        if (!kept) break;
        [[fallthrough]];
      case K::Close:
        if (depth > 0) --depth;
        break;
      case K::End:
        break;
    }
  }
  return trees;
}

}  // namespace

void TypeVisitor::visit(const syn::Tree& t, syn::NodeId n) {
  const bool no_params = param_map.empty();
  for (syn::NodeId k = n; k != t.end_of(n); ++k) {
    const syn::NodeKind kind = t.kind(k);
    if (kind == syn::NodeKind::Lifetime)
      note_lifetime(t, k);
    else if (kind == syn::NodeKind::TypePath && !no_params)
      note_type_path(t, k);
  }
}

void TypeVisitor::note_lifetime(const syn::Tree& t, syn::NodeId lifetime) {
  if (!syn::lifetime_name(t, lifetime).is("static")) saw_lifetime = true;
}

// A path after a qualified self starts with `::`: only a path without one
// can be a single identifier.
void TypeVisitor::note_type_path(const syn::Tree& t, syn::NodeId type_path) {
  const tok::Ident* id = syn::type_path_ident(t, type_path);
  if (id == nullptr) return;
  auto it = param_map.find(*id);
  if (it == param_map.end()) return;
  saw_type_param = true;
  if (it->second) saw_lifetime = true;
}

TypeFacts scan_field_type(const syn::Tree& t, syn::NodeId ty, const BorrowParamMap& map) {
  TypeVisitor v(map);
  if (syn::plain_type_ident(t, ty) != nullptr) {  // the commonest field types, one tree
    if (!map.empty()) v.note_type_path(t, t.first_child(ty));
    return {v.saw_type_param, v.saw_lifetime, 1};
  }
  v.visit(t, ty);
  return {v.saw_type_param, v.saw_lifetime, printed_trees(t, ty)};
}

std::pair<bool, bool> check_type_for_parameters(const syn::Tree& t, syn::NodeId ty, const BorrowParamMap& map) {
  TypeVisitor v(map);
  v.visit(t, ty);
  return {v.saw_type_param, v.saw_lifetime};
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

#include "visitor/type_visitor.hpp"

#include <cstdint>
#include <utility>

namespace kl {

namespace {

// How many trees the node prints at its top level: its tokens outside
// groups, and each group printed as one (a delimited group, a kept
// invisible one, one kept whole). A group left open at the node's end
// prints its tokens without delimiters. Tests in order of frequency, not
// a switch: a jump table's branch mispredicts on every other entry.
std::size_t printed_trees(const syn::Tree& t, syn::NodeId n) {
  using K = syn::Entry::Kind;
  std::size_t trees = 0;
  const std::uint32_t end = t[n].end;
  for (std::uint32_t p = t[n].first; p < end; ++p) {
    const syn::Entry& e = t.entry(p);
    if (e.kind <= K::Literal) {
      ++trees;
      continue;
    }
    const bool group = e.kind == K::Open || (e.kind == K::NoneOpen && (t.marks(p) & syn::mark::kept) != 0);
    if (!group || e.partner >= end) continue;  // looked through, or a close whose open lies before the node
    ++trees;
    p = e.partner;
  }
  return trees;
}

}  // namespace

void TypeVisitor::visit(const syn::Tree& t, syn::NodeId n) {
  const bool no_params = param_map.empty();
  const syn::NodeId end = t.end_of(n);
  for (syn::NodeId k = n; k != end; ++k) {
    const syn::NodeKind kind = t.kind(k);
    syn::NodeId path = syn::no_node;
    if (kind == syn::NodeKind::Type) {
      // A plain path type (`u8`, `T`): one TypePath record, the rest passed.
      if (syn::is_plain_path_type(t, k)) {
        path = k + 1;
        k += 3;
      }
    } else if (kind == syn::NodeKind::Lifetime) {
      note_lifetime(t, k);
    } else if (kind == syn::NodeKind::TypePath) {
      path = k;
    }
    if (path != syn::no_node && !no_params) note_type_path(t, path);
  }
}

TypeFacts scan_field_type(const syn::Tree& t, syn::NodeId ty, const BorrowParamMap& map) {
  TypeVisitor v(map);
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
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

BorrowParamMap::const_iterator BorrowParamMap::find(const tok::Ident& name) const {
  const auto at = index_.find(name);
  return at == index_.end() ? end() : begin() + at->second;
}

}  // namespace kl

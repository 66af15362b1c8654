#include "visitor/type_visitor.hpp"

#include <algorithm>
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
    if (kind == syn::NodeKind::Type) {
      // A plain path type (`u8`, `T`): one TypePath record, the rest passed.
      if (syn::is_plain_path_type(t, k)) {
        if (!no_params) note_type_path(t, k + 1);
        k += 3;
      }
    } else if (kind == syn::NodeKind::Lifetime) {
      note_lifetime(t, k);
    } else if (kind == syn::NodeKind::TypePath) {
      if (!no_params) note_type_path(t, k);
    }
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

namespace {

// Where `name` goes in the map's index: the first position whose entry's
// name does not order before it.
const std::uint32_t* index_place(const std::vector<std::uint32_t>& index,
                                 const std::vector<BorrowParamMap::value_type>& entries, const tok::Ident& name) {
  return std::lower_bound(index.data(), index.data() + index.size(), name,
                          [&](std::uint32_t k, const tok::Ident& n) { return tok::IdentLess{}(entries[k].first, n); });
}

}  // namespace

// The map the scan reads, made by the driver.
BorrowParamMap::BorrowParamMap(std::vector<value_type> entries) : entries_(std::move(entries)) {
  index_.reserve(entries_.size());
  std::size_t kept = 0;
  for (value_type& e : entries_) {
    const std::uint32_t* at = index_place(index_, entries_, e.first);
    if (at != index_.data() + index_.size() && entries_[*at].first == e.first) continue;
    const auto place = index_.begin() + (at - index_.data());
    if (&entries_[kept] != &e) entries_[kept] = std::move(e);
    index_.insert(place, static_cast<std::uint32_t>(kept));
    ++kept;
  }
  entries_.resize(kept);
}

BorrowParamMap::const_iterator BorrowParamMap::find(const tok::Ident& name) const {
  const std::uint32_t* at = index_place(index_, entries_, name);
  if (at == index_.data() + index_.size() || !(entries_[*at].first == name)) return end();
  return begin() + *at;
}

}  // namespace kl

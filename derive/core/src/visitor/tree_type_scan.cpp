#include "visitor/tree_type_scan.hpp"

namespace kl::next {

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
  const syn::NodeId end = t.end_of(n);
  syn::NodeId item_end = 0;  // the end of the item statement the records are in
  for (syn::NodeId k = n; k != end; ++k) {
    switch (t.kind(k)) {
      case syn::NodeKind::Lifetime:
        if (k >= item_end) note_lifetime(t, k);
        break;
      case syn::NodeKind::TypePath:
        if (!no_params) note_type_path(t, k);
        break;
      case syn::NodeKind::Type:
        // A plain path type (`u8`, `T`): one TypePath record, the rest passed.
        if (syn::is_plain_path_type(t, k)) {
          if (!no_params) note_type_path(t, k + 1);
          k += 3;
        }
        break;
      case syn::NodeKind::StmtItem:
        if (k >= item_end) item_end = t.end_of(k);
        break;
      default:
        break;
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

}  // namespace kl::next

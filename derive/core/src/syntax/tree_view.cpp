#include "syntax/tree_view.hpp"

namespace kl::syn {

tok::Span entry_span(const Tree& t, std::uint32_t pos) {
  const Entry& e = t.entry(pos);
  if (e.kind == Entry::Kind::Punct) return tok::Span::from_code(e.partner);
  return tok::span_of_tree(*e.tree);
}

tok::Span first_printed_span(const Tree& t, NodeId n) {
  for (std::uint32_t p = t[n].first; p < t[n].end; ++p) {
    const Entry::Kind k = t.entry(p).kind;
    if (k == Entry::Kind::NoneOpen && (t.marks(p) & mark::kept) == 0) continue;
    if (k == Entry::Kind::NoneClose || k == Entry::Kind::Close || k == Entry::Kind::End) continue;
    return entry_span(t, p);
  }
  return tok::Span::call_site();
}

std::uint32_t nth_ident_from(const Tree& t, std::uint32_t pos, std::uint32_t end, unsigned k) {
  for (; pos < end; ++pos) {
    const Entry& e = t.entry(pos);
    if (e.is_none_boundary()) continue;
    if (e.kind != Entry::Kind::Ident) return end;
    if (k-- == 0) return pos;
  }
  return end;
}

std::uint32_t after_attrs_and_vis(const Tree& t, NodeId n) {
  std::uint32_t p = t[n].first;
  for (NodeId c = t.first_child(n); c != t.end_of(n); c = t.next(c)) {
    const NodeKind k = t.kind(c);
    if (k != NodeKind::Attribute && k != NodeKind::Visibility) break;
    p = t[c].end;
  }
  return p;
}

const tok::Group* attr_list(const Tree& t, NodeId attr) {
  for (std::uint32_t p = t[attr].first; p < t[attr].end; ++p)
    if (t.entry(p).kind == Entry::Kind::Open && (t.marks(p) & mark::verbatim) != 0)
      return std::get_if<tok::Group>(t.entry(p).tree);
  return nullptr;
}

const tok::Ident& item_kind_keyword(const Tree& t, NodeId item) {
  return ident_at(t, nth_ident_from(t, after_attrs_and_vis(t, item), t[item].end, 0));
}

const tok::Ident& item_name(const Tree& t, NodeId item) {
  return ident_at(t, nth_ident_from(t, after_attrs_and_vis(t, item), t[item].end, 1));
}

const tok::Ident& variant_name(const Tree& t, NodeId variant) {
  return ident_at(t, nth_ident_from(t, after_attrs_and_vis(t, variant), t[variant].end, 0));
}

const tok::Ident* field_name(const Tree& t, NodeId field) {
  const std::uint32_t ty = t[field_type(t, field)].first;
  const std::uint32_t p = nth_ident_from(t, after_attrs_and_vis(t, field), ty, 0);
  return p == ty ? nullptr : &ident_at(t, p);
}

std::uint32_t param_name_pos(const Tree& t, NodeId param) {
  const unsigned k = t.kind(param) == NodeKind::ConstParam ? 1 : 0;  // after `const`
  return nth_ident_from(t, after_attrs_and_vis(t, param), t[param].end, k);
}

const tok::Ident& param_name(const Tree& t, NodeId param) { return ident_at(t, param_name_pos(t, param)); }

bool is_maybe_sized(const Tree& t, NodeId bound) {
  const NodeId trait = t.first_child(bound);
  if (trait == t.end_of(bound) || t.kind(trait) != NodeKind::TraitBound) return false;
  const NodeId modifier = t.child(trait, NodeKind::BoundModifier);
  const NodeId path = t.child(trait, NodeKind::Path);
  if (modifier == no_node || path == no_node) return false;
  bool question = false;
  for (std::uint32_t p = t[modifier].first; p < t[modifier].end; ++p) {
    const Entry& e = t.entry(p);
    if (e.kind == Entry::Kind::Ident) return false;  // `const`, `async`, `~const`
    if (e.kind == Entry::Kind::Punct && e.ch == '?') question = true;
  }
  const tok::Ident* id = single_ident(t, path);
  return question && id && id->is("Sized");
}

}  // namespace kl::syn

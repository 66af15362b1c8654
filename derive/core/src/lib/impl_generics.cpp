#include "lib/impl_generics.hpp"

#include <optional>
#include <string>
#include <utility>

#include "syntax/tree_view.hpp"
#include "syntax/tree_walk.hpp"
#include "tokens/ident.hpp"

namespace kl {

namespace {

bool is_helper_attr(const syn::Tree& t, syn::NodeId attr) {
  const syn::NodeId path = syn::attr_path(t, attr);
  const tok::Ident* id = path == syn::no_node ? nullptr : syn::single_ident(t, path);
  return id && id->is("kelplend");
}

tok::Ident replacement_name(const tok::Ident& name) {
  return tok::ident_new(name.text + "KLParamC", name.span);
}

// The parameter's attributes but the helper's.
void emit_kept_attrs(tok::TokenStream& out, const syn::Tree& t, syn::NodeId param) {
  for (syn::NodeId c = t.first_child(param); c != t.end_of(param); c = t.next(c)) {
    if (t.kind(c) != syn::NodeKind::Attribute) break;
    if (!is_helper_attr(t, c)) syn::print_node_split(out, t, c);
  }
}

// The parameter's own tokens in [from, to), invisible group boundaries
// passed over; with `puncts`, only its punctuation but `=`: the `:` and the
// `+` between its bounds.
void emit_own(tok::TokenStream& out, const syn::Tree& t, std::uint32_t from, std::uint32_t to, bool puncts) {
  for (std::uint32_t p = from; p < to; ++p) {
    const syn::Entry& e = t.entry(p);
    if (e.is_none_boundary() || (puncts && (e.kind != syn::Entry::Kind::Punct || e.ch == '='))) continue;
    syn::emit_entry(out, t, p);
  }
}

// `Name: Bounds` of a TypeParam, the default left out.
void emit_type_param(tok::TokenStream& out, const syn::Tree& t, syn::NodeId param, bool may_borrow) {
  emit_kept_attrs(out, t, param);
  const std::uint32_t name = syn::param_name_pos(t, param);
  emit_own(out, t, name, name + 1, false);
  std::size_t bound_count = 0;
  std::uint32_t stop = t[param].end;  // before the default's `=` and type
  for (syn::NodeId c = t.first_child(param); c != t.end_of(param); c = t.next(c)) {
    if (t.kind(c) == syn::NodeKind::TypeParamBound) ++bound_count;
    if (t.kind(c) == syn::NodeKind::Type) stop = t[c].first;
  }
  if (bound_count == 0) return;
  if (!may_borrow) {
    std::uint32_t p = name + 1;
    for (syn::NodeId b = t.first_child(param); b != t.end_of(param); b = t.next(b)) {
      if (t.kind(b) != syn::NodeKind::TypeParamBound) continue;
      emit_own(out, t, p, t[b].first, true);
      syn::print_node_split(out, t, b);
      p = t[b].end;
    }
    emit_own(out, t, p, stop, true);
    return;
  }
  std::vector<syn::NodeId> bounds(bound_count);
  std::size_t k = 0;
  for (syn::NodeId c = t.first_child(param); c != t.end_of(param); c = t.next(c))
    if (t.kind(c) == syn::NodeKind::TypeParamBound) bounds[k++] = c;
  // Every bound but `?Sized`, last written first, with `+` of the call site
  // between them.
  bool first = true;
  for (std::size_t i = bounds.size(); i-- > 0;) {
    if (syn::is_maybe_sized(t, bounds[i])) continue;
    if (first) {
      emit_own(out, t, name + 1, t[bounds.front()].first, true);  // the `:`
      first = false;
    } else {
      out.push(tok::Punct{'+', tok::Spacing::Alone, tok::Span{}});
    }
    syn::print_node_split(out, t, bounds[i]);
  }
}

// `const N: Type`, the default left out.
void emit_const_param(tok::TokenStream& out, const syn::Tree& t, syn::NodeId param) {
  emit_kept_attrs(out, t, param);
  const syn::NodeId ty = t.child(param, syn::NodeKind::Type);
  emit_own(out, t, syn::after_attrs_and_vis(t, param), t[ty].first, false);
  syn::print_node_split(out, t, ty);
}

}  // namespace

ImplGenerics impl_generics(const syn::Tree& t, syn::NodeId generics) {
  ImplGenerics out;
  for (syn::NodeId gp = t.first_child(generics); gp != t.end_of(generics); gp = t.next(gp)) {
    const syn::NodeId p = syn::param_of(t, gp);
    if (t.kind(p) == syn::NodeKind::LifetimeParam) {
      ++out.lifetime_count;
      continue;
    }
    out.names.push_back(syn::param_name(t, p));
    out.params.push_back(ImplParam{p});
  }
  return out;
}

BorrowParamMap borrow_param_map(const syn::Tree& t, std::vector<ImplParam>& params, const MayBorrowSet& listed) {
  // At most one entry a parameter: made in place, the rest dropped after.
  std::vector<BorrowParamMap::value_type> entries(params.size());
  std::size_t k = 0;
  for (ImplParam& p : params) {
    if (t.kind(p.node) != syn::NodeKind::TypeParam) continue;
    const tok::Ident& name = syn::param_name(t, p.node);
    p.may_borrow = has_attr(t, p.node, "may_borrow") || listed.contains(name);
    BorrowParamMap::value_type& entry = entries[k++];
    entry.first = name;
    if (p.may_borrow) entry.second.emplace(replacement_name(name));
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k), entries.end());
  return BorrowParamMap(std::move(entries));
}

std::vector<tok::Ident> type_param_names(const syn::Tree& t, const std::vector<ImplParam>& params) {
  std::vector<tok::Ident> out;
  for (const ImplParam& p : params) {
    const bool replacement = p.node == syn::no_node;
    if (replacement || t.kind(p.node) == syn::NodeKind::TypeParam)
      out.push_back(replacement ? *p.replacement : syn::param_name(t, p.node));
  }
  return out;
}

void emit_impl_param(tok::TokenStream& out, const syn::Tree& t, const ImplParam& p) {
  if (p.node == syn::no_node)
    out.push(*p.replacement);
  else if (t.kind(p.node) == syn::NodeKind::TypeParam)
    emit_type_param(out, t, p.node, p.may_borrow);
  else
    emit_const_param(out, t, p.node);
}

void emit_impl_params(tok::TokenStream& out, const syn::Tree& t, const std::vector<ImplParam>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out.push(tok::Punct{',', tok::Spacing::Alone, tok::Span::call_site()});
    emit_impl_param(out, t, params[i]);
  }
}

void emit_names(tok::TokenStream& out, const std::vector<tok::Ident>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.push(tok::Punct{',', tok::Spacing::Alone, tok::Span::call_site()});
    out.push(names[i]);
  }
}

}  // namespace kl

#include "lib/attrs.hpp"

#include <optional>
#include <utility>

#include "syntax/cursor.hpp"
#include "syntax/peek.hpp"
#include "syntax/tree_view.hpp"

namespace kl {

namespace {

// Attribute arguments are read with a cursor, which looks through invisible
// groups: a macro fragment holding one token counts as that token. Most
// attributes are other derives' and the compiler's (`#[repr(C)]`), told
// apart by their first trees without flattening them.

bool holds_invisible_group(const tok::TokenStream& s) {
  for (const tok::TokenTree& t : s) {
    const auto* g = get_if<tok::Group>(&t);
    if (g && g->delimiter == tok::Delimiter::None) return true;
  }
  return false;
}

// Whether a cursor over `s` can read `word` first.
bool may_begin_with(const tok::TokenStream& s, std::string_view word) {
  if (s.size() == 0) return false;
  if (const auto* id = get_if<tok::Ident>(&s[0])) return id->is(word);
  const auto* g = get_if<tok::Group>(&s[0]);
  return g && g->delimiter == tok::Delimiter::None;
}

// Whether the identifier prints as `text` (`r#` included when raw).
bool printed_is(const tok::Ident& id, std::string_view text) {
  if (id.raw && !text.starts_with("r#")) return false;
  return id.text == (id.raw ? text.substr(2) : text);
}

// The inside of `may_borrow(...)` when `c` holds exactly that: the plain
// identifier and one delimited group, nothing after it.
std::optional<syn::Cursor> may_borrow_list(const syn::Cursor& c) {
  auto kw = c.ident();
  if (!kw || !kw->ident->is("may_borrow")) return std::nullopt;
  for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace}) {
    if (auto list = kw->next.group(d)) {
      if (!list->next.eof()) return std::nullopt;
      return list->inside;
    }
  }
  return std::nullopt;
}

// Zero or more non-keyword identifiers separated by commas, a trailing comma
// allowed, into `names`; false when the list is malformed.
bool parse_names(syn::Cursor c, std::vector<tok::Ident>& names) {
  while (!c.eof()) {
    if (!syn::peek_ident(c)) return false;
    const auto name = c.ident();
    names.push_back(*name->ident);
    c = name->next;
    if (c.eof()) break;
    if (!syn::eat_op(c, ",")) return false;
  }
  return true;
}

}  // namespace

bool has_attr(const syn::Tree& t, syn::NodeId holder, std::string_view keyword) {
  for (syn::NodeId attr = t.first_child(holder); attr != t.end_of(holder); attr = t.next(attr)) {
    if (t.kind(attr) != syn::NodeKind::Attribute) break;
    const tok::Group* g = syn::attr_list(t, attr);
    if (!g) continue;
    if (g->inner().size() == 1) {
      if (const auto* id = get_if<tok::Ident>(&g->inner()[0])) {
        if (printed_is(*id, keyword)) return true;
        continue;
      }
    }
    if (!holds_invisible_group(g->inner())) continue;
    const syn::TokenBuffer buf(g->inner());
    auto id = buf.begin().ident();
    if (id && id->next.eof() && printed_is(*id->ident, keyword)) return true;
  }
  return false;
}

MayBorrowSet::MayBorrowSet(std::vector<tok::Ident> names) : names_(std::move(names)) {
  if (names_.empty()) return;  // no table to make
  index_.reserve(names_.size());
  std::size_t kept = 0;
  for (tok::Ident& n : names_) {
    if (!index_.try_emplace(n, static_cast<std::uint32_t>(kept)).second) continue;
    if (&names_[kept] != &n) names_[kept] = std::move(n);
    ++kept;
  }
  names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(kept), names_.end());
}

bool MayBorrowSet::contains(const tok::Ident& name) const { return !names_.empty() && index_.contains(name); }

MayBorrowAttr get_may_borrow_attr(const syn::Tree& t, syn::NodeId holder) {
  std::vector<tok::Ident> names;
  for (syn::NodeId attr = t.first_child(holder); attr != t.end_of(holder); attr = t.next(attr)) {
    if (t.kind(attr) != syn::NodeKind::Attribute) break;
    const tok::Group* g = syn::attr_list(t, attr);
    if (!g || !may_begin_with(g->inner(), "may_borrow")) continue;
    const syn::TokenBuffer buf(g->inner());
    const std::optional<syn::Cursor> list = may_borrow_list(buf.begin());
    if (!list) continue;
    if (!parse_names(*list, names)) return {MayBorrowSet(), syn::first_printed_span(t, attr)};
  }
  return {MayBorrowSet(std::move(names)), std::nullopt};
}

}  // namespace kl

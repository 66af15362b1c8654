#include "lib/attrs.hpp"

#include <algorithm>
#include <utility>

#include "syntax/cursor.hpp"
#include "syntax/peek.hpp"
#include "syntax/print.hpp"

namespace kl {

namespace {

// The inner group of `may_borrow(...)` when the attribute's group is exactly
// that: the plain identifier and one delimited group, nothing after it.
const tok::Group* may_borrow_list(const syn::Attribute& attr) {
  const tok::Group* g = attr.list();
  if (!g || g->inner().size() != 2) return nullptr;
  const auto* kw = get_if<tok::Ident>(&g->inner()[0]);
  const auto* inner = get_if<tok::Group>(&g->inner()[1]);
  if (!kw || !kw->is("may_borrow") || !inner || inner->delimiter == tok::Delimiter::None) return nullptr;
  return inner;
}

// Whether the identifier prints as `text` (`r#` included when raw).
bool printed_is(const tok::Ident& id, std::string_view text) {
  if (!id.raw) return id.text == text;
  return text.starts_with("r#") && id.text == text.substr(2);
}

// Zero or more non-keyword identifiers separated by commas, a trailing comma
// allowed, into `set`; false when the list is malformed.
bool parse_names(const tok::TokenStream& tokens, MayBorrowSet& set) {
  syn::TokenBuffer buf(tokens);
  syn::Cursor c = buf.begin();
  while (!c.eof()) {
    auto name = syn::parse_ident(c);
    if (!name) return false;
    set.insert(name.take());
    if (c.eof()) break;
    if (!syn::eat_op(c, ",")) return false;
  }
  return true;
}

}  // namespace

bool has_attr(const syn::List<syn::Attribute>& attrs, std::string_view keyword) {
  for (const syn::Attribute& attr : attrs) {
    const tok::Group* g = attr.list();
    if (!g || g->inner().size() != 1) continue;
    const auto* id = get_if<tok::Ident>(&g->inner()[0]);
    if (id && printed_is(*id, keyword)) return true;
  }
  return false;
}

bool MayBorrowSet::insert(tok::Ident name) {
  const auto at = std::lower_bound(names_.begin(), names_.end(), name, tok::IdentLess{});
  if (at != names_.end() && *at == name) return false;
  names_.insert(at, std::move(name));
  return true;
}

bool MayBorrowSet::contains(const tok::Ident& name) const {
  return std::binary_search(names_.begin(), names_.end(), name, tok::IdentLess{});
}

std::variant<MayBorrowSet, tok::Span> get_may_borrow_attr(const syn::List<syn::Attribute>& attrs) {
  MayBorrowSet set;
  for (const syn::Attribute& attr : attrs) {
    const tok::Group* list = may_borrow_list(attr);
    if (!list) continue;
    if (!parse_names(list->inner(), set)) return syn::span_of(attr);
  }
  return set;
}

}  // namespace kl

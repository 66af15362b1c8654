#include "cfg_attr.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "display.hpp"

namespace kl::expand {
namespace {

using tok::Delimiter;
using tok::Group;
using tok::TokenStream;
using tok::TokenTree;

bool is_ident(const TokenTree& t, std::string_view text) {
  const auto* i = get_if<tok::Ident>(&t);
  return i != nullptr && i->is(text);
}

bool is_punct(const TokenTree& t, char ch) {
  const auto* p = get_if<tok::Punct>(&t);
  return p != nullptr && p->ch == ch;
}

// The trees of `s` split at its top-level commas, an empty last part (a
// trailing comma) left out.
std::vector<TokenStream> split_at_commas(const TokenStream& s) {
  std::vector<TokenStream> parts(1);
  for (const TokenTree& t : s) {
    if (is_punct(t, ',')) {
      parts.emplace_back();
    } else {
      parts.back().push(t);
    }
  }
  if (parts.back().empty()) parts.pop_back();
  return parts;
}

// The parts of `cfg_attr(PRED, ATTR, ...)`: PRED first, then each ATTR.
std::optional<std::vector<TokenStream>> cfg_attr_parts(const TokenStream& attr) {
  if (attr.size() != 2 || !is_ident(attr[0], "cfg_attr")) return std::nullopt;
  const auto* args = get_if<Group>(&attr[1]);
  if (args == nullptr || args->delimiter != Delimiter::Parenthesis) return std::nullopt;
  auto parts = split_at_commas(args->inner());
  if (parts.size() < 2 || parts.front().empty()) return std::nullopt;
  return parts;
}

// `derive(..., KelpLend, ...)`, the derive and the name each possibly a path.
bool derives_kelplend(const TokenStream& attr) {
  if (attr.size() < 2) return false;
  const auto* list = get_if<Group>(&attr[attr.size() - 1]);
  if (list == nullptr || list->delimiter != Delimiter::Parenthesis ||
      !is_ident(attr[attr.size() - 2], "derive")) {
    return false;
  }
  for (const TokenStream& path : split_at_commas(list->inner())) {
    if (!path.empty() && is_ident(path[path.size() - 1], "KelpLend")) return true;
  }
  return false;
}

// Whether the attribute, or one that a `cfg_attr` in it stands for, is the
// derive or its helper.
bool concerns_derive(const TokenStream& attr) {
  std::vector<TokenStream> pending{attr};
  while (!pending.empty()) {
    const TokenStream a = std::move(pending.back());
    pending.pop_back();
    if (!a.empty() && is_ident(a[0], "kelplend")) return true;
    if (derives_kelplend(a)) return true;
    if (auto parts = cfg_attr_parts(a)) {
      for (std::size_t i = 1; i < parts->size(); ++i) pending.push_back(std::move((*parts)[i]));
    }
  }
  return false;
}

// Appends to `out` the attributes `#` `[body]` stands for, and the
// assumptions made.
void expand_attr(const tok::Punct& hash, const Group& brackets, TokenStream& out,
                 std::vector<AssumedCfg>& assumed) {
  // Attributes still to place, the next one last.
  std::vector<TokenStream> pending{brackets.inner()};
  while (!pending.empty()) {
    const TokenStream a = std::move(pending.back());
    pending.pop_back();
    auto parts = cfg_attr_parts(a);
    if (parts && concerns_derive(a)) {
      assumed.push_back(AssumedCfg{hash.span, brackets.span_close, display_tokens(parts->front())});
      for (std::size_t i = parts->size(); i-- > 1;) pending.push_back(std::move((*parts)[i]));
      continue;
    }
    out.push(hash);
    out.push(Group{Delimiter::Bracket, a, brackets.span, brackets.span_open, brackets.span_close});
  }
}

// `#` followed by a bracket group whose attribute is a `cfg_attr` about the
// derive.
const Group* derive_cfg_attr_at(const TokenStream& s, std::size_t i) {
  if (i + 1 >= s.size() || !is_punct(s[i], '#')) return nullptr;
  const auto* g = get_if<Group>(&s[i + 1]);
  if (g == nullptr || g->delimiter != Delimiter::Bracket) return nullptr;
  if (!cfg_attr_parts(g->inner()) || !concerns_derive(g->inner())) return nullptr;
  return g;
}

}  // namespace

CfgAttrsExpanded expand_derive_cfg_attrs(const TokenStream& file) {
  // One open level per group being rebuilt.
  struct Level {
    const TokenStream* in;
    const Group* group;  // none for the file
    std::size_t next = 0;
    TokenStream out;
  };
  CfgAttrsExpanded result;
  std::vector<Level> open;
  open.push_back(Level{&file, nullptr, 0, {}});
  while (true) {
    Level& top = open.back();
    if (top.next == top.in->size()) {
      TokenStream done = std::move(top.out);
      const Group* g = top.group;
      open.pop_back();
      if (open.empty()) {
        result.stream = std::move(done);
        return result;
      }
      Level& parent = open.back();
      parent.out.push(Group{g->delimiter, std::move(done), g->span, g->span_open, g->span_close});
      continue;
    }
    const std::size_t i = top.next;
    const TokenTree& tree = (*top.in)[i];
    if (const Group* attr = derive_cfg_attr_at(*top.in, i)) {
      expand_attr(get<tok::Punct>(tree), *attr, top.out, result.assumed);
      top.next = i + 2;
    } else if (const auto* g = get_if<Group>(&tree)) {
      top.next = i + 1;
      open.push_back(Level{&g->inner(), g, 0, {}});  // `top` is not used past here
    } else {
      top.out.push(tree);
      top.next = i + 1;
    }
  }
}

}  // namespace kl::expand

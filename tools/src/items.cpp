#include "items.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/tree.hpp"
#include "syntax/tree_view.hpp"

namespace kl::expand {
namespace {

using syn::Cursor;
using syn::NodeId;
using syn::NodeKind;
using syn::Tree;
using tok::Delimiter;
using tok::Span;
using tok::TokenStream;

// Index of the tree at `c` within `level`, the stream the cursor reads.
std::size_t index_at(const TokenStream& level, const Cursor& c) {
  if (c.eof()) return level.size();
  return static_cast<std::size_t>(c.token_tree()->tree - &level[0]);
}

const tok::Ident* ident_at(const Cursor& c) {
  auto hit = c.ident();
  return hit ? hit->ident : nullptr;
}

bool word_at(const Cursor& c, std::string_view word) {
  const tok::Ident* i = ident_at(c);
  return i != nullptr && i->is(word);
}

Cursor after(const Cursor& c) {
  auto hit = c.token_tree();
  return hit ? hit->next : c;
}

// Where an item ends: the first `;`, or also the first brace group outside
// angle brackets (`impl<T: Fn() -> X> Tr for S<{ N }> { ... }`) that is not
// a macro call's (`where m!{ u8 }: Copy`).
enum class ItemEnd { Semicolon, SemicolonOrBrace };

void skip_to_end(Cursor& c, ItemEnd end) {
  int angle = 0;
  bool arrow_head = false;  // the previous punctuation was a Joint `-` or `=`
  bool after_name = false;  // the previous tree was an identifier
  bool macro_bang = false;  // the previous trees were an identifier and `!`
  while (!c.eof()) {
    auto hit = c.token_tree();
    c = hit->next;
    if (const auto* g = get_if<tok::Group>(hit->tree)) {
      if (end == ItemEnd::SemicolonOrBrace && g->delimiter == Delimiter::Brace && angle == 0 &&
          !macro_bang)
        return;
      arrow_head = after_name = macro_bang = false;
      continue;
    }
    const auto* p = get_if<tok::Punct>(hit->tree);
    macro_bang = p != nullptr && p->ch == '!' && after_name;
    after_name = holds_alternative<tok::Ident>(*hit->tree);
    if (p == nullptr) {
      arrow_head = false;
      continue;
    }
    if (p->ch == ';') return;
    if (p->ch == '<') ++angle;
    if (p->ch == '>' && !arrow_head && angle > 0) --angle;
    arrow_head = (p->ch == '-' || p->ch == '=') && p->spacing == tok::Spacing::Joint;
  }
}

// `path!` followed by an optional name (`macro_rules! name`) and a group;
// a group other than braces may be followed by `;`.
bool skip_macro_call(Cursor& c, syn::TreeBuilder& b) {
  Cursor m = c;
  const NodeId start = b.mark();
  const bool path = syn::parse_path(m, b, syn::PathStyle::Mod).ok();
  b.truncate(start);
  if (!path) return false;
  if (!syn::eat_op(m, "!")) return false;
  if (ident_at(m) != nullptr) m = after(m);
  auto hit = m.token_tree();
  if (!hit || !holds_alternative<tok::Group>(*hit->tree)) return false;
  m = hit->next;
  if (get<tok::Group>(*hit->tree).delimiter != Delimiter::Brace) syn::eat_op(m, ";");
  c = m;
  return true;
}

struct DeriveList {
  bool is_derive = false;
  // The path naming `KelpLend`, when the list has one.
  std::optional<std::pair<Span, Span>> kelplend;
};

// The identifier of a Path's last segment, or null when it has none.
const tok::Ident* last_segment_ident(const Tree& t, NodeId path) {
  NodeId last = syn::no_node;
  for (NodeId s = t.first_child(path); s != t.end_of(path); s = t.next(s))
    if (t.kind(s) == NodeKind::PathSegment) last = s;
  return last == syn::no_node ? nullptr : syn::first_ident(t, last);
}

DeriveList read_derive(const Tree& t, NodeId attr) {
  DeriveList out;
  const NodeId attr_path = syn::attr_path(t, attr);
  const tok::Ident* last = attr_path == syn::no_node ? nullptr : last_segment_ident(t, attr_path);
  if (last == nullptr) return out;
  const tok::Group* list = syn::attr_list(t, attr);
  if (!last->is("derive") || list == nullptr || list->delimiter != Delimiter::Parenthesis) {
    return out;
  }
  out.is_derive = true;
  syn::TokenBuffer buf(list->inner());
  Tree paths(buf);
  syn::TreeBuilder b(paths);
  Cursor c = buf.begin();
  while (!c.eof()) {
    const NodeId path = b.mark();
    if (!syn::parse_path(c, b, syn::PathStyle::Mod).ok()) break;
    const tok::Ident* end = last_segment_ident(paths, path);
    if (!out.kelplend && end != nullptr && end->is("KelpLend")) {
      // From the leading `::` or the first segment.
      const Span start = syn::entry_span(paths, syn::first_token(paths, path));
      out.kelplend = std::make_pair(start, end->span);
    }
    if (!syn::eat_op(c, ",")) break;
  }
  return out;
}

class Scanner {
 public:
  Scanner(bool all, std::vector<FoundItem>& out) : all_(all), out_(out) {}

  // Inline modules are entered with a stack of open levels, not recursion.
  void scan(const TokenStream& file) {
    struct Level {
      const TokenStream* trees;
      std::unique_ptr<syn::TokenBuffer> buffer;
      std::unique_ptr<Tree> tree;  // an item's attributes at a time
      Cursor at;
    };
    std::vector<Level> open;
    auto enter = [&open](const TokenStream& trees) {
      auto buffer = std::make_unique<syn::TokenBuffer>(trees);
      auto tree = std::make_unique<Tree>(*buffer);
      const Cursor begin = buffer->begin();
      open.push_back(Level{&trees, std::move(buffer), std::move(tree), begin});
    };
    enter(file);
    while (!open.empty()) {
      Level& top = open.back();
      if (top.at.eof()) {
        open.pop_back();
        continue;
      }
      if (const TokenStream* module = scan_item(*top.trees, *top.tree, top.at)) enter(*module);
    }
  }

 private:
  // Reads one item at `c` and advances past it; gives the body of an inline
  // module to scan next.
  const TokenStream* scan_item(const TokenStream& level, Tree& tree, Cursor& c) {
    const Cursor start = c;
    syn::TreeBuilder b(tree);
    b.truncate(0);
    if (syn::parse_inner_attrs(c, b).ok() && b.mark() != 0) return nullptr;
    c = start;
    b.truncate(0);
    const bool read = syn::parse_outer_attrs(c, b).ok();
    std::vector<NodeId> attrs;
    for (NodeId a = 0; read && a < b.mark(); a = tree.next(a)) attrs.push_back(a);
    if (!read || !syn::parse_visibility(c, b).ok()) {
      c = after(start);
      return nullptr;
    }
    if (word_at(c, "struct") || word_at(c, "enum") ||
        (word_at(c, "union") && syn::peek_ident(after(c)))) {
      data_item(level, start, tree, attrs, c);
      return nullptr;
    }
    if (word_at(c, "mod") && ident_at(after(c)) != nullptr) {
      if (auto g = after(after(c)).group(Delimiter::Brace)) {
        c = g->next;
        return &g->group->inner();
      }
    }
    if (word_at(c, "use") || word_at(c, "static") || word_at(c, "type") ||
        (word_at(c, "extern") && word_at(after(c), "crate")) || const_item(c)) {
      skip_to_end(c, ItemEnd::Semicolon);
    } else if (!skip_macro_call(c, b)) {
      if (ident_at(c) != nullptr) {
        skip_to_end(c, ItemEnd::SemicolonOrBrace);
      } else {
        c = after(c);  // a stray token: the `#` of a malformed attribute, its group, ...
      }
    }
    if (c == start) c = after(start);
    return nullptr;
  }

  // `const NAME: T = value;`, as opposed to `const fn` and friends.
  static bool const_item(const Cursor& c) {
    if (!word_at(c, "const")) return false;
    const Cursor n = after(c);
    return !(word_at(n, "fn") || word_at(n, "unsafe") || word_at(n, "async") ||
             word_at(n, "extern"));
  }

  void data_item(const TokenStream& level, const Cursor& start, const Tree& tree,
                 const std::vector<NodeId>& attrs, Cursor& c) {
    const tok::Ident& keyword = *ident_at(c);
    const tok::Ident* name = ident_at(after(c));
    skip_to_end(c, ItemEnd::SemicolonOrBrace);

    // The compiler hands a derive the item without the derive attribute that
    // names it and without every derive attribute before that one; the
    // attributes after it stay. Without a `KelpLend` derive (`--all`), every
    // derive attribute goes.
    std::vector<bool> drop(attrs.size(), false);
    std::optional<std::pair<Span, Span>> call_site;
    for (std::size_t i = 0; i < attrs.size() && !call_site; ++i) {
      const DeriveList d = read_derive(tree, attrs[i]);
      drop[i] = d.is_derive;
      call_site = d.kelplend;
    }
    if (!call_site && !all_) return;

    FoundItem item;
    item.name = name != nullptr ? name->printed() : std::string(keyword.text);
    item.call_site_first = call_site ? call_site->first : keyword.span;
    item.call_site_last = call_site ? call_site->second : keyword.span;
    // Outer attributes come first, each as `#` and a bracket group.
    const std::size_t first = index_at(level, start);
    const std::size_t last = index_at(level, c);
    item.first = tok::span_of_tree(level[first]);
    item.last = tok::span_of_tree(level[last - 1]);
    for (std::size_t i = first; i < last; ++i) {
      const std::size_t attr = (i - first) / 2;
      if (attr < drop.size() && drop[attr]) continue;
      item.tokens.push(level[i]);
    }
    out_.push_back(std::move(item));
  }

  bool all_;
  std::vector<FoundItem>& out_;
};

}  // namespace

std::vector<FoundItem> find_items(const TokenStream& file, bool all) {
  std::vector<FoundItem> out;
  Scanner(all, out).scan(file);
  return out;
}

}  // namespace kl::expand

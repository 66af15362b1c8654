// Types, as tree records. `allow_plus` follows Rust's grammar: a type after
// `&`, `*`, `->` or `as` ends before `+`, so `&dyn A + B` leaves `+ B` to
// the caller; inside delimiters and in argument lists `+` joins bounds.
#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

Parsed parse_type_to(Cursor& c, TreeBuilder& b, bool allow_plus);

// Accepts `"C"`, `r"C"` and `r#"C"#` by looking at one or two leading characters. A byte string
// such as `b"C"` or a number is refused, and the length test keeps a lone `r` from being read past
// its end.
bool is_string_literal(const tok::Literal& lit) {
  return !lit.text.empty() && (lit.text[0] == '"' || (lit.text[0] == 'r' && lit.text.size() > 1 &&
                                                      (lit.text[1] == '"' || lit.text[1] == '#')));
}

// Closes `kind` around the closed node `n`, the builder's last subtree.
NodeId wrap(TreeBuilder& b, NodeId n, NodeKind kind, const Cursor& c) {
  b.precede(n, kind);
  b.close(n, c);
  return n;
}

inline constexpr std::uint32_t no_paren = 0xffffffffu;

// The Path `path`, the builder's last subtree, as the first bound of a
// trait object: a TraitBound with an empty modifier in front of the path,
// inside a TypeParamBound. `paren` is the position of the parenthesis
// group around it, when there is one.
void path_as_bound(TreeBuilder& b, NodeId path, const Cursor& c, std::uint32_t paren) {
  b.precede(path, NodeKind::BoundModifier);  // left empty: a record of its own
  b.precede(path, NodeKind::TraitBound);
  b.close(path, c);
  if (paren != no_paren) b.start_at(path, paren);
  wrap(b, path, NodeKind::TypeParamBound, c);
}

// A TypeGroup around the type an invisible group holds.
Parsed parse_type_group(Cursor& c, TreeBuilder& b) {
  const std::uint32_t open = c.position();
  auto group = *c.group(tok::Delimiter::None);
  const NodeId n = b.open(NodeKind::TypeGroup, c);
  b.keep_group(open);
  b.start_at(n, open);
  c = group.next;
  Cursor in = group.inside;
  if (!parse_type(in, b)) return false;
  if (!expect_end(in, b)) return false;
  b.close(n, c);
  return true;
}

// The element of `(T) + Bound` at `elem`, when it is a single trait: a
// path type, or a trait object of one `for<'a> Trait` bound without `dyn`.
// The records between `elem` and its bound are removed and the bound
// takes the parentheses at `paren`; the first bound is then at `elem`.
bool paren_trait_bound(TreeBuilder& b, NodeId elem, const Cursor& c, std::uint32_t paren) {
  const Tree& t = b.tree();
  const NodeId inner = elem + 1;
  if (t.kind(inner) == NodeKind::TypePath) {
    if (t.kind(inner + 1) != NodeKind::Path) return false;  // a qualified path
    b.unwrap(elem);
    b.unwrap(elem);
    path_as_bound(b, elem, c, paren);
    return true;
  }
  if (t.kind(inner) != NodeKind::TypeTraitObject) return false;
  const NodeId bound = inner + 1;
  if (t[inner].first != t[bound].first || t.next(bound) != t.end_of(inner) || t[bound].end != t[inner].end)
    return false;  // `dyn`, more bounds or a trailing `+`
  if (t.kind(bound + 1) != NodeKind::TraitBound) return false;
  const Entry& first = t.entry(t[bound + 1].first);
  if (first.kind == Entry::Kind::Open) return false;  // parenthesised already
  b.unwrap(elem);
  b.unwrap(elem);
  b.unwrap(elem);
  b.close(elem, c);
  b.start_at(elem, paren);
  wrap(b, elem, NodeKind::TypeParamBound, c);
  return true;
}

// `()`, `(T)`, `(T,)`, `(A, B)`, or `(Trait) + Bound`: the parenthesised
// type is then the first bound of a trait object.
Parsed parse_paren_or_tuple(Cursor& c, TreeBuilder& b, bool allow_plus, NodeId n) {
  const std::uint32_t paren = c.next_pos();
  auto group = *c.group(tok::Delimiter::Parenthesis);
  c = group.next;
  Cursor in = group.inside;
  if (in.eof()) return true;
  const NodeId elem = b.mark();
  if (!parse_type_to(in, b, true)) return false;
  if (in.eof()) {
    if (allow_plus && peek_op(c, "+") && paren_trait_bound(b, elem, c, paren)) {
      b.retag(n, NodeKind::TypeTraitObject);
      return parse_more_bounds(c, b);
    }
    b.retag(n, NodeKind::TypeParen);
    return true;
  }
  while (!in.eof()) {
    if (!expect_op(in, b, ",")) return false;
    if (in.eof()) return true;
    if (!parse_type_to(in, b, true)) return false;
  }
  return true;
}

// `[T]`, `[T; N]`.
Parsed parse_slice_or_array(Cursor& c, TreeBuilder& b, NodeId n) {
  auto group = *c.group(tok::Delimiter::Bracket);
  c = group.next;
  Cursor in = group.inside;
  if (!parse_type_to(in, b, true)) return false;
  if (in.eof()) return true;
  if (!expect_op(in, b, ";")) return false;
  if (!parse_expr(in, b)) return false;
  if (!expect_end(in, b)) return false;
  b.retag(n, NodeKind::TypeArray);
  return true;
}

// `*const T`, `*mut T`.
Parsed parse_ptr(Cursor& c, TreeBuilder& b) {
  eat_op(c, b, "*");
  Lookahead la(c);
  if (!la.keyword("const") && !la.keyword("mut")) return la.fail(b);
  c = c.past_token();
  return parse_type_to(c, b, false);
}

// `&'a mut T`; `&&T` is a reference to a reference.
Parsed parse_reference(Cursor& c, TreeBuilder& b) {
  eat_op(c, b, "&");
  eat_lifetime(c, b);
  eat_keyword(c, "mut");
  return parse_type_to(c, b, false);
}

// `<T as Trait>::Name`, `<T>::Name`.
Parsed parse_qualified_path(Cursor& c, TreeBuilder& b, bool allow_plus) {
  const NodeId start = b.mark();
  if (!parse_qself(c, b)) return false;
  if (!peek_op(c, "::")) return fail_expected_token(c, b, "::");
  if (!read_path(c, b, PathStyle::Type)) return false;
  return finish_path_type(c, b, start, allow_plus);
}

// The parameters of a function pointer, inside its parentheses: a
// BareFnArg each, or a BareVariadic last.
Parsed parse_bare_fn_args(Cursor& in, TreeBuilder& b) {
  while (!in.eof()) {
    const NodeId arg = b.open(NodeKind::BareFnArg, in);
    if (!read_outer_attrs(in, b)) return false;
    if (auto id = in.ident(); id && (peek_ident(in) || is_word(*id->ident, "_"))) {
      Cursor after_colon;
      if (peek_op(id->next, ":", &after_colon) && !peek_op(id->next, "::")) in = after_colon;
    }
    if (eat_op(in, b, "...")) {
      b.retag(arg, NodeKind::BareVariadic);
      eat_op(in, b, ",");
      b.close(arg, in);
      return expect_end(in, b);
    }
    if (!parse_type(in, b)) return false;
    b.close(arg, in);
    if (in.eof()) break;
    if (!expect_op(in, b, ",")) return false;
  }
  return true;
}

// `unsafe extern "C" fn(A, B, ...) -> R` in the TypeBareFn `n`, after its
// `for<...>` if any.
Parsed parse_bare_fn(Cursor& c, TreeBuilder& b, NodeId n) {
  eat_keyword(c, "unsafe");
  if (peek_keyword(c, "extern")) {
    const NodeId abi = b.open(NodeKind::Abi, c);
    eat_keyword(c, "extern");
    // The name may be a literal fragment: its groups are kept on the Abi.
    const GroupsAround groups(c);
    if (!groups.check(b)) return false;
    if (auto lit = c.literal(); lit && is_string_literal(*lit->literal)) c = lit->next;
    groups.close(c, b, abi);
    b.close(abi, c);
  } else if (!peek_keyword(c, "fn")) {
    static constexpr Alternative extern_or_fn[] = {quoted_token("extern"), quoted_token("fn")};
    return fail_expected(c, b, extern_or_fn);
  }
  if (!expect_keyword(c, b, "fn")) return false;
  const auto group = expect_group(c, b, tok::Delimiter::Parenthesis);
  if (!group) return false;
  Cursor in = group->inside;
  if (!parse_bare_fn_args(in, b)) return false;
  if (!parse_return_type(c, b)) return false;
  b.close(n, c);
  return true;
}

// `for<'a> fn(&'a u8)` or a trait object `for<'a> Fn(&'a u8) + Send`.
Parsed parse_for_type(Cursor& c, TreeBuilder& b, bool allow_plus) {
  const NodeId lifetimes = b.mark();
  if (!parse_bound_lifetimes(c, b)) return false;
  if (peek_keyword(c, "fn") || peek_keyword(c, "unsafe") || peek_keyword(c, "extern"))
    return parse_bare_fn(c, b, b.precede(lifetimes, NodeKind::TypeBareFn));
  if (!peek_path_start(c, PathStyle::Type)) {
    static constexpr Alternative fn_or_trait[] = {quoted_token("unsafe"), quoted_token("extern"),
                                                  quoted_token("fn"), "trait"};
    return fail_expected(c, b, fn_or_trait);
  }
  const NodeId bound = b.precede(lifetimes, NodeKind::TraitBound);
  b.close(b.open(NodeKind::BoundModifier, c), c);
  if (!read_path(c, b, PathStyle::Type)) return false;
  b.close(bound, c);
  wrap(b, bound, NodeKind::TypeParamBound, c);
  const NodeId obj = b.precede(bound, NodeKind::TypeTraitObject);
  if (allow_plus && !parse_more_bounds(c, b)) return false;
  b.close(obj, c);
  return true;
}

// `dyn A + B`, `impl A + B`: one bound where `+` is not allowed.
Parsed parse_object_bounds(Cursor& c, TreeBuilder& b, bool allow_plus) {
  c = c.past_token();
  if (!parse_type_param_bound(c, b)) return false;
  if (allow_plus && !parse_more_bounds(c, b)) return false;
  return true;
}

// `dyn` begins a trait object only where a bound follows; elsewhere it is a
// name, as in code older than the keyword (`struct S<dyn>`, `dyn: Copy`).
// `dyn ::a::B` is the trait object of newer code.
bool peek_dyn_object(const Cursor& c) { return peek_keyword(c, "dyn") && peek_bound_start(c.past_token()); }

// A path type (`a::B<C>`, `Self`): a name other than `dyn` opening a trait
// object, a path word, or a leading `::`.
bool starts_path_type(const Cursor& c, const Entry& e) {
  if (e.kind == Entry::Kind::Punct) return peek_op(c, "::");
  if (e.kind != Entry::Kind::Ident) return false;
  if ((e.flags & Entry::keyword) == 0) return !peek_dyn_object(c);
  return (e.flags & Entry::path_word) != 0;
}

// The node of the type form other than a path type that begins with `e`:
// TypePath for a qualified path, BoundLifetimes (its first child) for a
// `for<...>` form, whose own node is known only after it; `Type` when no
// form begins here.
NodeKind type_form(const Entry& e) {
  switch (e.kind) {
    case Entry::Kind::Open: {
      const tok::Delimiter d = std::get_if<tok::Group>(e.tree)->delimiter;
      if (d == tok::Delimiter::Parenthesis) return NodeKind::TypeTuple;
      if (d == tok::Delimiter::Bracket) return NodeKind::TypeSlice;
      break;
    }
    case Entry::Kind::Punct:
      switch (e.ch) {
        case '!':
          return NodeKind::TypeNever;
        case '*':
          return NodeKind::TypePtr;
        case '&':
          return NodeKind::TypeReference;
        case '<':
          return NodeKind::TypePath;
        default:
          break;
      }
      break;
    case Entry::Kind::Ident: {
      const auto& id = *std::get_if<tok::Ident>(e.tree);
      // A name here is `dyn` opening a trait object.
      if ((e.flags & Entry::keyword) == 0) return NodeKind::TypeTraitObject;
      if (is_word(id, "_")) return NodeKind::TypeInfer;
      if (is_bare_fn_start(id)) return NodeKind::TypeBareFn;
      if (is_word(id, "for")) return NodeKind::BoundLifetimes;
      if (is_word(id, "impl")) return NodeKind::TypeImplTrait;
      break;
    }
    default:
      break;
  }
  return NodeKind::Type;
}

// The form `kind` and what it holds, in the node `n`.
Parsed parse_form(Cursor& c, TreeBuilder& b, bool allow_plus, NodeKind kind, NodeId n) {
  switch (kind) {
    case NodeKind::TypeTuple:
      return parse_paren_or_tuple(c, b, allow_plus, n);
    case NodeKind::TypeSlice:
      return parse_slice_or_array(c, b, n);
    case NodeKind::TypeNever:
      eat_op(c, b, "!");
      return true;
    case NodeKind::TypePtr:
      return parse_ptr(c, b);
    case NodeKind::TypeReference:
      return parse_reference(c, b);
    case NodeKind::TypeInfer:
      c = c.past_token();
      return true;
    case NodeKind::TypeBareFn:
      return parse_bare_fn(c, b, n);
    default:  // TypeTraitObject, TypeImplTrait
      return parse_object_bounds(c, b, allow_plus);
  }
}

// One look at the next token decides the form. Each type is a level, a path
// type with its generic arguments one, so that `Option<Option<u8>>` is two:
// a path type holds none of its own, its argument lists count them.
Parsed parse_type_to(Cursor& c, TreeBuilder& b, bool allow_plus) {
  const bool group = c.at_group(tok::Delimiter::None);
  const Entry& e = c.next_entry();
  if (!group && starts_path_type(c, e)) {
    const NodeId start = b.mark();
    if (!read_path(c, b, PathStyle::Type)) return false;
    return finish_path_type(c, b, start, allow_plus);
  }
  const Nesting level(c);
  if (!level.check(b)) return false;
  const NodeKind kind = group ? NodeKind::TypeGroup : type_form(e);
  if (kind == NodeKind::Type) return fail_expected(c, b, {"type"});
  if (kind == NodeKind::TypePath) return parse_qualified_path(c, b, allow_plus);
  const NodeId ty = b.open(NodeKind::Type, c);
  if (kind == NodeKind::TypeGroup) {
    if (!parse_type_group(c, b)) return false;
  } else if (kind == NodeKind::BoundLifetimes) {
    if (!parse_for_type(c, b, allow_plus)) return false;
  } else {
    const NodeId n = b.open(kind, c);
    if (!parse_form(c, b, allow_plus, kind, n)) return false;
    b.close(n, c);
  }
  b.close(ty, c);
  return true;
}

// Every segment of the Path `path` without arguments.
bool has_no_args(const Tree& t, NodeId path) {
  for (NodeId s = t.first_child(path); s != t.end_of(path); s = t.next(s))
    if (t[s].size != 1) return false;
  return true;
}

}  // namespace

Parsed finish_path_type(Cursor& c, TreeBuilder& b, NodeId start, bool allow_plus) {
  const Tree& t = b.tree();
  const bool qself = t.kind(start) == NodeKind::QSelf;
  const NodeId path = qself ? t.next(start) : start;
  if (!qself && has_no_args(t, path)) {
    Cursor after_bang;
    if (peek_op(c, "!", &after_bang)) {
      auto tree = after_bang.token_tree();
      const auto* group = tree ? get_if<tok::Group>(tree->tree) : nullptr;
      if (group && group->delimiter != tok::Delimiter::None) {
        b.verbatim(after_bang.next_pos());
        c = tree->next;
        wrap(b, wrap(b, wrap(b, path, NodeKind::Macro, c), NodeKind::TypeMacro, c), NodeKind::Type, c);
        return true;
      }
    }
  }
  if (!qself && allow_plus && peek_op(c, "+")) {
    path_as_bound(b, path, c, no_paren);
    const NodeId obj = b.precede(path, NodeKind::TypeTraitObject);
    if (!parse_more_bounds(c, b)) return false;
    b.close(obj, c);
    wrap(b, obj, NodeKind::Type, c);
    return true;
  }
  wrap(b, wrap(b, start, NodeKind::TypePath, c), NodeKind::Type, c);
  return true;
}

Parsed parse_type(Cursor& c, TreeBuilder& b) { return parse_type_to(c, b, true); }

Parsed parse_type_no_plus(Cursor& c, TreeBuilder& b) { return parse_type_to(c, b, false); }

Parsed parse_return_type(Cursor& c, TreeBuilder& b) {
  const NodeId n = b.open(NodeKind::ReturnType, c);
  if (eat_op(c, b, "->") && !parse_type_to(c, b, false)) return false;
  b.close(n, c);
  return true;
}

}  // namespace kl::syn

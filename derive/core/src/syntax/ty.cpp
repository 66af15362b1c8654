// Types. `allow_plus` follows Rust's grammar: a type after `&`, `*`, `->`
// or `as` ends before `+`, so `&dyn A + B` leaves `+ B` to the caller;
// inside delimiters and in argument lists `+` joins bounds.
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

Status parse_type_to(Cursor& c, bool allow_plus, Type& out);

// A form parsed on its own, put in place.
Status set_to(Type& out, Result<Type> parsed) {
  if (!parsed) return std::move(parsed).pass_error();
  out = parsed.take();
  return ok();
}

bool is_string_literal(const tok::Literal& lit) {
  return !lit.text.empty() && (lit.text[0] == '"' || (lit.text[0] == 'r' && lit.text.size() > 1 &&
                                                      (lit.text[1] == '"' || lit.text[1] == '#')));
}

// A delimited group's contents, which must be used up.
Result<Type> parse_type_in(Cursor& in) {
  KL_TRY(Type ty, parse_type(in));
  KL_CHECK(expect_end(in));
  return ty;
}

Result<Type> parse_type_group(Cursor& c) {
  auto group = *c.group(tok::Delimiter::None);
  c = group.next;
  Cursor in = group.inside;
  KL_TRY(Type elem, parse_type_in(in));
  return Type{TypeGroup{Delim::of(*group.group), Box<Type>(std::move(elem))}};
}

// `(Trait) + Bound` or `(for<'a> Trait) + Bound`: the parenthesised type is
// the first bound of a trait object. Nothing when `elem` is no single trait.
Opt<TraitBound> paren_trait_bound(const Delim& paren, Type& elem) {
  if (auto* p = get_if<TypePath>(&elem.v); p && !p->qself)
    return TraitBound{paren, std::nullopt, {}, std::move(p->path), {}};
  auto* obj = get_if<TypeTraitObject>(&elem.v);
  if (!obj || obj->dyn_kw || obj->bounds.size() != 1 || !obj->bounds.last) return std::nullopt;
  auto* bound = get_if<TraitBound>(&obj->bounds.last->v);
  if (!bound || bound->paren) return std::nullopt;
  TraitBound out = std::move(*bound);
  out.paren = paren;
  return out;
}

// `()`, `(T)`, `(T,)`, `(A, B)`.
Status parse_paren_or_tuple(Cursor& c, bool allow_plus, Type& out) {
  auto group = *c.group(tok::Delimiter::Parenthesis);
  c = group.next;
  const Delim paren = Delim::of(*group.group);
  Cursor in = group.inside;
  if (in.eof()) {
    out.v.emplace<TypeTuple>().paren = paren;
    return ok();
  }
  // The element parsed last, not yet placed.
  Type elem;
  KL_CHECK(parse_type_to(in, true, elem));
  if (in.eof()) {
    if (allow_plus && peek_op(c, "+")) {
      if (auto bound = paren_trait_bound(paren, elem)) {
        TypeTraitObject& obj = out.v.emplace<TypeTraitObject>();
        obj.bounds.push_value(TypeParamBound{std::move(*bound)});
        return parse_more_bounds(c, obj.bounds);
      }
    }
    TypeParen& p = out.v.emplace<TypeParen>();
    p.paren = paren;
    p.elem = Box<Type>(std::move(elem));
    return ok();
  }
  TypeTuple& tuple = out.v.emplace<TypeTuple>();
  tuple.paren = paren;
  // Each comma ends an element.
  tuple.elems.pairs.reserve(in.count_punct(','));
  while (!in.eof()) {
    KL_TRY(Op comma, expect_op(in, ","));
    tuple.elems.pairs.push_back({std::move(elem), comma});
    if (in.eof()) return ok();
    elem = Type{};
    KL_CHECK(parse_type_to(in, true, elem));
  }
  tuple.elems.last = Box<Type>(std::move(elem));
  return ok();
}

// `[T]`, `[T; N]`.
Status parse_slice_or_array(Cursor& c, Type& out) {
  auto group = *c.group(tok::Delimiter::Bracket);
  c = group.next;
  const Delim bracket = Delim::of(*group.group);
  Cursor in = group.inside;
  Box<Type> elem(Type{});
  KL_CHECK(parse_type_to(in, true, *elem));
  if (in.eof()) {
    TypeSlice& slice = out.v.emplace<TypeSlice>();
    slice.bracket = bracket;
    slice.elem = std::move(elem);
    return ok();
  }
  KL_TRY(Op semi, expect_op(in, ";"));
  KL_TRY(Expr len, parse_expr(in));
  KL_CHECK(expect_end(in));
  TypeArray& array = out.v.emplace<TypeArray>();
  array.bracket = bracket;
  array.elem = std::move(elem);
  array.semi = semi;
  array.len = Box<Expr>(std::move(len));
  return ok();
}

// `*const T`, `*mut T`.
Result<Type> parse_ptr(Cursor& c) {
  const Op star = *eat_op(c, "*");
  Lookahead la(c);
  if (!la.keyword("const") && !la.keyword("mut")) return la.error();
  auto kw = c.ident();
  c = kw->next;
  KL_TRY(Type elem, parse_type_no_plus(c));
  return Type{TypePtr{star, *kw->ident, Box<Type>(std::move(elem))}};
}

// `&'a mut T`; `&&T` is a reference to a reference.
Status parse_reference(Cursor& c, Type& out) {
  TypeReference& ref = out.v.emplace<TypeReference>();
  ref.amp = *eat_op(c, "&");
  ref.lifetime = peek_lifetime(c, &c);
  ref.mut_kw = eat_keyword(c, "mut");
  ref.elem = Box<Type>(Type{});
  return parse_type_to(c, false, *ref.elem);
}

// `<T as Trait>::Name`, `<T>::Name`.
Result<Type> parse_qualified_path(Cursor& c, bool allow_plus) {
  KL_TRY(QSelf qself, parse_qself(c));
  if (!peek_op(c, "::")) return expected_alternatives(c, {quoted_token("::")});
  KL_TRY(Path rest, parse_path(c, PathStyle::Type));
  return finish_path_type(c, Box<QSelf>(std::move(qself)), std::move(rest), allow_plus);
}

// The parameters of a function pointer, inside its parentheses.
Status parse_bare_fn_args(Cursor& in, TypeBareFn& fn) {
  while (!in.eof()) {
    KL_TRY(List<Attribute> attrs, parse_outer_attr_list(in));
    Opt<tok::Ident> name;
    Opt<Op> colon;
    if (auto id = in.ident(); id && (peek_ident(in) || id->ident->is("_"))) {
      Cursor after_colon;
      if (peek_op(id->next, ":") && !peek_op(id->next, "::")) {
        colon = peek_op(id->next, ":", &after_colon);
        name = *id->ident;
        in = after_colon;
      }
    }
    if (auto dots = peek_op(in, "...", &in)) {
      BareVariadic variadic{std::move(attrs), std::move(name), colon, *dots, std::nullopt};
      variadic.comma = eat_op(in, ",");
      fn.variadic = std::move(variadic);
      return expect_end(in);
    }
    KL_TRY(Type ty, parse_type(in));
    fn.inputs.push_value(
        BareFnArg{std::move(attrs), std::move(name), colon, Box<Type>(std::move(ty))});
    if (in.eof()) break;
    KL_TRY(Op comma, expect_op(in, ","));
    fn.inputs.push_punct(comma);
  }
  return ok();
}

// `unsafe extern "C" fn(A, B, ...) -> R`, after an optional `for<...>`.
Result<Type> parse_bare_fn(Cursor& c, Opt<BoundLifetimes> lifetimes) {
  TypeBareFn fn;
  fn.lifetimes = std::move(lifetimes);
  fn.unsafe_kw = eat_keyword(c, "unsafe");
  if (auto extern_kw = eat_keyword(c, "extern")) {
    Abi abi{std::move(*extern_kw), std::nullopt, {}};
    const GroupsAround groups(c);
    KL_CHECK(groups.status());
    if (auto lit = c.literal(); lit && is_string_literal(*lit->literal)) {
      abi.name = *lit->literal;
      c = lit->next;
    }
    groups.close(c, abi.groups);
    fn.abi = std::move(abi);
  } else if (!peek_keyword(c, "fn")) {
    return expected_alternatives(c, {quoted_token("extern"), quoted_token("fn")});
  }
  KL_TRY(fn.fn_kw, expect_keyword(c, "fn"));
  KL_TRY(auto group, expect_group(c, tok::Delimiter::Parenthesis));
  fn.paren = Delim::of(*group.group);
  Cursor in = group.inside;
  KL_CHECK(parse_bare_fn_args(in, fn));
  KL_TRY(fn.output, parse_return_type(c));
  return Type{std::move(fn)};
}

Result<Type> parse_trait_object_from(Cursor& c, TraitBound first, bool allow_plus) {
  TypeTraitObject obj{std::nullopt, {}};
  obj.bounds.push_value(TypeParamBound{std::move(first)});
  if (allow_plus) KL_CHECK(parse_more_bounds(c, obj.bounds));
  return Type{std::move(obj)};
}

// `for<'a> fn(&'a u8)` or a trait object `for<'a> Fn(&'a u8) + Send`.
Result<Type> parse_for_type(Cursor& c, bool allow_plus) {
  KL_TRY(BoundLifetimes lifetimes, parse_bound_lifetimes(c));
  if (peek_keyword(c, "fn") || peek_keyword(c, "unsafe") || peek_keyword(c, "extern"))
    return parse_bare_fn(c, std::move(lifetimes));
  if (!peek_path_start(c, PathStyle::Type))
    return expected_alternatives(c, {quoted_token("unsafe"), quoted_token("extern"), quoted_token("fn"), "trait"});
  KL_TRY(Path path, parse_path(c, PathStyle::Type));
  return parse_trait_object_from(
      c, TraitBound{std::nullopt, std::move(lifetimes), {}, std::move(path), {}}, allow_plus);
}

// `dyn A + B`, `impl A + B`: one bound where `+` is not allowed.
Result<Punctuated<TypeParamBound>> parse_object_bounds(Cursor& c, bool allow_plus) {
  Punctuated<TypeParamBound> bounds;
  KL_TRY(TypeParamBound first, parse_type_param_bound(c));
  bounds.push_value(std::move(first));
  if (allow_plus) KL_CHECK(parse_more_bounds(c, bounds));
  return bounds;
}

// `dyn` begins a trait object only where a bound follows; elsewhere it is a
// name, as in code older than the keyword (`struct S<dyn>`, `dyn: Copy`).
// `dyn ::a::B` is the trait object of newer code.
bool peek_dyn_object(const Cursor& c) {
  return peek_keyword(c, "dyn") && peek_bound_start(c.ident()->next);
}

Result<Type> parse_dyn(Cursor& c, bool allow_plus) {
  TypeTraitObject obj{*eat_keyword(c, "dyn"), {}};
  KL_TRY(obj.bounds, parse_object_bounds(c, allow_plus));
  return Type{std::move(obj)};
}

Result<Type> parse_impl(Cursor& c, bool allow_plus) {
  TypeImplTrait impl{*eat_keyword(c, "impl"), {}};
  KL_TRY(impl.bounds, parse_object_bounds(c, allow_plus));
  return Type{std::move(impl)};
}

Status parse_path_type(Cursor& c, bool allow_plus, Type& out) {
  KL_CHECK(parse_path_into(c, PathStyle::Type, out.v.emplace<TypePath>().path));
  return finish_path_type_in_place(c, allow_plus, out);
}

// The keywords that begin a type form.
bool is_bare_fn_start(const tok::Ident& id) { return id.is("fn") || id.is("unsafe") || id.is("extern"); }

// A path type (`a::B<C>`, `Self`): a name other than `dyn` opening a trait
// object, a path word, or a leading `::`.
bool starts_path_type(const Cursor& c, const Entry& e) {
  if (e.kind == Entry::Kind::Punct) return peek_op(c, "::").has_value();
  if (e.kind != Entry::Kind::Ident) return false;
  if ((e.flags & Entry::keyword) == 0) return !peek_dyn_object(c);
  return (e.flags & Entry::path_word) != 0;
}

// One look at the next token decides the form. Each type is a level, a path
// type with its generic arguments one, so that `Option<Option<u8>>` is two:
// a path type holds none of its own, its argument lists count them.
Status parse_type_to(Cursor& c, bool allow_plus, Type& out) {
  const bool group = c.group(tok::Delimiter::None).has_value();
  const Entry& e = c.next_entry();
  if (!group && starts_path_type(c, e)) return parse_path_type(c, allow_plus, out);
  const Nesting level(c);
  KL_CHECK(level.status());
  if (group) return set_to(out, parse_type_group(c));
  switch (e.kind) {
    case Entry::Kind::Open: {
      const tok::Delimiter d = std::get_if<tok::Group>(e.tree)->delimiter;
      if (d == tok::Delimiter::Parenthesis) return parse_paren_or_tuple(c, allow_plus, out);
      if (d == tok::Delimiter::Bracket) return parse_slice_or_array(c, out);
      break;
    }
    case Entry::Kind::Punct:
      switch (e.ch) {
        case '!':
          out.v.emplace<TypeNever>().bang = *eat_op(c, "!");
          return ok();
        case '*':
          return set_to(out, parse_ptr(c));
        case '&':
          return parse_reference(c, out);
        case '<':
          return set_to(out, parse_qualified_path(c, allow_plus));
        default:
          break;
      }
      break;
    case Entry::Kind::Ident: {
      const auto& id = *std::get_if<tok::Ident>(e.tree);
      // A name here is `dyn` opening a trait object.
      if ((e.flags & Entry::keyword) == 0) return set_to(out, parse_dyn(c, allow_plus));
      if (auto underscore = eat_keyword(c, "_")) {
        out.v.emplace<TypeInfer>().underscore = std::move(*underscore);
        return ok();
      }
      if (is_bare_fn_start(id)) return set_to(out, parse_bare_fn(c, std::nullopt));
      if (id.is("for")) return set_to(out, parse_for_type(c, allow_plus));
      if (id.is("impl")) return set_to(out, parse_impl(c, allow_plus));
      break;
    }
    default:
      break;
  }
  return expected_alternatives(c, {"type"});
}

bool has_no_args(const Path& path) {
  bool none = true;
  path.segments.for_each([&](const PathSegment& seg) { none = none && !seg.has_args(); });
  return none;
}

}  // namespace

Status finish_path_type_in_place(Cursor& c, bool allow_plus, Type& out) {
  TypePath& p = get<TypePath>(out.v);
  if (!p.qself && has_no_args(p.path)) {
    Cursor after_bang;
    if (auto bang = peek_op(c, "!", &after_bang)) {
      auto tree = after_bang.token_tree();
      const auto* group = tree ? get_if<tok::Group>(tree->tree) : nullptr;
      if (group && group->delimiter != tok::Delimiter::None) {
        c = tree->next;
        Path path = std::move(p.path);
        out.v.emplace<TypeMacro>().mac = Macro{std::move(path), *bang, *group};
        return ok();
      }
    }
  }
  if (!p.qself && allow_plus && peek_op(c, "+")) {
    TraitBound first{std::nullopt, std::nullopt, {}, std::move(p.path), {}};
    return set_to(out, parse_trait_object_from(c, std::move(first), true));
  }
  return ok();
}

Result<Type> finish_path_type(Cursor& c, Box<QSelf> qself, Path path, bool allow_plus) {
  Type out{TypePath{std::move(qself), std::move(path)}};
  KL_CHECK(finish_path_type_in_place(c, allow_plus, out));
  return out;
}

Status parse_type_into(Cursor& c, Type& out) { return parse_type_to(c, true, out); }

Result<Type> parse_type(Cursor& c) {
  Type out;
  KL_CHECK(parse_type_to(c, true, out));
  return out;
}

Result<Type> parse_type_no_plus(Cursor& c) {
  Type out;
  KL_CHECK(parse_type_to(c, false, out));
  return out;
}

Result<ReturnType> parse_return_type(Cursor& c) {
  ReturnType out;
  if (auto arrow = eat_op(c, "->")) {
    out.arrow = arrow;
    out.ty = Box<Type>(Type{});
    KL_CHECK(parse_type_to(c, false, *out.ty));
  }
  return out;
}

}  // namespace kl::syn

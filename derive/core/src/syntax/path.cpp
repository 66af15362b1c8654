// Paths, generic arguments and qualified-self parts.
#include <utility>

#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

// A const generic argument: a literal, `-lit`, a block, `true` or `false`.
bool peek_const_arg_start(const Cursor& c) {
  const Entry& e = c.next_entry();
  switch (e.kind) {
    case Entry::Kind::Literal:
      return true;
    case Entry::Kind::Punct:
      return e.ch == '-';
    case Entry::Kind::Open:
      return std::get_if<tok::Group>(e.tree)->delimiter == tok::Delimiter::Brace;
    case Entry::Kind::Ident: {
      const auto& id = *std::get_if<tok::Ident>(e.tree);
      return id.is("true") || id.is("false");
    }
    default:
      return false;
  }
}

Result<tok::Ident> parse_segment_ident(Cursor& c, PathStyle style) {
  if (peek_segment_ident(c, style)) {
    auto hit = c.ident();
    c = hit->next;
    return *hit->ident;
  }
  return expected_error(c, {"identifier"});
}

// `(A, B) -> C`, at the parenthesis group.
Result<ParenthesizedArgs> parse_parenthesized_args(Cursor& c) {
  KL_TRY(auto group, expect_group(c, tok::Delimiter::Parenthesis));
  ParenthesizedArgs out{Delim::of(*group.group), {}, {}};
  Cursor in = group.inside;
  while (!in.eof()) {
    KL_TRY(Type ty, parse_type(in));
    out.inputs.push_value(std::move(ty));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_op(in, ","));
    out.inputs.push_punct(comma);
  }
  KL_TRY(out.output, parse_return_type(c));
  return out;
}

Result<PathSegment> parse_path_segment(Cursor& c, PathStyle style) {
  KL_TRY(tok::Ident ident, parse_segment_ident(c, style));
  PathSegment seg{std::move(ident), std::monostate{}};
  if (style == PathStyle::Mod) return seg;
  Cursor after_colons;
  const bool turbofish = peek_op(c, "::", &after_colons) && peek_op(after_colons, "<");
  if (turbofish || (style == PathStyle::Type && peek_op(c, "<"))) {
    KL_TRY(seg.args, parse_angle_bracketed_args(c));
  } else if (style == PathStyle::Type && c.group(tok::Delimiter::Parenthesis)) {
    KL_TRY(seg.args, parse_parenthesized_args(c));
  }
  return seg;
}

// After `Name` or `Name<Args>` in an argument list: `= Type`, `= CONST` or
// `: Bounds`.
Result<GenericArgument> parse_assoc_item(Cursor& c, tok::Ident ident,
                                         Box<AngleBracketedArgs> generics) {
  if (peek_lone_eq(c)) {
    Op eq = *eat_op(c, "=");
    if (peek_const_arg_start(c)) {
      KL_TRY(Expr value, parse_const_arg(c));
      return GenericArgument{
          AssocConst{std::move(ident), std::move(generics), eq, Box<Expr>(std::move(value))}};
    }
    KL_TRY(Type ty, parse_type(c));
    return GenericArgument{
        AssocType{std::move(ident), std::move(generics), eq, Box<Type>(std::move(ty))}};
  }
  Op colon = *eat_op(c, ":");
  KL_TRY(auto bounds, parse_bounds(c));
  return GenericArgument{
      Constraint{std::move(ident), std::move(generics), colon, std::move(bounds)}};
}

Result<GenericArgument> parse_generic_argument(Cursor& c) {
  if (auto lt = peek_lifetime(c, &c)) return GenericArgument{*lt};
  if (peek_const_arg_start(c)) {
    KL_TRY(Expr value, parse_const_arg(c));
    return GenericArgument{ConstArg{Box<Expr>(std::move(value))}};
  }
  // An invisible group in argument position is a type (a `$t:ty` fragment).
  if (!c.group(tok::Delimiter::None) && peek_ident(c)) {
    auto hit = c.ident();
    const Cursor after = hit->next;
    if (peek_lone_eq(after) || peek_lone_colon(after)) {
      c = after;
      return parse_assoc_item(c, *hit->ident, Box<AngleBracketedArgs>());
    }
    if (peek_op(after, "<")) {
      // `Name<Args>` is parsed once: it is either an associated item with
      // arguments or the first segment of a type path.
      c = after;
      KL_TRY(AngleBracketedArgs args, parse_angle_bracketed_args(c));
      if (peek_lone_eq(c) || peek_lone_colon(c))
        return parse_assoc_item(c, *hit->ident, Box<AngleBracketedArgs>(std::move(args)));
      Path path;
      path.segments.push_value(PathSegment{*hit->ident, std::move(args)});
      KL_CHECK(parse_path_rest(c, PathStyle::Type, path));
      KL_TRY(Type ty, finish_path_type(c, std::nullopt, std::move(path), true));
      return GenericArgument{Box<Type>(std::move(ty))};
    }
  }
  KL_TRY(Type ty, parse_type(c));
  return GenericArgument{Box<Type>(std::move(ty))};
}

}  // namespace

bool peek_segment_ident(const Cursor& c, PathStyle style) {
  const Entry& e = c.next_entry();
  if (e.kind != Entry::Kind::Ident) return false;
  return style == PathStyle::Mod || (e.flags & Entry::keyword) == 0 || (e.flags & Entry::path_word) != 0;
}

bool peek_path_start(const Cursor& c, PathStyle style) {
  return peek_op(c, "::") || peek_segment_ident(c, style);
}

Status parse_path_rest(Cursor& c, PathStyle style, Path& path) {
  while (auto colon2 = eat_op(c, "::")) {
    path.segments.push_punct(*colon2);
    KL_TRY(PathSegment seg, parse_path_segment(c, style));
    path.segments.push_value(std::move(seg));
  }
  return ok();
}

Result<Path> parse_path(Cursor& c, PathStyle style) {
  Path path;
  path.leading_colon = eat_op(c, "::");
  KL_TRY(PathSegment first, parse_path_segment(c, style));
  path.segments.push_value(std::move(first));
  KL_CHECK(parse_path_rest(c, style, path));
  return path;
}

Result<AngleBracketedArgs> parse_angle_bracketed_args(Cursor& c) {
  // `A<B<C>>` nests here without passing through a type.
  const Nesting level(c);
  KL_CHECK(level.status());
  AngleBracketedArgs out;
  out.colon2 = eat_op(c, "::");
  KL_TRY(out.lt, expect_op(c, "<"));
  for (;;) {
    // A closing `>` is one character whatever follows it (`>>`, `>=`).
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return out;
    }
    if (!peek_lifetime(c) && !peek_const_arg_start(c) && !peek_type_start(c))
      return expected_error(c, {"generic argument", quoted(">")});
    KL_TRY(GenericArgument arg, parse_generic_argument(c));
    out.args.push_value(std::move(arg));
    if (auto comma = eat_op(c, ",")) {
      out.args.push_punct(*comma);
      continue;
    }
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return out;
    }
    return expected_error(c, {quoted(","), quoted(">")});
  }
}

Result<QSelf> parse_qself(Cursor& c) {
  QSelf q;
  KL_TRY(q.lt, expect_op(c, "<"));
  KL_TRY(Type ty, parse_type(c));
  q.ty = Box<Type>(std::move(ty));
  if (auto as_kw = eat_keyword(c, "as")) {
    q.as_kw = std::move(as_kw);
    KL_TRY(q.trait_path, parse_path(c, PathStyle::Type));
    KL_TRY(q.gt, expect_op(c, ">"));
    return q;
  }
  if (auto gt = eat_op(c, ">")) {
    q.gt = *gt;
    return q;
  }
  return expected_error(c, {quoted("as"), quoted(">")});
}

}  // namespace kl::syn

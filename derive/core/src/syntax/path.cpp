// Paths, generic arguments and qualified-self parts.
#include <utility>

#include "syntax/expected.hpp"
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
  return expected_alternatives(c, {"identifier"});
}

// `(A, B) -> C`, at the parenthesis group.
Result<ParenthesizedArgs> parse_parenthesized_args(Cursor& c) {
  // `Fn(Fn(A))` nests here, a level like an angle-bracketed list.
  const Nesting level(c);
  KL_CHECK(level.status());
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

Status parse_angle_bracketed_args_into(Cursor& c, AngleBracketedArgs& out);

// A segment built in `seg`, which is empty.
Status parse_path_segment_into(Cursor& c, PathStyle style, PathSegment& seg) {
  KL_TRY(seg.ident, parse_segment_ident(c, style));
  if (style == PathStyle::Mod) return ok();
  Cursor after_colons;
  const bool turbofish = peek_op(c, "::", &after_colons) && peek_op(after_colons, "<");
  if (turbofish || (style == PathStyle::Type && peek_op(c, "<"))) {
    KL_CHECK(parse_angle_bracketed_args_into(c, seg.args.emplace<AngleBracketedArgs>()));
  } else if (style == PathStyle::Type && c.group(tok::Delimiter::Parenthesis)) {
    KL_TRY(seg.args, parse_parenthesized_args(c));
  }
  return ok();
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

// The type of a generic argument, built in place: `Name<Args>` is parsed
// once, and is either an associated item with arguments or the first
// segment of a type path.
Status parse_generic_argument_into(Cursor& c, GenericArgument& out) {
  if (auto lt = peek_lifetime(c, &c)) {
    out.v.emplace<Lifetime>() = std::move(*lt);
    return ok();
  }
  if (peek_const_arg_start(c)) {
    KL_TRY(Expr value, parse_const_arg(c));
    out.v.emplace<ConstArg>().expr = Box<Expr>(std::move(value));
    return ok();
  }
  // An invisible group in argument position is a type (a `$t:ty` fragment).
  if (!c.group(tok::Delimiter::None) && peek_ident(c)) {
    auto hit = c.ident();
    const Cursor after = hit->next;
    if (peek_lone_eq(after) || peek_lone_colon(after)) {
      c = after;
      KL_TRY(out, parse_assoc_item(c, *hit->ident, Box<AngleBracketedArgs>()));
      return ok();
    }
    if (peek_op(after, "<")) {
      c = after;
      Box<Type>& ty = out.v.emplace<Box<Type>>();
      ty = Box<Type>(Type{});
      Path& path = ty->v.emplace<TypePath>().path;
      path.segments.last = PathSegment{*hit->ident, {}};
      auto& args = path.segments.last->args.emplace<AngleBracketedArgs>();
      KL_CHECK(parse_angle_bracketed_args_into(c, args));
      if (peek_lone_eq(c) || peek_lone_colon(c)) {
        Box<AngleBracketedArgs> generics(std::move(args));
        KL_TRY(out, parse_assoc_item(c, *hit->ident, std::move(generics)));
        return ok();
      }
      KL_CHECK(parse_path_rest(c, PathStyle::Type, path));
      return finish_path_type_in_place(c, true, *ty);
    }
  }
  Box<Type>& ty = out.v.emplace<Box<Type>>();
  ty = Box<Type>(Type{});
  return parse_type_into(c, *ty);
}

}  // namespace

Status parse_path_rest(Cursor& c, PathStyle style, Path& path) {
  // Each segment is parsed in the place the one before it leaves.
  while (auto colon2 = eat_op(c, "::")) {
    auto& segments = path.segments;
    segments.pairs.push_back({std::move(*segments.last), *colon2});
    *segments.last = PathSegment{};
    KL_CHECK(parse_path_segment_into(c, style, *segments.last));
  }
  return ok();
}

Status parse_path_into(Cursor& c, PathStyle style, Path& path) {
  path.leading_colon = eat_op(c, "::");
  path.segments.last = PathSegment{};
  KL_CHECK(parse_path_segment_into(c, style, *path.segments.last));
  return parse_path_rest(c, style, path);
}

Result<Path> parse_path(Cursor& c, PathStyle style) {
  Path path;
  KL_CHECK(parse_path_into(c, style, path));
  return path;
}

namespace {

// Starts a generic argument: a lifetime, a const argument or a type.
bool peek_generic_argument_start(const Cursor& c) {
  return peek_lifetime(c) || peek_const_arg_start(c) || peek_type_start(c);
}

// Each argument is parsed in its place in the list.
Status parse_angle_bracketed_args_into(Cursor& c, AngleBracketedArgs& out) {
  // `A<B<C>>` nests here without passing through a type.
  const Nesting level(c);
  KL_CHECK(level.status());
  out.colon2 = eat_op(c, "::");
  KL_CHECK(expect_op_into(c, "<", out.lt));
  for (;;) {
    // A closing `>` is one character whatever follows it (`>>`, `>=`).
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return ok();
    }
    if (!peek_generic_argument_start(c)) return expected_alternatives(c, {"generic argument", quoted_token(">")});
    KL_CHECK(parse_generic_argument_into(c, out.args.emplace_value()));
    if (auto comma = eat_op(c, ",")) {
      out.args.push_punct(*comma);
      continue;
    }
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return ok();
    }
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
}

}  // namespace

Result<AngleBracketedArgs> parse_angle_bracketed_args(Cursor& c) {
  AngleBracketedArgs out;
  KL_CHECK(parse_angle_bracketed_args_into(c, out));
  return out;
}

Result<QSelf> parse_qself(Cursor& c) {
  QSelf q;
  KL_CHECK(expect_op_into(c, "<", q.lt));
  KL_TRY(Type ty, parse_type(c));
  q.ty = Box<Type>(std::move(ty));
  if (auto as_kw = eat_keyword(c, "as")) {
    q.as_kw = std::move(as_kw);
    // The trait may be a path fragment (`<T as $tr>::B`).
    const GroupsAround groups(c);
    KL_CHECK(groups.status());
    KL_TRY(q.trait_path, parse_path(c, PathStyle::Type));
    groups.close(c, q.trait_groups);
    KL_CHECK(expect_op_into(c, ">", q.gt));
    return q;
  }
  if (auto gt = eat_op(c, ">")) {
    q.gt = *gt;
    return q;
  }
  return expected_alternatives(c, {quoted_token("as"), quoted_token(">")});
}

}  // namespace kl::syn

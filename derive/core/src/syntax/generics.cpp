// Generic parameters, bounds, `for<...>` binders and where clauses.
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {


// `'b + 'c`, possibly empty, a trailing `+` kept.
void parse_lifetime_bounds(Cursor& c, Punctuated<Lifetime>& bounds) {
  while (auto lt = peek_lifetime(c, &c)) {
    bounds.push_value(*lt);
    auto plus = eat_op(c, "+");
    if (!plus) break;
    bounds.push_punct(*plus);
  }
}

Result<LifetimeParam> parse_lifetime_param(Cursor& c, List<Attribute> attrs) {
  LifetimeParam param{std::move(attrs), {}, std::nullopt, {}};
  KL_TRY(param.lifetime, parse_lifetime(c));
  if (peek_lone_colon(c)) {
    param.colon = eat_op(c, ":");
    parse_lifetime_bounds(c, param.bounds);
  }
  return param;
}

Result<TypeParam> parse_type_param_after_attrs(Cursor& c, List<Attribute> attrs) {
  TypeParam param{std::move(attrs), {}, std::nullopt, {}, std::nullopt, {}};
  KL_TRY(param.ident, parse_ident(c));
  if (peek_lone_colon(c)) {
    param.colon = eat_op(c, ":");
    if (peek_bound_start(c)) {
      KL_TRY(param.bounds, parse_bounds(c));
    }
  }
  if (peek_lone_eq(c)) {
    param.eq = eat_op(c, "=");
    KL_TRY(Type ty, parse_type(c));
    param.default_type = Box<Type>(std::move(ty));
  }
  return param;
}

Result<ConstParam> parse_const_param(Cursor& c, List<Attribute> attrs) {
  ConstParam param{std::move(attrs), *eat_keyword(c, "const"), {}, {}, {}, std::nullopt, {}};
  KL_TRY(param.ident, parse_ident(c));
  KL_CHECK(expect_op_into(c, ":", param.colon));
  KL_TRY(Type ty, parse_type(c));
  param.ty = Box<Type>(std::move(ty));
  if (peek_lone_eq(c)) {
    param.eq = eat_op(c, "=");
    KL_TRY(Expr value, parse_const_arg(c));
    param.default_value = Box<Expr>(std::move(value));
  }
  return param;
}

// `use<'a, T>`
Result<PreciseCapture> parse_precise_capture(Cursor& c) {
  PreciseCapture out{*eat_keyword(c, "use"), {}, {}, {}};
  KL_CHECK(expect_op_into(c, "<", out.lt));
  for (;;) {
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return out;
    }
    if (auto lt = peek_lifetime(c, &c)) {
      out.params.push_value(GenericArgument{*lt});
    } else if (peek_ident(c) || peek_keyword(c, "Self")) {
      auto hit = c.ident();
      c = hit->next;
      Path path;
      path.segments.push_value(PathSegment{*hit->ident, std::monostate{}});
      out.params.push_value(
          GenericArgument{Box<Type>(Type{TypePath{std::nullopt, std::move(path)}})});
    } else {
      return expected_alternatives(c, {"lifetime", "identifier", quoted_token(">")});
    }
    if (auto comma = eat_op(c, ",")) {
      out.params.push_punct(*comma);
      continue;
    }
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return out;
    }
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
}

// `for<'a> ~const ?Trait<Args>`, without parentheses.
Result<TraitBound> parse_trait_bound(Cursor& c) {
  TraitBound bound;
  if (peek_keyword(c, "for")) {
    KL_TRY(bound.lifetimes, parse_bound_lifetimes(c));
  }
  if (auto tilde = eat_op(c, "~")) {
    bound.modifier.tilde = tilde;
    KL_TRY(bound.modifier.kw, expect_keyword(c, "const"));
  } else if (auto kw = eat_keyword(c, "const")) {
    bound.modifier.kw = std::move(kw);
  } else if (auto async_kw = eat_keyword(c, "async")) {
    bound.modifier.kw = std::move(async_kw);
  }
  bound.modifier.question = eat_op(c, "?");
  KL_TRY(bound.path, parse_path(c, PathStyle::Type));
  return bound;
}

bool peek_predicate_start(const Cursor& c) {
  return peek_lifetime(c) || peek_keyword(c, "for") || peek_type_start(c);
}

}  // namespace

Status parse_more_bounds(Cursor& c, Punctuated<TypeParamBound>& bounds) {
  while (auto plus = eat_op(c, "+")) {
    bounds.push_punct(*plus);
    if (!peek_bound_start(c)) break;
    KL_TRY(TypeParamBound bound, parse_type_param_bound(c));
    bounds.push_value(std::move(bound));
  }
  return ok();
}

namespace {
Result<TypeParamBound> parse_bound_in_groups(Cursor& c);
}  // namespace

Result<TypeParamBound> parse_type_param_bound(Cursor& c) {
  if (c.groups_opening() != 0) [[unlikely]]
    return parse_bound_in_groups(c);
  if (auto lt = peek_lifetime(c, &c)) return TypeParamBound{*lt};
  if (peek_keyword(c, "use")) {
    KL_TRY(PreciseCapture capture, parse_precise_capture(c));
    return TypeParamBound{std::move(capture)};
  }
  if (auto group = c.group(tok::Delimiter::Parenthesis)) {
    c = group->next;
    Cursor in = group->inside;
    KL_TRY(TraitBound bound, parse_trait_bound(in));
    KL_CHECK(expect_end(in));
    bound.paren = Delim::of(*group->group);
    return TypeParamBound{std::move(bound)};
  }
  if (!peek_bound_start(c)) return expected_alternatives(c, {"bound"});
  KL_TRY(TraitBound bound, parse_trait_bound(c));
  return TypeParamBound{std::move(bound)};
}

namespace {

// A bound fragment (`T: $b`): the bound inside its groups.
Result<TypeParamBound> parse_bound_in_groups(Cursor& c) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  c = c.past_opening(groups.count());
  KL_TRY(TypeParamBound bound, parse_type_param_bound(c));
  if (auto* trait = get_if<TraitBound>(&bound.v)) groups.close(c, trait->groups);
  return bound;
}

}  // namespace

Result<Punctuated<TypeParamBound>> parse_bounds(Cursor& c) {
  Punctuated<TypeParamBound> bounds;
  KL_TRY(TypeParamBound first, parse_type_param_bound(c));
  bounds.push_value(std::move(first));
  KL_CHECK(parse_more_bounds(c, bounds));
  return bounds;
}

Result<BoundLifetimes> parse_bound_lifetimes(Cursor& c) {
  BoundLifetimes out;
  KL_TRY(out.for_kw, expect_keyword(c, "for"));
  KL_CHECK(expect_op_into(c, "<", out.lt));
  for (;;) {
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return out;
    }
    KL_TRY(List<Attribute> attrs, parse_outer_attr_list(c));
    if (!peek_lifetime(c)) return expected_alternatives(c, {"lifetime", quoted_token(">")});
    KL_TRY(LifetimeParam param, parse_lifetime_param(c, std::move(attrs)));
    out.lifetimes.push_value(GenericParam{std::move(param)});
    if (auto comma = eat_op(c, ",")) {
      out.lifetimes.push_punct(*comma);
      continue;
    }
    if (auto gt = eat_op(c, ">")) {
      out.gt = *gt;
      return out;
    }
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
}

Result<TypeParam> parse_type_param(Cursor& c) {
  KL_TRY(List<Attribute> attrs, parse_outer_attr_list(c));
  return parse_type_param_after_attrs(c, std::move(attrs));
}

Result<GenericParam> parse_generic_param(Cursor& c) {
  KL_TRY(List<Attribute> attrs, parse_outer_attr_list(c));
  if (peek_lifetime(c)) {
    KL_TRY(LifetimeParam param, parse_lifetime_param(c, std::move(attrs)));
    return GenericParam{std::move(param)};
  }
  if (peek_keyword(c, "const")) {
    KL_TRY(ConstParam param, parse_const_param(c, std::move(attrs)));
    return GenericParam{std::move(param)};
  }
  if (peek_ident(c)) {
    KL_TRY(TypeParam param, parse_type_param_after_attrs(c, std::move(attrs)));
    return GenericParam{std::move(param)};
  }
  return expected_alternatives(c, {"lifetime", quoted_token("const"), "identifier"});
}

Status parse_generics_into(Cursor& c, Generics& out) {
  out.lt = eat_op(c, "<");
  if (!out.lt) return ok();
  for (;;) {
    if (auto gt = eat_op(c, ">")) {
      out.gt = gt;
      return ok();
    }
    if (!peek_lifetime(c) && !peek_keyword(c, "const") && !peek_ident(c) && !peek_op(c, "#"))
      return expected_alternatives(c, {"lifetime", quoted_token("const"), "identifier", quoted_token(">")});
    KL_TRY(GenericParam param, parse_generic_param(c));
    out.params.push_value(std::move(param));
    if (auto comma = eat_op(c, ",")) {
      out.params.push_punct(*comma);
      continue;
    }
    if (auto gt = eat_op(c, ">")) {
      out.gt = gt;
      return ok();
    }
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
}

Result<Generics> parse_generics(Cursor& c) {
  Generics out;
  KL_CHECK(parse_generics_into(c, out));
  return out;
}

Result<WherePredicate> parse_where_predicate(Cursor& c) {
  if (auto lt = peek_lifetime(c, &c)) {
    PredicateLifetime pred{*lt, {}, {}};
    KL_CHECK(expect_op_into(c, ":", pred.colon));
    parse_lifetime_bounds(c, pred.bounds);
    return WherePredicate{std::move(pred)};
  }
  PredicateType pred;
  if (peek_keyword(c, "for")) {
    KL_TRY(pred.lifetimes, parse_bound_lifetimes(c));
  }
  KL_TRY(Type ty, parse_type(c));
  pred.bounded_ty = Box<Type>(std::move(ty));
  KL_CHECK(expect_op_into(c, ":", pred.colon));
  if (peek_bound_start(c)) {
    KL_TRY(pred.bounds, parse_bounds(c));
  }
  return WherePredicate{std::move(pred)};
}

Result<WhereClause> parse_where_clause(Cursor& c) {
  WhereClause out;
  KL_TRY(out.where_kw, expect_keyword(c, "where"));
  while (peek_predicate_start(c)) {
    KL_TRY(WherePredicate pred, parse_where_predicate(c));
    out.predicates.push_value(std::move(pred));
    auto comma = eat_op(c, ",");
    if (!comma) break;
    out.predicates.push_punct(*comma);
  }
  return out;
}

}  // namespace kl::syn

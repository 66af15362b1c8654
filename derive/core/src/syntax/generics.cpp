// Generic parameters, bounds, `for<...>` binders and where clauses, as
// records of the flat tree.
#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

// `'b + 'c`, possibly empty, a trailing `+` kept: tokens of the holder.
void parse_lifetime_bounds(Cursor& c, TreeBuilder& b) {
  while (eat_lifetime(c, b)) {
    if (!eat_op(c, b, "+")) break;
  }
}

// After the attributes of `param`, a LifetimeParam node open at them.
Status parse_lifetime_param_rest(Cursor& c, TreeBuilder& b, NodeId param) {
  KL_CHECK(parse_lifetime(c, b));
  if (peek_lone_colon(c)) {
    eat_op(c, b, ":");
    parse_lifetime_bounds(c, b);
  }
  b.close(param, c);
  return ok();
}

Status parse_type_param_rest(Cursor& c, TreeBuilder& b, NodeId param) {
  KL_CHECK(parse_ident(c));
  if (peek_lone_colon(c)) {
    eat_op(c, b, ":");
    if (peek_bound_start(c)) {
      KL_CHECK(parse_bounds(c, b));
    }
  }
  if (peek_lone_eq(c)) {
    eat_op(c, b, "=");
    KL_CHECK(parse_type(c, b));
  }
  b.close(param, c);
  return ok();
}

Status parse_const_param_rest(Cursor& c, TreeBuilder& b, NodeId param) {
  eat_keyword(c, "const");
  KL_CHECK(parse_ident(c));
  KL_CHECK(expect_op(c, b, ":"));
  KL_CHECK(parse_type(c, b));
  if (peek_lone_eq(c)) {
    eat_op(c, b, "=");
    KL_CHECK(parse_const_arg(c, b));
  }
  b.close(param, c);
  return ok();
}

// `T` or `Self` in `use<..>`: a GenericArgument holding the one-segment
// type path.
void push_captured_ident(Cursor& c, TreeBuilder& b) {
  const NodeId arg = b.open(NodeKind::GenericArgument, c);
  const NodeId ty = b.open(NodeKind::Type, c);
  const NodeId type_path = b.open(NodeKind::TypePath, c);
  const NodeId path = b.open(NodeKind::Path, c);
  const NodeId segment = b.open(NodeKind::PathSegment, c);
  c = c.ident()->next;
  for (NodeId n : {segment, path, type_path, ty, arg}) b.close(n, c);
}

// `use<'a, T>`
Status parse_precise_capture(Cursor& c, TreeBuilder& b) {
  const NodeId capture = b.open(NodeKind::PreciseCapture, c);
  eat_keyword(c, "use");
  KL_CHECK(expect_op(c, b, "<"));
  for (;;) {
    if (eat_op(c, b, ">")) break;
    if (peek_lifetime(c)) {
      const NodeId arg = b.open(NodeKind::GenericArgument, c);
      eat_lifetime(c, b);
      b.close(arg, c);
    } else if (peek_ident(c) || peek_keyword(c, "Self")) {
      push_captured_ident(c, b);
    } else {
      return expected_alternatives(c, {"lifetime", "identifier", quoted_token(">")});
    }
    if (eat_op(c, b, ",")) continue;
    if (eat_op(c, b, ">")) break;
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
  b.close(capture, c);
  return ok();
}

// `for<'a> ~const ?Trait<Args>`, without parentheses: the children of a
// TraitBound.
Status parse_trait_bound_parts(Cursor& c, TreeBuilder& b) {
  if (peek_keyword(c, "for")) {
    KL_CHECK(parse_bound_lifetimes(c, b));
  }
  const NodeId modifier = b.open(NodeKind::BoundModifier, c);
  if (eat_op(c, b, "~")) {
    KL_CHECK(expect_keyword(c, "const"));
  } else if (!eat_keyword(c, "const")) {
    eat_keyword(c, "async");
  }
  eat_op(c, b, "?");
  b.close(modifier, c);
  return parse_path(c, b, PathStyle::Type);
}

// A bound fragment (`T: $b`): the bound inside its groups, which a trait
// bound keeps.
Status parse_bound_in_groups(Cursor& c, TreeBuilder& b) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  c = c.past_opening(groups.count());
  const NodeId bound = b.mark();
  KL_CHECK(parse_type_param_bound(c, b));
  const NodeId inner = b.tree().first_child(bound);
  if (b.tree().kind(inner) == NodeKind::TraitBound) {
    groups.close(c, b, inner);
    b.close(inner, c);
    b.close(bound, c);
  }
  return ok();
}

bool peek_predicate_start(const Cursor& c) {
  return peek_lifetime(c) || peek_keyword(c, "for") || peek_type_start(c);
}

}  // namespace

Status parse_more_bounds(Cursor& c, TreeBuilder& b) {
  while (eat_op(c, b, "+")) {
    if (!peek_bound_start(c)) break;
    KL_CHECK(parse_type_param_bound(c, b));
  }
  return ok();
}

Status parse_type_param_bound(Cursor& c, TreeBuilder& b) {
  if (c.groups_opening() != 0) [[unlikely]]
    return parse_bound_in_groups(c, b);
  const NodeId bound = b.open(NodeKind::TypeParamBound, c);
  if (eat_lifetime(c, b)) {
    b.close(bound, c);
    return ok();
  }
  if (peek_keyword(c, "use")) {
    KL_CHECK(parse_precise_capture(c, b));
  } else if (auto group = c.group(tok::Delimiter::Parenthesis)) {
    const NodeId trait = b.open(NodeKind::TraitBound, c);
    c = group->next;
    Cursor in = group->inside;
    KL_CHECK(parse_trait_bound_parts(in, b));
    KL_CHECK(expect_end(in));
    b.close(trait, c);
  } else {
    if (!peek_bound_start(c)) return expected_alternatives(c, {"bound"});
    const NodeId trait = b.open(NodeKind::TraitBound, c);
    KL_CHECK(parse_trait_bound_parts(c, b));
    b.close(trait, c);
  }
  b.close(bound, c);
  return ok();
}

Status parse_bounds(Cursor& c, TreeBuilder& b) {
  KL_CHECK(parse_type_param_bound(c, b));
  return parse_more_bounds(c, b);
}

Status parse_bound_lifetimes(Cursor& c, TreeBuilder& b) {
  const NodeId binder = b.open(NodeKind::BoundLifetimes, c);
  KL_CHECK(expect_keyword(c, "for"));
  KL_CHECK(expect_op(c, b, "<"));
  for (;;) {
    if (eat_op(c, b, ">")) break;
    const NodeId param = b.open(NodeKind::GenericParam, c);
    const NodeId lifetime = b.open(NodeKind::LifetimeParam, c);
    KL_CHECK(parse_outer_attrs(c, b));
    if (!peek_lifetime(c)) return expected_alternatives(c, {"lifetime", quoted_token(">")});
    KL_CHECK(parse_lifetime_param_rest(c, b, lifetime));
    b.close(param, c);
    if (eat_op(c, b, ",")) continue;
    if (eat_op(c, b, ">")) break;
    return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
  }
  b.close(binder, c);
  return ok();
}

Status parse_type_param(Cursor& c, TreeBuilder& b) {
  const NodeId param = b.open(NodeKind::TypeParam, c);
  KL_CHECK(parse_outer_attrs(c, b));
  return parse_type_param_rest(c, b, param);
}

// The kind of parameter is known after its attributes: the inner node is
// opened before them and retagged.
Status parse_generic_param(Cursor& c, TreeBuilder& b) {
  const NodeId param = b.open(NodeKind::GenericParam, c);
  const NodeId inner = b.open(NodeKind::TypeParam, c);
  KL_CHECK(parse_outer_attrs(c, b));
  if (peek_lifetime(c)) {
    b.retag(inner, NodeKind::LifetimeParam);
    KL_CHECK(parse_lifetime_param_rest(c, b, inner));
  } else if (peek_keyword(c, "const")) {
    b.retag(inner, NodeKind::ConstParam);
    KL_CHECK(parse_const_param_rest(c, b, inner));
  } else if (peek_ident(c)) {
    KL_CHECK(parse_type_param_rest(c, b, inner));
  } else {
    return expected_alternatives(c, {"lifetime", quoted_token("const"), "identifier"});
  }
  b.close(param, c);
  return ok();
}

Status parse_generics(Cursor& c, TreeBuilder& b) {
  const NodeId generics = b.open(NodeKind::Generics, c);
  if (eat_op(c, b, "<")) {
    for (;;) {
      if (eat_op(c, b, ">")) break;
      if (!peek_lifetime(c) && !peek_keyword(c, "const") && !peek_ident(c) && !peek_op(c, "#"))
        return expected_alternatives(c, {"lifetime", quoted_token("const"), "identifier", quoted_token(">")});
      KL_CHECK(parse_generic_param(c, b));
      if (eat_op(c, b, ",")) continue;
      if (eat_op(c, b, ">")) break;
      return expected_alternatives(c, {quoted_token(","), quoted_token(">")});
    }
  }
  b.close(generics, c);
  return ok();
}

Status parse_where_predicate(Cursor& c, TreeBuilder& b) {
  const NodeId pred = b.open(NodeKind::WherePredicate, c);
  if (peek_lifetime(c)) {
    const NodeId lifetime = b.open(NodeKind::PredicateLifetime, c);
    eat_lifetime(c, b);
    KL_CHECK(expect_op(c, b, ":"));
    parse_lifetime_bounds(c, b);
    b.close(lifetime, c);
  } else {
    const NodeId type = b.open(NodeKind::PredicateType, c);
    if (peek_keyword(c, "for")) {
      KL_CHECK(parse_bound_lifetimes(c, b));
    }
    KL_CHECK(parse_type(c, b));
    KL_CHECK(expect_op(c, b, ":"));
    if (peek_bound_start(c)) {
      KL_CHECK(parse_bounds(c, b));
    }
    b.close(type, c);
  }
  b.close(pred, c);
  return ok();
}

Status parse_where_clause(Cursor& c, TreeBuilder& b) {
  const NodeId clause = b.open(NodeKind::WhereClause, c);
  KL_CHECK(expect_keyword(c, "where"));
  while (peek_predicate_start(c)) {
    KL_CHECK(parse_where_predicate(c, b));
    if (!eat_op(c, b, ",")) break;
  }
  b.close(clause, c);
  return ok();
}

}  // namespace kl::syn

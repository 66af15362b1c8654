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
Parsed parse_lifetime_param_rest(Cursor& c, TreeBuilder& b, NodeId param) {
  if (!parse_lifetime(c, b)) return false;
  if (peek_lone_colon(c)) {
    eat_op(c, b, ":");
    parse_lifetime_bounds(c, b);
  }
  b.close(param, c);
  return true;
}

Parsed parse_type_param_rest(Cursor& c, TreeBuilder& b, NodeId param) {
  if (!parse_ident(c, b)) return false;
  if (peek_lone_colon(c)) {
    eat_op(c, b, ":");
    if (peek_bound_start(c)) {
      if (!parse_bounds(c, b)) return false;
    }
  }
  if (peek_lone_eq(c)) {
    eat_op(c, b, "=");
    if (!parse_type(c, b)) return false;
  }
  b.close(param, c);
  return true;
}

Parsed parse_const_param_rest(Cursor& c, TreeBuilder& b, NodeId param) {
  eat_keyword(c, "const");
  if (!parse_ident(c, b)) return false;
  if (!expect_op(c, b, ":")) return false;
  if (!parse_type(c, b)) return false;
  if (peek_lone_eq(c)) {
    eat_op(c, b, "=");
    if (!parse_const_arg(c, b)) return false;
  }
  b.close(param, c);
  return true;
}

// `T` or `Self` in `use<..>`: a GenericArgument holding the one-segment
// type path.
void push_captured_ident(Cursor& c, TreeBuilder& b) {
  const NodeId arg = b.open(NodeKind::GenericArgument, c);
  const NodeId ty = b.open(NodeKind::Type, c);
  const NodeId type_path = b.open(NodeKind::TypePath, c);
  const NodeId path = b.open(NodeKind::Path, c);
  const NodeId segment = b.open(NodeKind::PathSegment, c);
  c = c.past_token();
  for (NodeId n : {segment, path, type_path, ty, arg}) b.close(n, c);
}

// `use<'a, T>`
Parsed parse_precise_capture(Cursor& c, TreeBuilder& b) {
  const NodeId capture = b.open(NodeKind::PreciseCapture, c);
  eat_keyword(c, "use");
  if (!expect_op(c, b, "<")) return false;
  for (;;) {
    if (eat_op(c, b, ">")) break;
    if (peek_lifetime(c)) {
      const NodeId arg = b.open(NodeKind::GenericArgument, c);
      eat_lifetime(c, b);
      b.close(arg, c);
    } else if (peek_ident(c) || peek_keyword(c, "Self")) {
      push_captured_ident(c, b);
    } else {
      static constexpr Alternative param_or_close[] = {"lifetime", "identifier", quoted_token(">")};
      return fail_expected(c, b, param_or_close);
    }
    if (eat_op(c, b, ",")) continue;
    if (eat_op(c, b, ">")) break;
    return fail_expected(c, b, comma_or_close_angle);
  }
  b.close(capture, c);
  return true;
}

// `for<'a> ~const ?Trait<Args>`, without parentheses: the children of a
// TraitBound.
Parsed parse_trait_bound_parts(Cursor& c, TreeBuilder& b) {
  if (peek_keyword(c, "for")) {
    if (!parse_bound_lifetimes(c, b)) return false;
  }
  const NodeId modifier = b.open(NodeKind::BoundModifier, c);
  if (eat_op(c, b, "~")) {
    if (!expect_keyword(c, b, "const")) return false;
  } else if (!eat_keyword(c, "const")) {
    eat_keyword(c, "async");
  }
  eat_op(c, b, "?");
  b.close(modifier, c);
  return read_path(c, b, PathStyle::Type);
}

// A bound fragment (`T: $b`): the bound inside its groups, which a trait
// bound keeps.
Parsed parse_bound_in_groups(Cursor& c, TreeBuilder& b) {
  const GroupsAround groups(c);
  if (!groups.check(b)) return false;
  c = c.past_opening(groups.count());
  const NodeId bound = b.mark();
  if (!parse_type_param_bound(c, b)) return false;
  const NodeId inner = b.tree().first_child(bound);
  if (b.tree().kind(inner) == NodeKind::TraitBound) {
    groups.close(c, b, inner);
    b.close(inner, c);
    b.close(bound, c);
  }
  return true;
}

// Decides whether `parse_where_clause` goes on to another predicate. A miss is not an error, which
// is how a bare `where` and a trailing comma end normally.
bool peek_predicate_start(const Cursor& c) {
  return peek_lifetime(c) || peek_keyword(c, "for") || peek_type_start(c);
}

}  // namespace

Parsed parse_more_bounds(Cursor& c, TreeBuilder& b) {
  while (eat_op(c, b, "+")) {
    if (!peek_bound_start(c)) break;
    if (!parse_type_param_bound(c, b)) return false;
  }
  return true;
}

Parsed parse_type_param_bound(Cursor& c, TreeBuilder& b) {
  if (c.groups_opening() != 0) [[unlikely]]
    return parse_bound_in_groups(c, b);
  const NodeId bound = b.open(NodeKind::TypeParamBound, c);
  if (eat_lifetime(c, b)) {
    b.close(bound, c);
    return true;
  }
  if (peek_keyword(c, "use")) {
    if (!parse_precise_capture(c, b)) return false;
  } else if (c.at_group(tok::Delimiter::Parenthesis)) {
    const auto group = c.group(tok::Delimiter::Parenthesis);
    const NodeId trait = b.open(NodeKind::TraitBound, c);
    c = group->next;
    Cursor in = group->inside;
    if (!parse_trait_bound_parts(in, b)) return false;
    if (!expect_end(in, b)) return false;
    b.close(trait, c);
  } else {
    if (!peek_bound_start(c)) return fail_expected(c, b, {"bound"});
    const NodeId trait = b.open(NodeKind::TraitBound, c);
    if (!parse_trait_bound_parts(c, b)) return false;
    b.close(trait, c);
  }
  b.close(bound, c);
  return true;
}

Parsed parse_bounds(Cursor& c, TreeBuilder& b) {
  if (!parse_type_param_bound(c, b)) return false;
  return parse_more_bounds(c, b);
}

Parsed parse_bound_lifetimes(Cursor& c, TreeBuilder& b) {
  const NodeId binder = b.open(NodeKind::BoundLifetimes, c);
  if (!expect_keyword(c, b, "for")) return false;
  if (!expect_op(c, b, "<")) return false;
  for (;;) {
    if (eat_op(c, b, ">")) break;
    const NodeId param = b.open(NodeKind::GenericParam, c);
    const NodeId lifetime = b.open(NodeKind::LifetimeParam, c);
    if (!read_outer_attrs(c, b)) return false;
    if (!peek_lifetime(c)) {
      static constexpr Alternative lifetime_or_close[] = {"lifetime", quoted_token(">")};
      return fail_expected(c, b, lifetime_or_close);
    }
    if (!parse_lifetime_param_rest(c, b, lifetime)) return false;
    b.close(param, c);
    if (eat_op(c, b, ",")) continue;
    if (eat_op(c, b, ">")) break;
    return fail_expected(c, b, comma_or_close_angle);
  }
  b.close(binder, c);
  return true;
}

Parsed parse_type_param(Cursor& c, TreeBuilder& b) {
  const NodeId param = b.open(NodeKind::TypeParam, c);
  if (!read_outer_attrs(c, b)) return false;
  return parse_type_param_rest(c, b, param);
}

// The kind of parameter is known after its attributes: the inner node is
// opened before them and retagged.
Parsed parse_generic_param(Cursor& c, TreeBuilder& b) {
  const NodeId param = b.open(NodeKind::GenericParam, c);
  const NodeId inner = b.open(NodeKind::TypeParam, c);
  if (!read_outer_attrs(c, b)) return false;
  if (peek_lifetime(c)) {
    b.retag(inner, NodeKind::LifetimeParam);
    if (!parse_lifetime_param_rest(c, b, inner)) return false;
  } else if (peek_keyword(c, "const")) {
    b.retag(inner, NodeKind::ConstParam);
    if (!parse_const_param_rest(c, b, inner)) return false;
  } else if (peek_ident(c)) {
    if (!parse_type_param_rest(c, b, inner)) return false;
  } else {
    static constexpr Alternative param_start[] = {"lifetime", quoted_token("const"), "identifier"};
    return fail_expected(c, b, param_start);
  }
  b.close(param, c);
  return true;
}

Parsed parse_generics(Cursor& c, TreeBuilder& b) {
  const NodeId generics = b.open(NodeKind::Generics, c);
  if (eat_op(c, b, "<")) {
    for (;;) {
      if (eat_op(c, b, ">")) break;
      if (!peek_lifetime(c) && !peek_keyword(c, "const") && !peek_ident(c) && !peek_op(c, "#")) {
        static constexpr Alternative param_or_close[] = {"lifetime", quoted_token("const"), "identifier",
                                                         quoted_token(">")};
        return fail_expected(c, b, param_or_close);
      }
      if (!parse_generic_param(c, b)) return false;
      if (eat_op(c, b, ",")) continue;
      if (eat_op(c, b, ">")) break;
      return fail_expected(c, b, comma_or_close_angle);
    }
  }
  b.close(generics, c);
  return true;
}

Parsed parse_where_predicate(Cursor& c, TreeBuilder& b) {
  const NodeId pred = b.open(NodeKind::WherePredicate, c);
  if (peek_lifetime(c)) {
    const NodeId lifetime = b.open(NodeKind::PredicateLifetime, c);
    eat_lifetime(c, b);
    if (!expect_op(c, b, ":")) return false;
    parse_lifetime_bounds(c, b);
    b.close(lifetime, c);
  } else {
    const NodeId type = b.open(NodeKind::PredicateType, c);
    if (peek_keyword(c, "for")) {
      if (!parse_bound_lifetimes(c, b)) return false;
    }
    if (!parse_type(c, b)) return false;
    if (!expect_op(c, b, ":")) return false;
    if (peek_bound_start(c)) {
      if (!parse_bounds(c, b)) return false;
    }
    b.close(type, c);
  }
  b.close(pred, c);
  return true;
}

Parsed parse_where_clause(Cursor& c, TreeBuilder& b) {
  const NodeId clause = b.open(NodeKind::WhereClause, c);
  if (!expect_keyword(c, b, "where")) return false;
  while (peek_predicate_start(c)) {
    if (!parse_where_predicate(c, b)) return false;
    if (!eat_op(c, b, ",")) break;
  }
  b.close(clause, c);
  return true;
}

}  // namespace kl::syn

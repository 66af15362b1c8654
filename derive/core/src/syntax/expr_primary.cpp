// Expressions: operands. Groups, tuples, arrays, paths, struct literals and
// closures, and the dispatch over every primary form.
#include <string>
#include <string_view>
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/expr_parts.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// An invisible group: one operand whatever it holds.
Result<Expr> parse_group_expr(Cursor& c) {
  const auto group = *c.group(Delimiter::None);
  c = group.next;
  Cursor in = group.inside;
  KL_TRY(Box<Expr> inner, parse_boxed(in, {}));
  KL_CHECK(expect_end(in));
  return make_expr(ExprGroup{Delim::of(*group.group), std::move(inner)});
}

// `()`, `(x)`, `(x,)`, `(x, y)`
Result<Expr> parse_paren_or_tuple(Cursor& c) {
  const auto group = *c.group(Delimiter::Parenthesis);
  c = group.next;
  const Delim paren = Delim::of(*group.group);
  KL_TRY(Punctuated<Expr> elems, parse_expr_list(group.inside));
  if (elems.size() == 1 && !elems.trailing()) return make_expr(ExprParen{paren, std::move(elems.last)});
  return make_expr(ExprTuple{paren, std::move(elems)});
}

// Further `, x` after the elements in `list`, a trailing comma allowed.
Status parse_expr_list_rest(Cursor& in, Punctuated<Expr>& list) {
  while (!in.eof()) {
    KL_TRY(Op comma, expect_exact_op(in, ","));
    list.push_punct(comma);
    if (in.eof()) break;
    Result<Expr> e = parse_expr_ctx(in, {});
    if (!e) return std::move(e).pass_error();
    list.push_value(std::move(e.value()));
  }
  return ok();
}

// `[a, b]`, `[x; n]`
Result<Expr> parse_array(Cursor& c) {
  const auto group = *c.group(Delimiter::Bracket);
  c = group.next;
  const Delim bracket = Delim::of(*group.group);
  Cursor in = group.inside;
  if (in.eof()) return make_expr(ExprArray{bracket, {}});
  KL_TRY(Box<Expr> first, parse_boxed(in, {}));
  if (auto semi = eat_exact_op(in, ";")) {
    KL_TRY(Box<Expr> len, parse_boxed(in, {}));
    KL_CHECK(expect_end(in));
    return make_expr(ExprRepeat{bracket, std::move(first), *semi, std::move(len)});
  }
  ExprArray array{bracket, {}};
  array.elems.last = std::move(first);
  KL_CHECK(parse_expr_list_rest(in, array.elems));
  return make_expr(std::move(array));
}

// A field name or tuple index of a struct literal.
Opt<Member> eat_member(Cursor& c) {
  if (peek_ident(c)) {
    auto hit = c.ident();
    c = hit->next;
    return Member{*hit->ident};
  }
  if (auto lit = c.literal(); lit && all_digits(lit->literal->text)) {
    c = lit->next;
    return Member{*lit->literal};
  }
  return std::nullopt;
}

// `b: 1` or `b`
Result<FieldValue> parse_field_value(Cursor& c) {
  FieldValue fv;
  KL_TRY(fv.attrs, parse_outer_attr_list(c));
  auto member = eat_member(c);
  if (!member) {
    Lookahead la(c);
    la.ident();
    la.note("integer");
    if (fv.attrs.empty()) la.punct("..");
    return la.error();
  }
  fv.member = std::move(*member);
  if (auto colon = eat_exact_op(c, ":")) {
    fv.colon = colon;
    KL_TRY(fv.expr, parse_boxed(c, {}));
  } else if (!holds_alternative<tok::Ident>(fv.member.v)) {
    return expected_alternatives(c, {quoted_token(":")});
  }
  return fv;
}

// The fields and `..base` of a struct literal.
Status parse_struct_fields(Cursor in, ExprStruct& s) {
  while (!in.eof()) {
    if (auto dots = eat_exact_op(in, "..")) {
      s.dot2 = dots;
      if (!in.eof()) {
        KL_TRY(s.rest, parse_boxed(in, {}));
      }
      return expect_end(in);
    }
    KL_TRY(FieldValue fv, parse_field_value(in));
    s.fields.push_value(std::move(fv));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_exact_op(in, ","));
    s.fields.push_punct(comma);
  }
  return ok();
}

// `Path { a, b: 1, ..base }`, at the braces.
Result<Expr> parse_struct_expr(Cursor& c, Box<QSelf> qself, Path path) {
  const auto group = *c.group(Delimiter::Brace);
  c = group.next;
  ExprStruct s{std::move(qself), std::move(path), Delim::of(*group.group), {}, std::nullopt, {}};
  KL_CHECK(parse_struct_fields(group.inside, s));
  return make_expr(std::move(s));
}

// A path, possibly qualified; then a macro call `path!(...)`, a struct
// literal `path { ... }` (not in a scrutinee), or the path itself.
Result<Expr> parse_path_expr(Cursor& c, ExprCtx ctx) {
  Box<QSelf> qself;
  if (peek_op(c, "<")) {
    KL_TRY(QSelf q, parse_qself(c));
    qself = Box<QSelf>(std::move(q));
    if (!peek_op(c, "::")) return expected_alternatives(c, {quoted_token("::")});
  }
  KL_TRY(Path path, parse_path(c, PathStyle::Expr));
  if (!qself && at_op(c, "!")) {
    KL_TRY(Macro mac, parse_macro_call(c, std::move(path)));
    return make_expr(ExprMacro{std::move(mac)});
  }
  if (!ctx.no_struct && c.group(Delimiter::Brace))
    return parse_struct_expr(c, std::move(qself), std::move(path));
  return make_expr(ExprPath{std::move(qself), std::move(path)});
}

// `pat` or `pat: Type`
Result<ClosureParam> parse_closure_param(Cursor& c) {
  ClosureParam p;
  KL_TRY(p.attrs, parse_outer_attr_list(c));
  KL_TRY(p.pat, parse_pat_no_top_alt_boxed(c));
  if (auto colon = eat_exact_op(c, ":")) {
    p.colon = colon;
    KL_TRY(Type ty, parse_type(c));
    p.ty = Box<Type>(std::move(ty));
  }
  return p;
}

// Between and including the bars: `|a, b: T|`, `||`.
Status parse_closure_params(Cursor& c, ExprClosure& cl) {
  if (auto both = eat_exact_op(c, "||")) {
    cl.or1 = Op{"|", {both->spans[0]}};
    cl.or2 = Op{"|", {both->spans[1]}};
    return ok();
  }
  KL_TRY(cl.or1, expect_exact_op(c, "|"));
  for (;;) {
    if (auto bar = eat_exact_op(c, "|")) {
      cl.or2 = *bar;
      return ok();
    }
    KL_TRY(ClosureParam param, parse_closure_param(c));
    cl.inputs.push_value(std::move(param));
    if (auto bar = eat_exact_op(c, "|")) {
      cl.or2 = *bar;
      return ok();
    }
    auto comma = eat_exact_op(c, ",");
    if (!comma) return expected_alternatives(c, {quoted_token(","), quoted_token("|")});
    cl.inputs.push_punct(*comma);
  }
}

}  // namespace

// `async move |a, b: T| -> R { body }`, `|| body`
Result<Expr> parse_closure(Cursor& c, ExprCtx ctx) {
  ExprClosure cl;
  cl.async_kw = eat_keyword(c, "async");
  cl.move_kw = eat_keyword(c, "move");
  KL_CHECK(parse_closure_params(c, cl));
  if (peek_op(c, "->")) {
    // With a return type the body is a block.
    KL_TRY(ReturnType output, parse_return_type(c));
    cl.output = Box<ReturnType>(std::move(output));
    if (!c.group(Delimiter::Brace))
      return expected_alternatives(c, {Alternative(group_name(Delimiter::Brace), false)});
    KL_TRY(Block block, parse_block(c));
    cl.body = boxed(ExprBlock{Box<Label>(), std::move(block)});
  } else {
    KL_TRY(cl.body, parse_boxed(c, without_let(ctx)));
  }
  return make_expr(std::move(cl));
}

// One operand without prefix or postfix operators, one level. Every nested
// expression, block and statement passes through here; a block's braces
// count in `parse_block`, so `{ x }` is one level like `(x)`.
Result<Expr> parse_primary(Cursor& c, ExprCtx ctx, bool& done) {
  const bool block = !c.group(Delimiter::None) && c.group(Delimiter::Brace);
  const Nesting level(c, block ? 0 : 1);
  KL_CHECK(level.status());
  if (c.group(Delimiter::None)) return parse_group_expr(c);
  if (auto lit = c.literal()) {
    c = lit->next;
    return make_expr(ExprLit{*lit->literal});
  }
  if (c.group(Delimiter::Parenthesis)) return parse_paren_or_tuple(c);
  if (c.group(Delimiter::Bracket)) return parse_array(c);
  if (c.group(Delimiter::Brace)) return parse_block_expr(c, Box<Label>());
  if (peek_lifetime(c)) return parse_labeled(c);
  if (at_op(c, "|") || at_op(c, "||")) {
    done = true;
    return parse_closure(c, ctx);
  }
  if (peek_contextual_form(c)) return parse_keyword_expr(c, ctx, done);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_expr(c, ctx);
  if (c.ident()) return parse_keyword_expr(c, ctx, done);
  return expected_alternatives(c, {"expression"});
}

}  // namespace kl::syn::expr_parts

namespace kl::syn {

Result<Punctuated<Expr>> parse_expr_list(Cursor in) {
  Punctuated<Expr> list;
  if (in.eof()) return list;
  KL_TRY(list.last, expr_parts::parse_boxed(in, {}));
  KL_CHECK(expr_parts::parse_expr_list_rest(in, list));
  return list;
}

Result<Macro> parse_macro_call(Cursor& c, Path path) {
  Cursor after;
  const Op bang = *peek_op(c, "!", &after);
  Lookahead la(after);
  for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace}) {
    if (la.group(d)) {
      auto group = *after.group(d);
      c = group.next;
      return Macro{std::move(path), bang, *group.group};
    }
  }
  return la.error();
}

}  // namespace kl::syn

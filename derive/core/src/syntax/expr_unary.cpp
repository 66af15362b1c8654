// Expressions: prefix operators (`-`, `!`, `*`, `&`) and postfix operators
// (`?`, fields, method calls, calls, indexing), each in a loop.
#include <string>
#include <string_view>
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/expr_parts.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"

namespace kl::syn::expr_parts {

namespace {

using tok::Delimiter;

// ---- Postfix -------------------------------------------------------------

// A tuple index `0`, or `0.1` read as the float literal it was lexed as:
// two fields, both with the literal's span, which also stands for the dot
// between them.
bool eat_tuple_index(Cursor& c, Expr& e, Op dot) {
  auto lit = c.literal();
  if (!lit) return false;
  const std::string& text = lit->literal->text;
  if (all_digits(text)) {
    c = lit->next;
    wrap<ExprField>(e, dot, Member{*lit->literal});
    return true;
  }
  const std::size_t point = text.find('.');
  if (point == std::string::npos || !all_digits(std::string_view(text).substr(0, point)) ||
      !all_digits(std::string_view(text).substr(point + 1)))
    return false;
  c = lit->next;
  const tok::Span span = lit->literal->span;
  wrap<ExprField>(e, dot, Member{tok::Literal{text.substr(0, point), span}});
  wrap<ExprField>(e, Op{".", {span}}, Member{tok::Literal{text.substr(point + 1), span}});
  return true;
}

// After `.`: `.await`, a tuple index, a field, or a method call with an
// optional turbofish.
Status parse_dot(Cursor& c, Expr& e) {
  const Op dot = *eat_op(c, ".");
  if (auto await_kw = eat_keyword(c, "await")) {
    wrap<ExprAwait>(e, dot, std::move(*await_kw));
    return ok();
  }
  if (eat_tuple_index(c, e, dot)) return ok();
  if (!peek_ident(c)) return expected_alternatives(c, {"identifier", "integer"});
  KL_TRY(tok::Ident name, parse_ident(c));
  Box<AngleBracketedArgs> turbofish;
  if (peek_op(c, "::")) {
    KL_TRY(AngleBracketedArgs args, parse_angle_bracketed_args(c));
    turbofish = Box<AngleBracketedArgs>(std::move(args));
    if (!c.group(Delimiter::Parenthesis))
      return expected_alternatives(c, {Alternative(group_name(Delimiter::Parenthesis), false)});
  }
  auto parens = c.group(Delimiter::Parenthesis);
  if (!parens) {
    wrap<ExprField>(e, dot, Member{std::move(name)});
    return ok();
  }
  c = parens->next;
  KL_TRY(Punctuated<Expr> args, parse_expr_list(parens->inside));
  wrap<ExprMethodCall>(e, dot, std::move(name), std::move(turbofish), Delim::of(*parens->group),
                       std::move(args));
  return ok();
}

// `[index]`
Status parse_index(Cursor& c, Expr& e) {
  const auto brackets = *c.group(Delimiter::Bracket);
  c = brackets.next;
  Cursor in = brackets.inside;
  KL_TRY(Box<Expr> index, parse_boxed(in, {}));
  KL_CHECK(expect_end(in));
  wrap<ExprIndex>(e, Delim::of(*brackets.group), std::move(index));
  return ok();
}

// ---- Prefix --------------------------------------------------------------

// One prefix operator with the attributes before it.
struct Prefix {
  List<Attribute> attrs;
  Op op;                             // `-`, `!`, `*` or `&`
  Opt<tok::Ident> mut_kw;  // `&mut`, or `&raw mut`
  Opt<tok::Ident> raw_kw;  // `&raw`
  Opt<tok::Ident> const_kw;
};

struct Prefixes {
  List<Prefix> ops;                // outermost first
  List<Attribute> operand;  // attributes of the operand itself
};

// What follows `&`: `raw const`, `raw mut`, `mut` or nothing.
void parse_ref_tail(Cursor& c, Prefix& p) {
  if (auto raw = c.ident(); raw && raw->ident->is("raw")) {
    if (peek_keyword(raw->next, "const") || peek_keyword(raw->next, "mut")) {
      p.raw_kw = *raw->ident;
      c = raw->next;
      p.const_kw = eat_keyword(c, "const");
      if (!p.const_kw) p.mut_kw = eat_keyword(c, "mut");
      return;
    }
  }
  p.mut_kw = eat_keyword(c, "mut");
}

// Attributes and prefix operators, up to the operand.
Status parse_prefixes(Cursor& c, Prefixes& out, Nesting& level) {
  for (;;) {
    KL_TRY(List<Attribute> attrs, parse_outer_attr_list(c));
    // An invisible group is the operand, whatever it begins with.
    const OpSpelling* op = c.group(Delimiter::None) ? nullptr : operator_at(c);
    const std::string_view text = op ? op->text : std::string_view();
    if (text == "-" || text == "!" || text == "*" || text == "&" || text == "&&")
      KL_CHECK(level.deeper(c));
    if (text == "-" || text == "!" || text == "*") {
      out.ops.push_back(Prefix{std::move(attrs), *eat_op(c, text), {}, {}, {}});
    } else if (text == "&") {
      out.ops.push_back(Prefix{std::move(attrs), *eat_op(c, "&"), {}, {}, {}});
      parse_ref_tail(c, out.ops.back());
    } else if (text == "&&") {
      // `&&x` is a reference to a reference; each `&` keeps its own span.
      const Op both = *eat_op(c, "&&");
      out.ops.push_back(Prefix{std::move(attrs), Op{"&", {both.spans[0]}}, {}, {}, {}});
      out.ops.push_back(Prefix{{}, Op{"&", {both.spans[1]}}, {}, {}, {}});
      parse_ref_tail(c, out.ops.back());
    } else {
      out.operand = std::move(attrs);
      return ok();
    }
  }
}

// Wraps the operand in its prefix operators, innermost first.
void apply_prefixes(Expr& e, Prefixes& pre) {
  e.attrs.prepend(std::move(pre.operand));
  while (!pre.ops.empty()) {
    Prefix& p = pre.ops.back();
    Box<Expr> operand(std::move(e));
    if (p.raw_kw) {
      tok::Ident kind = p.const_kw ? std::move(*p.const_kw) : std::move(*p.mut_kw);
      e = Expr{ExprRawAddr{p.op, std::move(*p.raw_kw), std::move(kind), std::move(operand)}};
    } else if (p.op.text == "&") {
      e = Expr{ExprReference{p.op, std::move(p.mut_kw), std::move(operand)}};
    } else {
      e = Expr{ExprUnary{p.op, std::move(operand)}};
    }
    e.attrs = std::move(p.attrs);
    pre.ops.pop_back();
  }
}

}  // namespace

// `?`, `.`, calls and indexing. After a block-like expression in statement
// position only `.` and `?` continue it. Each one is a level of `level`.
Status parse_postfix(Cursor& c, Expr& e, bool block_like, Nesting& level) {
  for (;;) {
    const bool call_or_index =
        !block_like && (c.group(Delimiter::Parenthesis) || c.group(Delimiter::Bracket));
    if (!at_op(c, "?") && !at_op(c, ".") && !call_or_index) break;
    KL_CHECK(level.deeper(c));
    if (auto question = eat_exact_op(c, "?")) {
      wrap<ExprTry>(e, *question);
    } else if (at_op(c, ".")) {
      KL_CHECK(parse_dot(c, e));
    } else if (auto parens = c.group(Delimiter::Parenthesis)) {
      c = parens->next;
      KL_TRY(Punctuated<Expr> args, parse_expr_list(parens->inside));
      wrap<ExprCall>(e, Delim::of(*parens->group), std::move(args));
    } else {
      KL_CHECK(parse_index(c, e));
    }
    block_like = false;
  }
  return ok();
}

// Prefix operators, then the operand with its postfix operators. `done`
// reports an operand that took the rest of the expression (a closure,
// `return`, `break`, `yield`).
Result<Expr> parse_unary(Cursor& c, ExprCtx ctx, bool& done, Nesting& level) {
  Prefixes pre;
  KL_CHECK(parse_prefixes(c, pre, level));
  Result<Expr> e = parse_primary(c, ctx, done);
  if (!e) return e;
  if (!done) KL_CHECK(parse_postfix(c, e.value(), false, level));
  apply_prefixes(e.value(), pre);
  return e;
}

}  // namespace kl::syn::expr_parts

// Expressions: binary operators by precedence climbing, prefix and postfix
// operators in loops, and one function per primary form.
#include <string>
#include <string_view>
#include <utility>

#include "syntax/expr_parse.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"
#include "tokens/ident.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

// Binding strength, weakest first.
enum class Prec : std::uint8_t {
  Any,
  Assign,
  Range,
  Or,
  And,
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,
};

Prec tighter(Prec p) { return static_cast<Prec>(static_cast<std::uint8_t>(p) + 1); }

enum class OpKind : std::uint8_t { Other, Binary, Assign, Compound, Range };

struct OpSpelling {
  std::string_view text;
  OpKind kind;
  Prec prec;
};

// Every operator spelling, longest first: the first entry that matches is the
// operator at a position (maximal munch).
constexpr OpSpelling operators[] = {
    {"<<=", OpKind::Compound, Prec::Assign}, {">>=", OpKind::Compound, Prec::Assign},
    {"...", OpKind::Other, Prec::Any},       {"..=", OpKind::Range, Prec::Range},
    {"::", OpKind::Other, Prec::Any},        {"->", OpKind::Other, Prec::Any},
    {"=>", OpKind::Other, Prec::Any},        {"==", OpKind::Binary, Prec::Compare},
    {"!=", OpKind::Binary, Prec::Compare},   {"<=", OpKind::Binary, Prec::Compare},
    {">=", OpKind::Binary, Prec::Compare},   {"&&", OpKind::Binary, Prec::And},
    {"||", OpKind::Binary, Prec::Or},        {"+=", OpKind::Compound, Prec::Assign},
    {"-=", OpKind::Compound, Prec::Assign},  {"*=", OpKind::Compound, Prec::Assign},
    {"/=", OpKind::Compound, Prec::Assign},  {"%=", OpKind::Compound, Prec::Assign},
    {"^=", OpKind::Compound, Prec::Assign},  {"&=", OpKind::Compound, Prec::Assign},
    {"|=", OpKind::Compound, Prec::Assign},  {"<<", OpKind::Binary, Prec::Shift},
    {">>", OpKind::Binary, Prec::Shift},     {"..", OpKind::Range, Prec::Range},
    {"=", OpKind::Assign, Prec::Assign},     {"<", OpKind::Binary, Prec::Compare},
    {">", OpKind::Binary, Prec::Compare},    {"+", OpKind::Binary, Prec::Sum},
    {"-", OpKind::Binary, Prec::Sum},        {"*", OpKind::Binary, Prec::Product},
    {"/", OpKind::Binary, Prec::Product},    {"%", OpKind::Binary, Prec::Product},
    {"^", OpKind::Binary, Prec::BitXor},     {"&", OpKind::Binary, Prec::BitAnd},
    {"|", OpKind::Binary, Prec::BitOr},      {"!", OpKind::Other, Prec::Any},
    {"~", OpKind::Other, Prec::Any},         {"@", OpKind::Other, Prec::Any},
    {".", OpKind::Other, Prec::Any},         {",", OpKind::Other, Prec::Any},
    {";", OpKind::Other, Prec::Any},         {":", OpKind::Other, Prec::Any},
    {"#", OpKind::Other, Prec::Any},         {"$", OpKind::Other, Prec::Any},
    {"?", OpKind::Other, Prec::Any},
};

const OpSpelling* operator_at(const Cursor& c) {
  if (!c.punct()) return nullptr;
  for (const OpSpelling& op : operators)
    if (peek_op(c, op.text)) return &op;
  return nullptr;
}

ExprCtx without_let(ExprCtx ctx) {
  ctx.allow_let = false;
  return ctx;
}

template <class T>
Box<Expr> boxed(T node) {
  return Box<Expr>(Expr{std::move(node)});
}
Box<Expr> boxed(Expr e) { return Box<Expr>(std::move(e)); }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// An operand may follow (the value of `return`, the end of a range); in a
// scrutinee a `{` opens the body instead.
bool peek_operand(const Cursor& c, ExprCtx ctx) {
  return peek_expr_start(c) && !(ctx.no_struct && c.group(Delimiter::Brace));
}

Result<Expr> parse_assoc(Cursor& c, ExprCtx ctx, Prec min);
Result<Expr> parse_primary(Cursor& c, ExprCtx ctx, bool& done);

// `{ ... }` with an optional label.
Result<Expr> parse_block_expr(Cursor& c, std::optional<Label> label) {
  KL_TRY(Block block, parse_block(c));
  return Expr{ExprBlock{std::move(label), std::move(block)}};
}

// ---- Postfix -------------------------------------------------------------

// After `.`: a field, a tuple index (`x.0`, and `x.0.1` read from the one
// literal `0.1`), `.await`, or a method call with an optional turbofish.
Result<Expr> parse_dot(Cursor& c, Expr base) {
  const Op dot = *eat_op(c, ".");
  if (auto await_kw = eat_keyword(c, "await"))
    return Expr{ExprAwait{boxed(std::move(base)), dot, std::move(*await_kw)}};
  if (auto lit = c.literal()) {
    const std::string& text = lit->literal->text;
    if (all_digits(text)) {
      c = lit->next;
      return Expr{ExprField{boxed(std::move(base)), dot, Member{*lit->literal}}};
    }
    const std::size_t point = text.find('.');
    if (point != std::string::npos && all_digits(std::string_view(text).substr(0, point)) &&
        all_digits(std::string_view(text).substr(point + 1))) {
      c = lit->next;
      const tok::Span span = lit->literal->span;
      tok::Literal first{text.substr(0, point), span};
      tok::Literal second{text.substr(point + 1), span};
      Expr inner{ExprField{boxed(std::move(base)), dot, Member{std::move(first)}}};
      return Expr{ExprField{boxed(std::move(inner)), Op{".", {span}}, Member{std::move(second)}}};
    }
  }
  if (!peek_ident(c)) return expected_error(c, {"identifier", "integer"});
  KL_TRY(tok::Ident name, parse_ident(c));
  Box<AngleBracketedArgs> turbofish;
  if (peek_op(c, "::")) {
    KL_TRY(AngleBracketedArgs args, parse_angle_bracketed_args(c));
    turbofish = Box<AngleBracketedArgs>(std::move(args));
    if (!c.group(Delimiter::Parenthesis))
      return expected_error(c, {std::string(group_name(Delimiter::Parenthesis))});
  }
  if (auto parens = c.group(Delimiter::Parenthesis)) {
    c = parens->next;
    KL_TRY(Punctuated<Expr> args, parse_expr_list(parens->inside));
    return Expr{ExprMethodCall{boxed(std::move(base)), dot, std::move(name), std::move(turbofish),
                               Delim::of(*parens->group), std::move(args)}};
  }
  return Expr{ExprField{boxed(std::move(base)), dot, Member{std::move(name)}}};
}

// `?`, `.`, calls and indexing. After a block-like expression in statement
// position only `.` and `?` continue it.
Result<Expr> parse_postfix(Cursor& c, Expr e, bool block_like) {
  for (;;) {
    if (auto question = eat_exact_op(c, "?")) {
      e = Expr{ExprTry{boxed(std::move(e)), *question}};
    } else if (at_op(c, ".")) {
      KL_TRY(e, parse_dot(c, std::move(e)));
    } else if (block_like) {
      break;
    } else if (auto parens = c.group(Delimiter::Parenthesis)) {
      c = parens->next;
      KL_TRY(Punctuated<Expr> args, parse_expr_list(parens->inside));
      e = Expr{ExprCall{boxed(std::move(e)), Delim::of(*parens->group), std::move(args)}};
    } else if (auto brackets = c.group(Delimiter::Bracket)) {
      c = brackets->next;
      Cursor in = brackets->inside;
      KL_TRY(Expr index, parse_expr_ctx(in, {}));
      KL_CHECK(expect_end(in));
      e = Expr{ExprIndex{boxed(std::move(e)), Delim::of(*brackets->group), boxed(std::move(index))}};
    } else {
      break;
    }
    block_like = false;
  }
  return e;
}

// ---- Prefix --------------------------------------------------------------

// One prefix operator with the attributes before it.
struct Prefix {
  std::vector<Attribute> attrs;
  Op op;                             // `-`, `!`, `*` or `&`
  std::optional<tok::Ident> mut_kw;  // `&mut`, or `&raw mut`
  std::optional<tok::Ident> raw_kw;  // `&raw`
  std::optional<tok::Ident> const_kw;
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

Expr apply_prefix(Prefix p, Expr operand) {
  Expr out;
  if (p.raw_kw) {
    out = Expr{ExprRawAddr{p.op, std::move(*p.raw_kw), p.const_kw ? std::move(*p.const_kw) : std::move(*p.mut_kw),
                           boxed(std::move(operand))}};
  } else if (p.op.text == "&") {
    out = Expr{ExprReference{p.op, std::move(p.mut_kw), boxed(std::move(operand))}};
  } else {
    out = Expr{ExprUnary{p.op, boxed(std::move(operand))}};
  }
  out.attrs = std::move(p.attrs);
  return out;
}

// Attributes and prefix operators, collected in a loop, then the operand
// with its postfix operators. `done` reports an operand that took the rest
// of the expression (a closure, `return`, `break`, `yield`).
Result<Expr> parse_unary(Cursor& c, ExprCtx ctx, bool& done) {
  std::vector<Prefix> prefixes;
  std::vector<Attribute> attrs;
  for (;;) {
    KL_TRY(attrs, parse_outer_attrs(c));
    const OpSpelling* op = operator_at(c);
    if (!op) break;
    if (op->text == "-" || op->text == "!" || op->text == "*") {
      prefixes.push_back(Prefix{std::move(attrs), *eat_op(c, op->text), {}, {}, {}});
    } else if (op->text == "&") {
      prefixes.push_back(Prefix{std::move(attrs), *eat_op(c, "&"), {}, {}, {}});
      parse_ref_tail(c, prefixes.back());
    } else if (op->text == "&&") {
      // `&&x` is a reference to a reference; each `&` keeps its own span.
      const Op both = *eat_op(c, "&&");
      prefixes.push_back(Prefix{std::move(attrs), Op{"&", {both.spans[0]}}, {}, {}, {}});
      prefixes.push_back(Prefix{{}, Op{"&", {both.spans[1]}}, {}, {}, {}});
      parse_ref_tail(c, prefixes.back());
    } else {
      break;
    }
    attrs.clear();
  }
  KL_TRY(Expr e, parse_primary(c, ctx, done));
  if (!done) {
    KL_TRY(e, parse_postfix(c, std::move(e), false));
  }
  if (!attrs.empty()) e.attrs.insert(e.attrs.begin(), attrs.begin(), attrs.end());
  while (!prefixes.empty()) {
    e = apply_prefix(std::move(prefixes.back()), std::move(e));
    prefixes.pop_back();
  }
  return e;
}

// ---- Binary --------------------------------------------------------------

// `..b`, `..=b`, `..`
Result<Expr> parse_prefix_range(Cursor& c, ExprCtx ctx) {
  const OpSpelling* op = operator_at(c);
  const Op limits = *eat_op(c, op->text);
  Box<Expr> end;
  if (op->text == "..=" || peek_operand(c, ctx)) {
    KL_TRY(Expr e, parse_assoc(c, without_let(ctx), tighter(Prec::Range)));
    end = boxed(std::move(e));
  }
  return Expr{ExprRange{Box<Expr>(), limits, std::move(end)}};
}

// Binary operators, casts and ranges after `lhs` whose precedence is at
// least `min`. Comparisons and ranges do not chain, and nothing tighter than
// a range takes one as its left operand; assignments group to the right,
// everything else to the left.
Result<Expr> parse_assoc_rest(Cursor& c, ExprCtx ctx, Prec min, Expr lhs) {
  for (;;) {
    const bool after_range = std::holds_alternative<ExprRange>(lhs.v);
    if (peek_keyword(c, "as") && !after_range) {
      tok::Ident as_kw = *eat_keyword(c, "as");
      KL_TRY(Type ty, parse_type_no_plus(c));
      lhs = Expr{ExprCast{boxed(std::move(lhs)), std::move(as_kw), Box<Type>(std::move(ty))}};
      continue;
    }
    const OpSpelling* op = operator_at(c);
    if (!op || op->kind == OpKind::Other || op->prec < min) break;
    if (after_range && op->prec >= Prec::Range) break;
    const Op token = *eat_op(c, op->text);
    ExprCtx rhs_ctx = ctx;
    rhs_ctx.allow_let = ctx.allow_let && op->text == "&&";
    switch (op->kind) {
      case OpKind::Range: {
        Box<Expr> end;
        if (op->text == "..=" || peek_operand(c, ctx)) {
          KL_TRY(Expr e, parse_assoc(c, without_let(ctx), tighter(Prec::Range)));
          end = boxed(std::move(e));
        }
        lhs = Expr{ExprRange{boxed(std::move(lhs)), token, std::move(end)}};
        break;
      }
      case OpKind::Assign: {
        KL_TRY(Expr rhs, parse_assoc(c, rhs_ctx, Prec::Assign));
        lhs = Expr{ExprAssign{boxed(std::move(lhs)), token, boxed(std::move(rhs))}};
        break;
      }
      case OpKind::Compound: {
        KL_TRY(Expr rhs, parse_assoc(c, rhs_ctx, Prec::Assign));
        lhs = Expr{ExprBinary{boxed(std::move(lhs)), token, boxed(std::move(rhs))}};
        break;
      }
      default: {
        KL_TRY(Expr rhs, parse_assoc(c, rhs_ctx, tighter(op->prec)));
        lhs = Expr{ExprBinary{boxed(std::move(lhs)), token, boxed(std::move(rhs))}};
        break;
      }
    }
    if (op->prec == Prec::Compare) {
      const OpSpelling* next = operator_at(c);
      if (next && next->kind == OpKind::Binary && next->prec == Prec::Compare) return unexpected_error(c);
    }
  }
  return lhs;
}

// An expression whose operators all bind at least as tightly as `min`.
Result<Expr> parse_assoc(Cursor& c, ExprCtx ctx, Prec min) {
  if (const OpSpelling* op = operator_at(c); op && op->kind == OpKind::Range)
    return parse_prefix_range(c, ctx);
  bool done = false;
  KL_TRY(Expr lhs, parse_unary(c, ctx, done));
  if (done) return lhs;
  return parse_assoc_rest(c, ctx, min, std::move(lhs));
}

// ---- Primary forms -------------------------------------------------------

// An invisible group: one operand whatever it holds.
Result<Expr> parse_group_expr(Cursor& c) {
  const auto group = *c.group(Delimiter::None);
  c = group.next;
  Cursor in = group.inside;
  KL_TRY(Expr inner, parse_expr_ctx(in, {}));
  KL_CHECK(expect_end(in));
  return Expr{ExprGroup{Delim::of(*group.group), boxed(std::move(inner))}};
}

// `()`, `(x)`, `(x,)`, `(x, y)`
Result<Expr> parse_paren_or_tuple(Cursor& c) {
  const auto group = *c.group(Delimiter::Parenthesis);
  c = group.next;
  const Delim paren = Delim::of(*group.group);
  Cursor in = group.inside;
  if (in.eof()) return Expr{ExprTuple{paren, {}}};
  KL_TRY(Expr first, parse_expr_ctx(in, {}));
  if (in.eof()) return Expr{ExprParen{paren, boxed(std::move(first))}};
  Punctuated<Expr> elems;
  elems.push_value(std::move(first));
  while (!in.eof()) {
    KL_TRY(Op comma, expect_exact_op(in, ","));
    elems.push_punct(comma);
    if (in.eof()) break;
    KL_TRY(Expr e, parse_expr_ctx(in, {}));
    elems.push_value(std::move(e));
  }
  return Expr{ExprTuple{paren, std::move(elems)}};
}

// `[a, b]`, `[x; n]`
Result<Expr> parse_array(Cursor& c) {
  const auto group = *c.group(Delimiter::Bracket);
  c = group.next;
  const Delim bracket = Delim::of(*group.group);
  Cursor in = group.inside;
  if (in.eof()) return Expr{ExprArray{bracket, {}}};
  KL_TRY(Expr first, parse_expr_ctx(in, {}));
  if (auto semi = eat_exact_op(in, ";")) {
    KL_TRY(Expr len, parse_expr_ctx(in, {}));
    KL_CHECK(expect_end(in));
    return Expr{ExprRepeat{bracket, boxed(std::move(first)), *semi, boxed(std::move(len))}};
  }
  Punctuated<Expr> elems;
  elems.push_value(std::move(first));
  while (!in.eof()) {
    KL_TRY(Op comma, expect_exact_op(in, ","));
    elems.push_punct(comma);
    if (in.eof()) break;
    KL_TRY(Expr e, parse_expr_ctx(in, {}));
    elems.push_value(std::move(e));
  }
  return Expr{ExprArray{bracket, std::move(elems)}};
}

// A field name or tuple index of a struct literal or struct pattern.
std::optional<Member> eat_member(Cursor& c) {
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
  KL_TRY(fv.attrs, parse_outer_attrs(c));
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
    KL_TRY(Expr value, parse_expr_ctx(c, {}));
    fv.expr = boxed(std::move(value));
  } else if (!std::holds_alternative<tok::Ident>(fv.member.v)) {
    return expected_error(c, {quoted(":")});
  }
  return fv;
}

// `Path { a, b: 1, ..base }`, at the braces.
Result<Expr> parse_struct_expr(Cursor& c, std::optional<QSelf> qself, Path path) {
  const auto group = *c.group(Delimiter::Brace);
  c = group.next;
  ExprStruct s{std::move(qself), std::move(path), Delim::of(*group.group), {}, std::nullopt, {}};
  Cursor in = group.inside;
  while (!in.eof()) {
    if (auto dots = eat_exact_op(in, "..")) {
      s.dot2 = dots;
      if (!in.eof()) {
        KL_TRY(Expr base, parse_expr_ctx(in, {}));
        s.rest = boxed(std::move(base));
      }
      KL_CHECK(expect_end(in));
      break;
    }
    KL_TRY(FieldValue fv, parse_field_value(in));
    s.fields.push_value(std::move(fv));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_exact_op(in, ","));
    s.fields.push_punct(comma);
  }
  return Expr{std::move(s)};
}

// A path, possibly qualified; then a macro call `path!(...)`, a struct
// literal `path { ... }` (not in a scrutinee), or the path itself.
Result<Expr> parse_path_expr(Cursor& c, ExprCtx ctx) {
  std::optional<QSelf> qself;
  if (peek_op(c, "<")) {
    KL_TRY(qself, parse_qself(c));
    if (!peek_op(c, "::")) return expected_error(c, {quoted("::")});
  }
  KL_TRY(Path path, parse_path(c, PathStyle::Expr));
  if (!qself && at_op(c, "!")) {
    Cursor after;
    const Op bang = *peek_op(c, "!", &after);
    Lookahead la(after);
    for (auto d : {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace}) {
      if (la.group(d)) {
        auto group = *after.group(d);
        c = group.next;
        return Expr{ExprMacro{Macro{std::move(path), bang, *group.group}}};
      }
    }
    return la.error();
  }
  if (!ctx.no_struct && c.group(Delimiter::Brace))
    return parse_struct_expr(c, std::move(qself), std::move(path));
  return Expr{ExprPath{std::move(qself), std::move(path)}};
}

// `pat` or `pat: Type`
Result<ClosureParam> parse_closure_param(Cursor& c) {
  ClosureParam p;
  KL_TRY(p.attrs, parse_outer_attrs(c));
  KL_TRY(Pat pat, parse_pat_no_top_alt(c));
  p.pat = Box<Pat>(std::move(pat));
  if (auto colon = eat_exact_op(c, ":")) {
    p.colon = colon;
    KL_TRY(Type ty, parse_type(c));
    p.ty = Box<Type>(std::move(ty));
  }
  return p;
}

// `async move |a, b: T| -> R { body }`, `|| body`
Result<Expr> parse_closure(Cursor& c, ExprCtx ctx) {
  ExprClosure cl;
  cl.async_kw = eat_keyword(c, "async");
  cl.move_kw = eat_keyword(c, "move");
  if (auto both = eat_exact_op(c, "||")) {
    cl.or1 = Op{"|", {both->spans[0]}};
    cl.or2 = Op{"|", {both->spans[1]}};
  } else {
    KL_TRY(cl.or1, expect_exact_op(c, "|"));
    for (;;) {
      if (auto bar = eat_exact_op(c, "|")) {
        cl.or2 = *bar;
        break;
      }
      KL_TRY(ClosureParam param, parse_closure_param(c));
      cl.inputs.push_value(std::move(param));
      if (auto bar = eat_exact_op(c, "|")) {
        cl.or2 = *bar;
        break;
      }
      if (auto comma = eat_exact_op(c, ",")) {
        cl.inputs.push_punct(*comma);
        continue;
      }
      return expected_error(c, {quoted(","), quoted("|")});
    }
  }
  KL_TRY(cl.output, parse_return_type(c));
  if (cl.output.arrow) {
    // With a return type the body is a block.
    if (!c.group(Delimiter::Brace)) return expected_error(c, {std::string(group_name(Delimiter::Brace))});
    KL_TRY(Expr body, parse_block_expr(c, std::nullopt));
    cl.body = boxed(std::move(body));
  } else {
    KL_TRY(Expr body, parse_assoc(c, without_let(ctx), Prec::Any));
    cl.body = boxed(std::move(body));
  }
  return Expr{std::move(cl)};
}

// `if cond {} else if cond {} else {}`; an `else if` goes back through
// `parse_primary`.
Result<Expr> parse_if(Cursor& c) {
  ExprIf node;
  node.if_kw = *eat_keyword(c, "if");
  KL_TRY(Expr cond, parse_expr_ctx(c, {true, true}));
  node.cond = boxed(std::move(cond));
  KL_TRY(node.then_branch, parse_block(c));
  node.else_kw = eat_keyword(c, "else");
  if (node.else_kw) {
    Lookahead la(c);
    if (la.keyword("if")) {
      bool done = false;
      KL_TRY(Expr branch, parse_primary(c, {}, done));
      node.else_branch = boxed(std::move(branch));
    } else if (la.group(Delimiter::Brace)) {
      KL_TRY(Expr branch, parse_block_expr(c, std::nullopt));
      node.else_branch = boxed(std::move(branch));
    } else {
      return la.error();
    }
  }
  return Expr{std::move(node)};
}

bool is_brace_macro(const Expr& e) {
  const auto* mac = std::get_if<ExprMacro>(&e.v);
  return mac && mac->mac.tokens.delimiter == Delimiter::Brace;
}

// `attrs pat if guard => body,`
Result<Arm> parse_arm(Cursor& c) {
  Arm arm;
  KL_TRY(arm.attrs, parse_outer_attrs(c));
  KL_TRY(Pat pat, parse_pat(c));
  arm.pat = Box<Pat>(std::move(pat));
  if (auto if_kw = eat_keyword(c, "if")) {
    arm.if_kw = std::move(if_kw);
    KL_TRY(Expr guard, parse_expr_ctx(c, {false, true}));
    arm.guard = boxed(std::move(guard));
  }
  KL_TRY(arm.fat_arrow, expect_op(c, "=>"));
  bool block_like = false;
  KL_TRY(Expr body, parse_stmt_expr(c, block_like));
  block_like = block_like || is_brace_macro(body);
  arm.body = boxed(std::move(body));
  arm.comma = eat_exact_op(c, ",");
  if (!arm.comma && !block_like && !c.eof()) return expected_error(c, {quoted(",")});
  return arm;
}

Result<Expr> parse_match(Cursor& c) {
  ExprMatch m;
  m.match_kw = *eat_keyword(c, "match");
  KL_TRY(Expr scrutinee, parse_expr_ctx(c, {true, false}));
  m.expr = boxed(std::move(scrutinee));
  KL_TRY(auto group, expect_group(c, Delimiter::Brace));
  m.brace = Delim::of(*group.group);
  Cursor in = group.inside;
  KL_TRY(m.inner_attrs, parse_inner_attrs(in));
  while (!in.eof()) {
    KL_TRY(Arm arm, parse_arm(in));
    m.arms.push_back(std::move(arm));
  }
  return Expr{std::move(m)};
}

Result<Expr> parse_while(Cursor& c, std::optional<Label> label) {
  ExprWhile w;
  w.label = std::move(label);
  w.while_kw = *eat_keyword(c, "while");
  KL_TRY(Expr cond, parse_expr_ctx(c, {true, true}));
  w.cond = boxed(std::move(cond));
  KL_TRY(w.body, parse_block(c));
  return Expr{std::move(w)};
}

Result<Expr> parse_loop(Cursor& c, std::optional<Label> label) {
  ExprLoop l;
  l.label = std::move(label);
  l.loop_kw = *eat_keyword(c, "loop");
  KL_TRY(l.body, parse_block(c));
  return Expr{std::move(l)};
}

// `for pat in expr {}`
Result<Expr> parse_for(Cursor& c, std::optional<Label> label) {
  ExprForLoop f;
  f.label = std::move(label);
  f.for_kw = *eat_keyword(c, "for");
  KL_TRY(Pat pat, parse_pat(c));
  f.pat = Box<Pat>(std::move(pat));
  KL_TRY(f.in_kw, expect_keyword(c, "in"));
  KL_TRY(Expr iterable, parse_expr_ctx(c, {true, false}));
  f.expr = boxed(std::move(iterable));
  KL_TRY(f.body, parse_block(c));
  return Expr{std::move(f)};
}

// `'a:` then a loop or a block.
Result<Expr> parse_labeled(Cursor& c) {
  const Lifetime name = *peek_lifetime(c, &c);
  KL_TRY(Op colon, expect_exact_op(c, ":"));
  Label label{name, colon};
  Lookahead la(c);
  if (la.keyword("loop")) return parse_loop(c, std::move(label));
  if (la.keyword("while")) return parse_while(c, std::move(label));
  if (la.keyword("for")) return parse_for(c, std::move(label));
  if (la.group(Delimiter::Brace)) return parse_block_expr(c, std::move(label));
  return la.error();
}

// `let pat = expr` in a condition; the scrutinee stops before `&&` and `||`.
Result<Expr> parse_let(Cursor& c, ExprCtx ctx) {
  ExprLet l;
  l.let_kw = *eat_keyword(c, "let");
  KL_TRY(Pat pat, parse_pat(c));
  l.pat = Box<Pat>(std::move(pat));
  KL_TRY(l.eq, expect_exact_op(c, "="));
  KL_TRY(Expr scrutinee, parse_assoc(c, without_let(ctx), Prec::Compare));
  l.expr = boxed(std::move(scrutinee));
  return Expr{std::move(l)};
}

// The value of `return`, `break` and `yield`, when one follows.
Result<Box<Expr>> parse_jump_value(Cursor& c, ExprCtx ctx) {
  if (!peek_operand(c, ctx)) return Box<Expr>();
  KL_TRY(Expr value, parse_assoc(c, without_let(ctx), Prec::Any));
  return boxed(std::move(value));
}

// Forms that begin with a keyword.
Result<Expr> parse_keyword_expr(Cursor& c, ExprCtx ctx, bool& done) {
  const auto hit = *c.ident();
  const tok::Ident& kw = *hit.ident;
  const Cursor next = hit.next;
  if (kw.is("true") || kw.is("false")) {
    c = next;
    return Expr{ExprLit{kw}};
  }
  if (kw.is("_")) {
    c = next;
    return Expr{ExprInfer{kw}};
  }
  if (kw.is("if")) return parse_if(c);
  if (kw.is("match")) return parse_match(c);
  if (kw.is("while")) return parse_while(c, std::nullopt);
  if (kw.is("loop")) return parse_loop(c, std::nullopt);
  if (kw.is("for")) return parse_for(c, std::nullopt);
  if (kw.is("unsafe") || kw.is("const") || (kw.is("try") && next.group(Delimiter::Brace))) {
    c = next;
    KL_TRY(Block block, parse_block(c));
    if (kw.is("unsafe")) return Expr{ExprUnsafe{kw, std::move(block)}};
    if (kw.is("const")) return Expr{ExprConst{kw, std::move(block)}};
    return Expr{ExprTryBlock{kw, std::move(block)}};
  }
  if (kw.is("async")) {
    Cursor after = next;
    auto move_kw = eat_keyword(after, "move");
    if (after.group(Delimiter::Brace)) {
      c = after;
      KL_TRY(Block block, parse_block(c));
      return Expr{ExprAsync{kw, std::move(move_kw), std::move(block)}};
    }
  }
  if (kw.is("async") || kw.is("move")) {
    done = true;
    return parse_closure(c, ctx);
  }
  if (kw.is("return") || kw.is("yield")) {
    c = next;
    done = true;
    KL_TRY(Box<Expr> value, parse_jump_value(c, ctx));
    if (kw.is("return")) return Expr{ExprReturn{kw, std::move(value)}};
    return Expr{ExprYield{kw, std::move(value)}};
  }
  if (kw.is("break")) {
    c = next;
    done = true;
    ExprBreak b{kw, peek_lifetime(c, &c), {}};
    KL_TRY(b.expr, parse_jump_value(c, ctx));
    return Expr{std::move(b)};
  }
  if (kw.is("continue")) {
    c = next;
    done = true;
    return Expr{ExprContinue{kw, peek_lifetime(c, &c)}};
  }
  if (kw.is("let") && ctx.allow_let) return parse_let(c, ctx);
  return expected_error(c, {"expression"});
}

// One operand without prefix or postfix operators. Every nested expression,
// block and statement passes through here.
Result<Expr> parse_primary(Cursor& c, ExprCtx ctx, bool& done) {
  if (c.group(Delimiter::None)) return parse_group_expr(c);
  if (auto lit = c.literal()) {
    c = lit->next;
    return Expr{ExprLit{*lit->literal}};
  }
  if (c.group(Delimiter::Parenthesis)) return parse_paren_or_tuple(c);
  if (c.group(Delimiter::Bracket)) return parse_array(c);
  if (c.group(Delimiter::Brace)) return parse_block_expr(c, std::nullopt);
  if (peek_lifetime(c)) return parse_labeled(c);
  if (at_op(c, "|") || at_op(c, "||")) {
    done = true;
    return parse_closure(c, ctx);
  }
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_expr(c, ctx);
  if (c.ident()) return parse_keyword_expr(c, ctx, done);
  return expected_error(c, {"expression"});
}

// Keywords that can begin an expression.
constexpr std::string_view expr_keywords[] = {
    "true",   "false", "_",     "if",     "match", "while",    "loop",  "for", "unsafe",
    "const",  "try",   "async", "move",   "return", "break",   "continue", "yield", "let",
    "self",   "Self",  "super", "crate",
};

// Operators that can begin an expression.
constexpr std::string_view prefix_operators[] = {
    "-", "!", "*", "&", "&&", "|", "||", "..", "..=", "<", "<<", "::", "#",
};

// `if`, `match`, loops, blocks and labels, which end a statement at their
// closing brace.
bool starts_block_like(const Cursor& c) {
  if (c.group(Delimiter::None)) return false;
  if (c.group(Delimiter::Brace)) return true;
  Cursor after;
  if (peek_lifetime(c, &after)) return at_op(after, ":");
  auto hit = c.ident();
  if (!hit) return false;
  const tok::Ident& kw = *hit->ident;
  if (kw.is("if") || kw.is("match") || kw.is("while") || kw.is("loop") || kw.is("for")) return true;
  if (kw.is("unsafe") || kw.is("const") || kw.is("try"))
    return hit->next.group(Delimiter::Brace).has_value();
  return false;
}

}  // namespace

bool at_op(const Cursor& c, std::string_view op) {
  const OpSpelling* found = operator_at(c);
  return found && found->text == op;
}

std::optional<Op> eat_exact_op(Cursor& c, std::string_view op) {
  if (!at_op(c, op)) return std::nullopt;
  return eat_op(c, op);
}

Result<Op> expect_exact_op(Cursor& c, std::string_view op) {
  if (auto hit = eat_exact_op(c, op)) return *hit;
  return expected_error(c, {quoted(op)});
}

bool peek_expr_start(const Cursor& c) {
  if (c.eof()) return false;
  if (c.literal() || c.group(Delimiter::None) || c.group(Delimiter::Parenthesis) ||
      c.group(Delimiter::Bracket) || c.group(Delimiter::Brace) || peek_lifetime(c))
    return true;
  if (auto hit = c.ident()) {
    if (hit->ident->raw || !tok::is_keyword(hit->ident->text)) return true;
    for (std::string_view kw : expr_keywords)
      if (hit->ident->is(kw)) return true;
    return false;
  }
  const OpSpelling* op = operator_at(c);
  if (!op) return false;
  for (std::string_view p : prefix_operators)
    if (op->text == p) return true;
  return false;
}

Result<Expr> parse_expr_ctx(Cursor& c, ExprCtx ctx) { return parse_assoc(c, ctx, Prec::Any); }

Result<Expr> parse_stmt_expr(Cursor& c, bool& block_like) {
  block_like = false;
  if (!starts_block_like(c)) return parse_expr_ctx(c, {});
  bool done = false;
  KL_TRY(Expr e, parse_primary(c, {}, done));
  if (!at_op(c, ".") && !at_op(c, "?")) {
    block_like = true;
    return e;
  }
  KL_TRY(e, parse_postfix(c, std::move(e), true));
  return parse_assoc_rest(c, {}, Prec::Any, std::move(e));
}

Result<Punctuated<Expr>> parse_expr_list(Cursor in) {
  Punctuated<Expr> list;
  while (!in.eof()) {
    KL_TRY(Expr e, parse_expr_ctx(in, {}));
    list.push_value(std::move(e));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_exact_op(in, ","));
    list.push_punct(comma);
  }
  return list;
}

Result<Expr> parse_expr(Cursor& c) { return parse_expr_ctx(c, {}); }

Result<Expr> parse_const_arg(Cursor& c) {
  if (auto lit = c.literal()) {
    c = lit->next;
    return Expr{ExprLit{*lit->literal}};
  }
  if (peek_keyword(c, "true") || peek_keyword(c, "false")) {
    auto hit = c.ident();
    c = hit->next;
    return Expr{ExprLit{*hit->ident}};
  }
  if (auto minus = eat_exact_op(c, "-")) {
    auto lit = c.literal();
    if (!lit) return expected_error(c, {"literal"});
    c = lit->next;
    return Expr{ExprUnary{*minus, boxed(ExprLit{*lit->literal})}};
  }
  if (c.group(Delimiter::Brace)) return parse_block_expr(c, std::nullopt);
  if (peek_path_start(c, PathStyle::Expr)) {
    KL_TRY(Path path, parse_path(c, PathStyle::Expr));
    return Expr{ExprPath{std::nullopt, std::move(path)}};
  }
  return expected_error(c, {"expression"});
}

}  // namespace kl::syn

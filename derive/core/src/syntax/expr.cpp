// Expressions: binary operators by precedence climbing, prefix and postfix
// operators in loops, and one function per primary form.
//
// Expressions nest deeply, so the functions on the recursion path keep small
// frames: they hold at most one `Result<Expr>` and grow a node in place
// (`wrap`); nodes are assembled in helpers called after the nested parse
// has returned.
#include <string>
#include <string_view>
#include <utility>

#include "syntax/expr_parse.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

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

// An expression made of one node.
template <class T>
Result<Expr> make_expr(T node) {
  return Expr{std::move(node)};
}

template <class T>
Box<Expr> boxed(T node) {
  return Box<Expr>(Expr{std::move(node)});
}

// Makes `e` the first field of a new `Node` built from it and `rest`.
template <class Node, class... Rest>
void wrap(Expr& e, Rest&&... rest) {
  Box<Expr> inner(std::move(e));
  e = Expr{Node{std::move(inner), std::forward<Rest>(rest)...}};
}

// An operand may follow (the value of `return`, the end of a range); in a
// scrutinee a `{` opens the body instead.
bool peek_operand(const Cursor& c, ExprCtx ctx) {
  return peek_expr_start(c) && !(ctx.no_struct && c.group(Delimiter::Brace));
}

Result<Expr> parse_assoc(Cursor& c, ExprCtx ctx, Prec min);
Result<Expr> parse_primary(Cursor& c, ExprCtx ctx, bool& done);

// An expression on the heap.
Result<Box<Expr>> parse_boxed(Cursor& c, ExprCtx ctx, Prec min = Prec::Any) {
  Result<Expr> e = parse_assoc(c, ctx, min);
  if (!e) return std::move(e).error();
  return Box<Expr>(std::move(e.value()));
}

// `{ ... }` with an optional label.
Result<Expr> parse_block_expr(Cursor& c, Box<Label> label) {
  KL_TRY(Block block, parse_block(c));
  return make_expr(ExprBlock{std::move(label), std::move(block)});
}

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
  if (!peek_ident(c)) return expected_error(c, {"identifier", "integer"});
  KL_TRY(tok::Ident name, parse_ident(c));
  Box<AngleBracketedArgs> turbofish;
  if (peek_op(c, "::")) {
    KL_TRY(AngleBracketedArgs args, parse_angle_bracketed_args(c));
    turbofish = Box<AngleBracketedArgs>(std::move(args));
    if (!c.group(Delimiter::Parenthesis))
      return expected_error(c, {std::string(group_name(Delimiter::Parenthesis))});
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

// ---- Prefix --------------------------------------------------------------

// One prefix operator with the attributes before it.
struct Prefix {
  std::vector<Attribute> attrs;
  Op op;                             // `-`, `!`, `*` or `&`
  std::optional<tok::Ident> mut_kw;  // `&mut`, or `&raw mut`
  std::optional<tok::Ident> raw_kw;  // `&raw`
  std::optional<tok::Ident> const_kw;
};

struct Prefixes {
  std::vector<Prefix> ops;         // outermost first
  std::vector<Attribute> operand;  // attributes of the operand itself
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
    KL_TRY(std::vector<Attribute> attrs, parse_outer_attrs(c));
    const OpSpelling* op = operator_at(c);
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
  if (!pre.operand.empty()) e.attrs.insert(e.attrs.begin(), pre.operand.begin(), pre.operand.end());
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
// ---- Binary --------------------------------------------------------------

// `..b`, `..=b`, `..`
Result<Expr> parse_prefix_range(Cursor& c, ExprCtx ctx) {
  const OpSpelling* op = operator_at(c);
  const Op limits = *eat_op(c, op->text);
  Box<Expr> end;
  if (op->text == "..=" || peek_operand(c, ctx)) {
    KL_TRY(end, parse_boxed(c, without_let(ctx), tighter(Prec::Range)));
  }
  return make_expr(ExprRange{Box<Expr>(), limits, std::move(end)});
}

// `lhs as Type`
Status parse_cast(Cursor& c, Expr& lhs) {
  tok::Ident as_kw = *eat_keyword(c, "as");
  KL_TRY(Type ty, parse_type_no_plus(c));
  wrap<ExprCast>(lhs, std::move(as_kw), Box<Type>(std::move(ty)));
  return ok();
}

// The right operand of `op` (already read as `token`), combined with `lhs`.
Status parse_binary_rhs(Cursor& c, ExprCtx ctx, const OpSpelling& op, Op token, Expr& lhs) {
  ExprCtx rhs_ctx = ctx;
  rhs_ctx.allow_let = ctx.allow_let && op.text == "&&";
  switch (op.kind) {
    case OpKind::Range: {
      Box<Expr> end;
      if (op.text == "..=" || peek_operand(c, ctx)) {
        KL_TRY(end, parse_boxed(c, without_let(ctx), tighter(Prec::Range)));
      }
      wrap<ExprRange>(lhs, token, std::move(end));
      return ok();
    }
    case OpKind::Assign: {
      KL_TRY(Box<Expr> rhs, parse_boxed(c, rhs_ctx, Prec::Assign));
      wrap<ExprAssign>(lhs, token, std::move(rhs));
      return ok();
    }
    case OpKind::Compound: {
      KL_TRY(Box<Expr> rhs, parse_boxed(c, rhs_ctx, Prec::Assign));
      wrap<ExprBinary>(lhs, token, std::move(rhs));
      return ok();
    }
    default: {
      KL_TRY(Box<Expr> rhs, parse_boxed(c, rhs_ctx, tighter(op.prec)));
      wrap<ExprBinary>(lhs, token, std::move(rhs));
      return ok();
    }
  }
}

// Binary operators, casts and ranges after `lhs` whose precedence is at
// least `min`. Comparisons and ranges do not chain, and nothing tighter than
// a range takes one as its left operand; assignments group to the right,
// everything else to the left.
Status parse_assoc_rest(Cursor& c, ExprCtx ctx, Prec min, Expr& lhs, Nesting& level) {
  for (;;) {
    const bool after_range = holds_alternative<ExprRange>(lhs.v);
    if (peek_keyword(c, "as") && !after_range) {
      KL_CHECK(level.deeper(c));
      KL_CHECK(parse_cast(c, lhs));
      continue;
    }
    const OpSpelling* op = operator_at(c);
    if (!op || op->kind == OpKind::Other || op->prec < min) break;
    if (after_range && op->prec >= Prec::Range) break;
    KL_CHECK(level.deeper(c));
    const Op token = *eat_op(c, op->text);
    KL_CHECK(parse_binary_rhs(c, ctx, *op, token, lhs));
    if (op->prec == Prec::Compare) {
      const OpSpelling* next = operator_at(c);
      if (next && next->kind == OpKind::Binary && next->prec == Prec::Compare)
        return unexpected_error(c);
    }
  }
  return ok();
}

// An expression whose operators all bind at least as tightly as `min`.
// Every nested expression passes through here; its level also counts each
// operator that wraps the operand in a deeper tree.
Result<Expr> parse_assoc(Cursor& c, ExprCtx ctx, Prec min) {
  Nesting level(c);
  KL_CHECK(level.status());
  if (const OpSpelling* op = operator_at(c); op && op->kind == OpKind::Range)
    return parse_prefix_range(c, ctx);
  bool done = false;
  Result<Expr> lhs = parse_unary(c, ctx, done, level);
  if (!lhs || done) return lhs;
  KL_CHECK(parse_assoc_rest(c, ctx, min, lhs.value(), level));
  return lhs;
}

// ---- Primary forms -------------------------------------------------------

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
    if (!e) return std::move(e).error();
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
    KL_TRY(fv.expr, parse_boxed(c, {}));
  } else if (!holds_alternative<tok::Ident>(fv.member.v)) {
    return expected_error(c, {quoted(":")});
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
        return make_expr(ExprMacro{Macro{std::move(path), bang, *group.group}});
      }
    }
    return la.error();
  }
  if (!ctx.no_struct && c.group(Delimiter::Brace))
    return parse_struct_expr(c, std::move(qself), std::move(path));
  return make_expr(ExprPath{std::move(qself), std::move(path)});
}

// `pat` or `pat: Type`
Result<ClosureParam> parse_closure_param(Cursor& c) {
  ClosureParam p;
  KL_TRY(p.attrs, parse_outer_attrs(c));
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
    if (!comma) return expected_error(c, {quoted(","), quoted("|")});
    cl.inputs.push_punct(*comma);
  }
}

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
      return expected_error(c, {std::string(group_name(Delimiter::Brace))});
    KL_TRY(Block block, parse_block(c));
    cl.body = boxed(ExprBlock{Box<Label>(), std::move(block)});
  } else {
    KL_TRY(cl.body, parse_boxed(c, without_let(ctx)));
  }
  return make_expr(std::move(cl));
}

// `if cond {} else if cond {} else {}`; an `else if` goes back through
// `parse_primary`.
Result<Expr> parse_if(Cursor& c) {
  ExprIf node;
  node.if_kw = *eat_keyword(c, "if");
  KL_TRY(node.cond, parse_boxed(c, {true, true}));
  KL_TRY(node.then_branch, parse_block(c));
  node.else_kw = eat_keyword(c, "else");
  if (node.else_kw) {
    Lookahead la(c);
    if (la.keyword("if")) {
      bool done = false;
      Result<Expr> branch = parse_primary(c, {}, done);
      if (!branch) return branch;
      node.else_branch = Box<Expr>(std::move(branch.value()));
    } else if (la.group(Delimiter::Brace)) {
      KL_TRY(Block block, parse_block(c));
      node.else_branch = boxed(ExprBlock{Box<Label>(), std::move(block)});
    } else {
      return la.error();
    }
  }
  return make_expr(std::move(node));
}

bool is_brace_macro(const Expr& e) {
  const auto* mac = get_if<ExprMacro>(&e.v);
  return mac && mac->mac.tokens.delimiter == Delimiter::Brace;
}

// `attrs pat if guard => body,`
Result<Arm> parse_arm(Cursor& c) {
  Arm arm;
  KL_TRY(arm.attrs, parse_outer_attrs(c));
  KL_TRY(arm.pat, parse_pat_boxed(c));
  if (auto if_kw = eat_keyword(c, "if")) {
    arm.if_kw = std::move(if_kw);
    KL_TRY(arm.guard, parse_boxed(c, {false, true}));
  }
  KL_TRY(arm.fat_arrow, expect_op(c, "=>"));
  bool block_like = false;
  Result<Expr> body = parse_stmt_expr(c, block_like);
  if (!body) return std::move(body).error();
  block_like = block_like || is_brace_macro(body.value());
  arm.body = Box<Expr>(std::move(body.value()));
  arm.comma = eat_exact_op(c, ",");
  if (!arm.comma && !block_like && !c.eof()) return expected_error(c, {quoted(",")});
  return arm;
}

Status parse_arms(Cursor in, ExprMatch& m) {
  KL_TRY(m.inner_attrs, parse_inner_attrs(in));
  while (!in.eof()) {
    KL_TRY(Arm arm, parse_arm(in));
    m.arms.push_back(std::move(arm));
  }
  return ok();
}

Result<Expr> parse_match(Cursor& c) {
  ExprMatch m;
  m.match_kw = *eat_keyword(c, "match");
  KL_TRY(m.expr, parse_boxed(c, {true, false}));
  KL_TRY(auto group, expect_group(c, Delimiter::Brace));
  m.brace = Delim::of(*group.group);
  KL_CHECK(parse_arms(group.inside, m));
  return make_expr(std::move(m));
}

Result<Expr> parse_while(Cursor& c, Box<Label> label) {
  ExprWhile w;
  w.label = std::move(label);
  w.while_kw = *eat_keyword(c, "while");
  KL_TRY(w.cond, parse_boxed(c, {true, true}));
  KL_TRY(w.body, parse_block(c));
  return make_expr(std::move(w));
}

Result<Expr> parse_loop(Cursor& c, Box<Label> label) {
  ExprLoop l;
  l.label = std::move(label);
  l.loop_kw = *eat_keyword(c, "loop");
  KL_TRY(l.body, parse_block(c));
  return make_expr(std::move(l));
}

// `for pat in expr {}`
Result<Expr> parse_for(Cursor& c, Box<Label> label) {
  ExprForLoop f;
  f.label = std::move(label);
  f.for_kw = *eat_keyword(c, "for");
  KL_TRY(f.pat, parse_pat_boxed(c));
  KL_TRY(f.in_kw, expect_keyword(c, "in"));
  KL_TRY(f.expr, parse_boxed(c, {true, false}));
  KL_TRY(f.body, parse_block(c));
  return make_expr(std::move(f));
}

// `'a:` then a loop or a block.
Result<Expr> parse_labeled(Cursor& c) {
  const Lifetime name = *peek_lifetime(c, &c);
  KL_TRY(Op colon, expect_exact_op(c, ":"));
  Box<Label> label(Label{name, colon});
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
  KL_TRY(l.pat, parse_pat_boxed(c));
  KL_TRY(l.eq, expect_exact_op(c, "="));
  KL_TRY(l.expr, parse_boxed(c, without_let(ctx), Prec::Compare));
  return make_expr(std::move(l));
}

// `unsafe {}`, `const {}`, `try {}`, `async {}`, `async move {}`
Result<Expr> parse_block_form(Cursor& c) {
  tok::Ident kw = *c.ident()->ident;
  c = c.ident()->next;
  auto move_kw = kw.is("async") ? eat_keyword(c, "move") : std::nullopt;
  KL_TRY(Block block, parse_block(c));
  if (kw.is("unsafe")) return make_expr(ExprUnsafe{std::move(kw), std::move(block)});
  if (kw.is("const")) return make_expr(ExprConst{std::move(kw), std::move(block)});
  if (kw.is("async")) return make_expr(ExprAsync{std::move(kw), std::move(move_kw), std::move(block)});
  return make_expr(ExprTryBlock{std::move(kw), std::move(block)});
}

// `return`, `break 'a`, `continue 'a`, `yield`, with a value when one
// follows (not after `continue`).
Result<Expr> parse_jump(Cursor& c, ExprCtx ctx) {
  tok::Ident kw = *c.ident()->ident;
  c = c.ident()->next;
  std::optional<Lifetime> label;
  if (kw.is("break") || kw.is("continue")) label = peek_lifetime(c, &c);
  if (kw.is("continue")) return make_expr(ExprContinue{std::move(kw), label});
  Box<Expr> value;
  if (peek_operand(c, ctx)) {
    KL_TRY(value, parse_boxed(c, without_let(ctx)));
  }
  if (kw.is("break")) return make_expr(ExprBreak{std::move(kw), label, std::move(value)});
  if (kw.is("return")) return make_expr(ExprReturn{std::move(kw), std::move(value)});
  return make_expr(ExprYield{std::move(kw), std::move(value)});
}

// `async` and `try` are identifiers in older code; before a block or a
// closure they begin one.
bool peek_contextual_form(const Cursor& c) {
  auto hit = c.ident();
  if (!hit) return false;
  if (hit->ident->is("async"))
    return hit->next.group(Delimiter::Brace) || peek_keyword(hit->next, "move") ||
           at_op(hit->next, "|") || at_op(hit->next, "||");
  return hit->ident->is("try") && hit->next.group(Delimiter::Brace);
}

// Forms that begin with a keyword.
Result<Expr> parse_keyword_expr(Cursor& c, ExprCtx ctx, bool& done) {
  const auto hit = *c.ident();
  const tok::Ident& kw = *hit.ident;
  if (kw.is("true") || kw.is("false")) {
    c = hit.next;
    return make_expr(ExprLit{kw});
  }
  if (kw.is("_")) {
    c = hit.next;
    return make_expr(ExprInfer{kw});
  }
  if (kw.is("if")) return parse_if(c);
  if (kw.is("match")) return parse_match(c);
  if (kw.is("while")) return parse_while(c, Box<Label>());
  if (kw.is("loop")) return parse_loop(c, Box<Label>());
  if (kw.is("for")) return parse_for(c, Box<Label>());
  if (kw.is("unsafe") || kw.is("const")) return parse_block_form(c);
  if (kw.is("async") || kw.is("try")) {
    Cursor after = hit.next;
    if (kw.is("async")) eat_keyword(after, "move");
    if (after.group(Delimiter::Brace)) return parse_block_form(c);
  }
  if (kw.is("async") || kw.is("move")) {
    done = true;
    return parse_closure(c, ctx);
  }
  if (kw.is("return") || kw.is("break") || kw.is("continue") || kw.is("yield")) {
    done = true;
    return parse_jump(c, ctx);
  }
  if (kw.is("let") && ctx.allow_let) return parse_let(c, ctx);
  return expected_error(c, {"expression"});
}

// One operand without prefix or postfix operators. Every nested expression,
// block and statement passes through here.
Result<Expr> parse_primary(Cursor& c, ExprCtx ctx, bool& done) {
  const Nesting level(c);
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
  return expected_error(c, {"expression"});
}

// Keywords that can begin an expression.
constexpr std::string_view expr_keywords[] = {
    "true",   "false", "_",    "if",    "match", "while",  "loop",  "for",
    "unsafe", "const", "try",  "async", "move",  "return", "break", "continue",
    "yield",  "let",   "self", "Self",  "super", "crate",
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
    if (peek_ident(c)) return true;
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

Result<Box<Expr>> parse_expr_boxed(Cursor& c, ExprCtx ctx) { return parse_boxed(c, ctx); }

Result<Expr> parse_stmt_expr(Cursor& c, bool& block_like) {
  block_like = false;
  if (!starts_block_like(c)) return parse_expr_ctx(c, {});
  bool done = false;
  Result<Expr> e = parse_primary(c, {}, done);
  if (!e) return e;
  if (!at_op(c, ".") && !at_op(c, "?")) {
    block_like = true;
    return e;
  }
  Nesting level(c, 0);
  KL_CHECK(parse_postfix(c, e.value(), true, level));
  KL_CHECK(parse_assoc_rest(c, {}, Prec::Any, e.value(), level));
  return e;
}

Result<Punctuated<Expr>> parse_expr_list(Cursor in) {
  Punctuated<Expr> list;
  if (in.eof()) return list;
  KL_TRY(list.last, parse_boxed(in, {}));
  KL_CHECK(parse_expr_list_rest(in, list));
  return list;
}

Result<Expr> parse_expr(Cursor& c) {
  // A lone literal (`#[doc = "..."]`), the commonest attribute value: the
  // operand the full parse would give, at the same two levels of nesting
  // (the operator chain's and the operand's).
  if (auto lit = c.literal(); lit && lit->next.eof()) {
    const Nesting levels(c, 2);
    KL_CHECK(levels.status());
    c = lit->next;
    return make_expr(ExprLit{*lit->literal});
  }
  return parse_expr_ctx(c, {});
}

Result<Expr> parse_const_arg(Cursor& c) {
  if (auto lit = c.literal()) {
    c = lit->next;
    return make_expr(ExprLit{*lit->literal});
  }
  if (peek_keyword(c, "true") || peek_keyword(c, "false")) {
    auto hit = c.ident();
    c = hit->next;
    return make_expr(ExprLit{*hit->ident});
  }
  if (auto minus = eat_exact_op(c, "-")) {
    auto lit = c.literal();
    if (!lit) return expected_error(c, {"literal"});
    c = lit->next;
    return make_expr(ExprUnary{*minus, boxed(ExprLit{*lit->literal})});
  }
  if (c.group(Delimiter::Brace)) return parse_block_expr(c, Box<Label>());
  if (peek_path_start(c, PathStyle::Expr)) {
    KL_TRY(Path path, parse_path(c, PathStyle::Expr));
    return make_expr(ExprPath{Box<QSelf>(), std::move(path)});
  }
  return expected_error(c, {"expression"});
}

}  // namespace kl::syn

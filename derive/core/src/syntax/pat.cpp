// Patterns. As in expr.cpp, the functions on the recursion path hold at
// most one `Result<Pat>` and leave assembling nodes to `make`.
#include <string>
#include <utility>

#include "syntax/expected.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

// A pattern made of one node.
template <class T>
Result<Pat> make_pat(T node) {
  return Pat{std::move(node), {}};
}

Result<Box<Pat>> boxed(Result<Pat> p) {
  if (!p) return std::move(p).pass_error();
  return Box<Pat>(std::move(p.value()));
}

// Comma-separated patterns filling a group, a trailing comma allowed.
Result<Punctuated<Pat>> parse_pat_list(Cursor in) {
  Punctuated<Pat> list;
  while (!in.eof()) {
    KL_TRY(list.last, parse_pat_boxed(in));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_exact_op(in, ","));
    list.push_punct(comma);
  }
  return list;
}

// A literal, `-lit`, `true` or `false`.
bool peek_lit_start(const Cursor& c) {
  return c.literal() || at_op(c, "-") || peek_keyword(c, "true") || peek_keyword(c, "false");
}

Result<Pat> parse_lit(Cursor& c) {
  PatLit p;
  p.minus = eat_exact_op(c, "-");
  if (auto lit = c.literal()) {
    c = lit->next;
    p.lit = *lit->literal;
    return make_pat(std::move(p));
  }
  if (!p.minus && (peek_keyword(c, "true") || peek_keyword(c, "false"))) {
    auto hit = c.ident();
    c = hit->next;
    p.lit = *hit->ident;
    return make_pat(std::move(p));
  }
  return expected_alternatives(c, {"literal"});
}

bool peek_range_op(const Cursor& c) { return at_op(c, "..=") || at_op(c, "..") || at_op(c, "..."); }

// `<T as Trait>` before a path in pattern position.
Result<Box<QSelf>> parse_pat_qself(Cursor& c) {
  if (!peek_op(c, "<")) return Box<QSelf>();
  KL_TRY(QSelf q, parse_qself(c));
  if (!peek_op(c, "::")) return expected_alternatives(c, {quoted_token("::")});
  return Box<QSelf>(std::move(q));
}

// The end of a range pattern: a literal or a (qualified) path.
bool peek_range_bound(const Cursor& c) {
  return peek_lit_start(c) || peek_op(c, "<") || peek_path_start(c, PathStyle::Expr);
}

Result<Pat> parse_range_bound(Cursor& c) {
  if (peek_lit_start(c)) return parse_lit(c);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) {
    KL_TRY(Box<QSelf> qself, parse_pat_qself(c));
    KL_TRY(Path path, parse_path(c, PathStyle::Expr));
    return make_pat(PatPath{std::move(qself), std::move(path)});
  }
  Lookahead la(c);
  la.literal();
  la.punct("-");
  la.note("path");
  return la.error();
}

// After a range's start, at `..=`, `...` or `..`; only `..` may stand
// without an end.
Result<Pat> parse_range_rest(Cursor& c, Box<Pat> start) {
  const bool open_ok = at_op(c, "..");
  const std::string_view text = at_op(c, "..=") ? "..=" : at_op(c, "...") ? "..." : "..";
  PatRange r{std::move(start), *eat_op(c, text), {}};
  if (!open_ok || peek_range_bound(c)) {
    KL_TRY(r.end, boxed(parse_range_bound(c)));
  }
  return make_pat(std::move(r));
}

// A literal pattern, or the start of a range.
Result<Pat> parse_lit_or_range(Cursor& c) {
  Result<Pat> lit = parse_lit(c);
  if (!lit || !peek_range_op(c)) return lit;
  return parse_range_rest(c, Box<Pat>(std::move(lit.value())));
}

// `..=b`, `..b`, or the rest pattern `..`.
Result<Pat> parse_rest_or_range(Cursor& c) {
  Cursor after;
  if (at_op(c, "..") && peek_op(c, "..", &after) && !peek_lit_start(after))
    return make_pat(PatRest{*eat_op(c, "..")});
  return parse_range_rest(c, Box<Pat>());
}

// `ref mut name @ sub`, at `ref`, `mut` or the name.
Result<Pat> parse_ident_pat(Cursor& c) {
  PatIdent p;
  p.ref_kw = eat_keyword(c, "ref");
  p.mut_kw = eat_keyword(c, "mut");
  KL_TRY(p.ident, parse_ident(c));
  if (auto at = eat_exact_op(c, "@")) {
    p.at = at;
    KL_TRY(p.sub, boxed(parse_pat_no_top_alt(c)));
  }
  return make_pat(std::move(p));
}

// `&p`, `&mut p`; `&&p` is a reference pattern inside another, each `&`
// with its own span.
Result<Pat> parse_reference_pat(Cursor& c) {
  const bool twice = at_op(c, "&&");
  const Op amp = *eat_op(c, twice ? "&&" : "&");
  PatReference inner{Op{"&", {amp.spans[twice ? 1 : 0]}}, eat_keyword(c, "mut"), {}};
  KL_TRY(inner.pat, boxed(parse_pat_no_top_alt(c)));
  if (!twice) return make_pat(std::move(inner));
  return make_pat(PatReference{Op{"&", {amp.spans[0]}}, std::nullopt, Box<Pat>(Pat{std::move(inner), {}})});
}

// `b: p`, or a shorthand `ref mut b`.
Result<FieldPat> parse_field_pat(Cursor& c, List<Attribute> attrs) {
  FieldPat fp;
  fp.attrs = std::move(attrs);
  Cursor after = c;
  Opt<Member> member;
  if (peek_ident(after)) {
    member = Member{*after.ident()->ident};
    after = after.ident()->next;
  } else if (auto lit = after.literal(); lit && all_digits(lit->literal->text)) {
    member = Member{*lit->literal};
    after = lit->next;
  }
  if (member && at_op(after, ":")) {
    c = after;
    fp.member = std::move(member);
    fp.colon = eat_op(c, ":");
    KL_TRY(fp.pat, parse_pat_boxed(c));
    return fp;
  }
  if (!peek_keyword(c, "ref") && !peek_keyword(c, "mut") && !peek_ident(c)) {
    Lookahead la(c);
    la.ident();
    if (fp.attrs.empty()) la.punct("..");
    return la.error();
  }
  KL_TRY(fp.pat, boxed(parse_ident_pat(c)));
  return fp;
}

// The fields and `..` of a struct pattern.
Status parse_field_pats(Cursor in, PatStruct& s) {
  while (!in.eof()) {
    KL_TRY(auto attrs, parse_outer_attr_list(in));
    if (auto dots = eat_exact_op(in, "..")) {
      s.rest_attrs = std::move(attrs);
      s.rest = dots;
      return expect_end(in);
    }
    KL_TRY(FieldPat fp, parse_field_pat(in, std::move(attrs)));
    s.fields.push_value(std::move(fp));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_exact_op(in, ","));
    s.fields.push_punct(comma);
  }
  return ok();
}

// After a path: a macro call, a tuple-struct or struct pattern, the start
// of a range, or the path itself.
Result<Pat> finish_path_pat(Cursor& c, Box<QSelf> qself, Path path) {
  if (!qself && at_op(c, "!")) {
    KL_TRY(Macro mac, parse_macro_call(c, std::move(path)));
    return make_pat(PatMacro{std::move(mac)});
  }
  if (auto parens = c.group(Delimiter::Parenthesis)) {
    c = parens->next;
    PatTupleStruct p{std::move(qself), std::move(path), Delim::of(*parens->group), {}};
    KL_TRY(p.elems, parse_pat_list(parens->inside));
    return make_pat(std::move(p));
  }
  if (auto braces = c.group(Delimiter::Brace)) {
    c = braces->next;
    PatStruct s{std::move(qself), std::move(path), Delim::of(*braces->group), {}, {}, std::nullopt};
    KL_CHECK(parse_field_pats(braces->inside, s));
    return make_pat(std::move(s));
  }
  if (peek_range_op(c))
    return parse_range_rest(c, Box<Pat>(Pat{PatPath{std::move(qself), std::move(path)}, {}}));
  return make_pat(PatPath{std::move(qself), std::move(path)});
}

Result<Pat> parse_path_pat(Cursor& c) {
  KL_TRY(Box<QSelf> qself, parse_pat_qself(c));
  KL_TRY(Path path, parse_path(c, PathStyle::Expr));
  return finish_path_pat(c, std::move(qself), std::move(path));
}

// `()`, `(p)`, `(p,)`, `(p, q)`, `(..)`
Result<Pat> parse_paren_pat(Cursor& c) {
  const auto group = *c.group(Delimiter::Parenthesis);
  c = group.next;
  const Delim paren = Delim::of(*group.group);
  KL_TRY(Punctuated<Pat> elems, parse_pat_list(group.inside));
  if (elems.size() == 1 && !elems.trailing() && !holds_alternative<PatRest>(elems.last->v))
    return make_pat(PatParen{paren, std::move(elems.last)});
  return make_pat(PatTuple{paren, std::move(elems)});
}

Result<Pat> parse_slice_pat(Cursor& c) {
  const auto group = *c.group(Delimiter::Bracket);
  c = group.next;
  PatSlice s{Delim::of(*group.group), {}};
  KL_TRY(s.elems, parse_pat_list(group.inside));
  return make_pat(std::move(s));
}

// A single identifier binds unless a path, a call-like pattern, a struct
// pattern, a macro or a range continues it.
bool peek_binding(const Cursor& c) {
  if (!peek_ident(c)) return false;
  const Cursor after = c.ident()->next;
  return !peek_op(after, "::") && !after.group(Delimiter::Parenthesis) &&
         !after.group(Delimiter::Brace) && !at_op(after, "!") && !peek_range_op(after);
}

// `| a | b` after the first case.
Result<Pat> parse_alternatives(Cursor& c, Opt<Op> leading, Pat first) {
  PatOr alt{leading, {}};
  alt.cases.push_value(std::move(first));
  while (auto bar = eat_exact_op(c, "|")) {
    alt.cases.push_punct(*bar);
    KL_TRY(alt.cases.last, parse_pat_no_top_alt_boxed(c));
  }
  return make_pat(std::move(alt));
}

}  // namespace

Result<Pat> parse_pat(Cursor& c) {
  // A pattern fragment may hold alternatives.
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  auto leading = eat_exact_op(c, "|");
  Result<Pat> first = parse_pat_no_top_alt(c);
  if (!first || (!leading && !at_op(c, "|"))) {
    if (first) groups.close(c, first.value().groups);
    return first;
  }
  Result<Pat> alternatives = parse_alternatives(c, leading, std::move(first.value()));
  if (alternatives) groups.close(c, alternatives.value().groups);
  return alternatives;
}

Result<Box<Pat>> parse_pat_boxed(Cursor& c) { return boxed(parse_pat(c)); }

Result<Box<Pat>> parse_pat_no_top_alt_boxed(Cursor& c) { return boxed(parse_pat_no_top_alt(c)); }

namespace {

Result<Pat> parse_pat_form(Cursor& c);

}  // namespace

Result<Pat> parse_pat_no_top_alt(Cursor& c) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  Result<Pat> pat = parse_pat_form(c);
  if (pat) groups.close(c, pat.value().groups);
  return pat;
}

namespace {

// One pattern without alternatives, whatever groups hold it.
Result<Pat> parse_pat_form(Cursor& c) {
  // Every nested pattern passes through here.
  const Nesting level(c);
  KL_CHECK(level.status());
  if (auto hit = c.ident(); hit && hit->ident->is("_")) {
    c = hit->next;
    return make_pat(PatWild{*hit->ident});
  }
  if (at_op(c, "&") || at_op(c, "&&")) return parse_reference_pat(c);
  if (c.group(Delimiter::Parenthesis)) return parse_paren_pat(c);
  if (c.group(Delimiter::Bracket)) return parse_slice_pat(c);
  if (peek_range_op(c)) return parse_rest_or_range(c);
  if (peek_lit_start(c)) return parse_lit_or_range(c);
  if (peek_keyword(c, "ref") || peek_keyword(c, "mut") || peek_binding(c))
    return parse_ident_pat(c);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_pat(c);
  return expected_alternatives(c, {"pattern"});
}

}  // namespace

}  // namespace kl::syn

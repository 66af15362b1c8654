// Patterns.
#include <string>
#include <utility>

#include "syntax/expr_parse.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/type_parse.hpp"

namespace kl::syn {

namespace {

using tok::Delimiter;

Box<Pat> boxed(Pat p) { return Box<Pat>(std::move(p)); }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Comma-separated patterns filling a group, a trailing comma allowed.
Result<Punctuated<Pat>> parse_pat_list(Cursor in) {
  Punctuated<Pat> list;
  while (!in.eof()) {
    KL_TRY(Pat p, parse_pat(in));
    list.push_value(std::move(p));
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
    return Pat{std::move(p)};
  }
  if (!p.minus && (peek_keyword(c, "true") || peek_keyword(c, "false"))) {
    auto hit = c.ident();
    c = hit->next;
    p.lit = *hit->ident;
    return Pat{std::move(p)};
  }
  return expected_error(c, {"literal"});
}

bool peek_range_op(const Cursor& c) { return at_op(c, "..=") || at_op(c, "..") || at_op(c, "..."); }

// The end of a range pattern: a literal or a (qualified) path.
bool peek_range_bound(const Cursor& c) {
  return peek_lit_start(c) || peek_op(c, "<") || peek_path_start(c, PathStyle::Expr);
}

Result<Pat> parse_path_bound(Cursor& c) {
  std::optional<QSelf> qself;
  if (peek_op(c, "<")) {
    KL_TRY(qself, parse_qself(c));
    if (!peek_op(c, "::")) return expected_error(c, {quoted("::")});
  }
  KL_TRY(Path path, parse_path(c, PathStyle::Expr));
  return Pat{PatPath{std::move(qself), std::move(path)}};
}

Result<Pat> parse_range_bound(Cursor& c) {
  if (peek_lit_start(c)) return parse_lit(c);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_bound(c);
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
    KL_TRY(Pat end, parse_range_bound(c));
    r.end = boxed(std::move(end));
  }
  return Pat{std::move(r)};
}

// `ref mut name @ sub`, at `ref`, `mut` or the name.
Result<Pat> parse_ident_pat(Cursor& c) {
  PatIdent p;
  p.ref_kw = eat_keyword(c, "ref");
  p.mut_kw = eat_keyword(c, "mut");
  KL_TRY(p.ident, parse_ident(c));
  if (auto at = eat_exact_op(c, "@")) {
    p.at = at;
    KL_TRY(Pat sub, parse_pat_no_top_alt(c));
    p.sub = boxed(std::move(sub));
  }
  return Pat{std::move(p)};
}

// `b: p`, or a shorthand `ref mut b`.
Result<FieldPat> parse_field_pat(Cursor& c, std::vector<Attribute> attrs) {
  FieldPat fp;
  fp.attrs = std::move(attrs);
  Cursor after = c;
  std::optional<Member> member;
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
    KL_TRY(Pat p, parse_pat(c));
    fp.pat = boxed(std::move(p));
    return fp;
  }
  if (!peek_keyword(c, "ref") && !peek_keyword(c, "mut") && !peek_ident(c)) {
    Lookahead la(c);
    la.ident();
    if (fp.attrs.empty()) la.punct("..");
    return la.error();
  }
  KL_TRY(Pat p, parse_ident_pat(c));
  fp.pat = boxed(std::move(p));
  return fp;
}

// `Path { a, b: p, .. }`, at the braces.
Result<Pat> parse_struct_pat(Cursor& c, std::optional<QSelf> qself, Path path) {
  const auto group = *c.group(Delimiter::Brace);
  c = group.next;
  PatStruct s{std::move(qself), std::move(path), Delim::of(*group.group), {}, {}, std::nullopt};
  Cursor in = group.inside;
  while (!in.eof()) {
    KL_TRY(auto attrs, parse_outer_attrs(in));
    if (auto dots = eat_exact_op(in, "..")) {
      s.rest_attrs = std::move(attrs);
      s.rest = dots;
      KL_CHECK(expect_end(in));
      break;
    }
    KL_TRY(FieldPat fp, parse_field_pat(in, std::move(attrs)));
    s.fields.push_value(std::move(fp));
    if (in.eof()) break;
    KL_TRY(Op comma, expect_exact_op(in, ","));
    s.fields.push_punct(comma);
  }
  return Pat{std::move(s)};
}

// A path, then a macro call, a tuple-struct or struct pattern, the start of
// a range, or the path itself.
Result<Pat> parse_path_pat(Cursor& c) {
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
        return Pat{PatMacro{Macro{std::move(path), bang, *group.group}}};
      }
    }
    return la.error();
  }
  if (auto parens = c.group(Delimiter::Parenthesis)) {
    c = parens->next;
    KL_TRY(Punctuated<Pat> elems, parse_pat_list(parens->inside));
    return Pat{PatTupleStruct{std::move(qself), std::move(path), Delim::of(*parens->group),
                              std::move(elems)}};
  }
  if (c.group(Delimiter::Brace)) return parse_struct_pat(c, std::move(qself), std::move(path));
  Pat p{PatPath{std::move(qself), std::move(path)}};
  if (peek_range_op(c)) return parse_range_rest(c, boxed(std::move(p)));
  return p;
}

// `()`, `(p)`, `(p,)`, `(p, q)`, `(..)`
Result<Pat> parse_paren_pat(Cursor& c) {
  const auto group = *c.group(Delimiter::Parenthesis);
  c = group.next;
  const Delim paren = Delim::of(*group.group);
  KL_TRY(Punctuated<Pat> elems, parse_pat_list(group.inside));
  if (elems.size() == 1 && !elems.trailing() && !std::holds_alternative<PatRest>(elems.last->v))
    return Pat{PatParen{paren, Box<Pat>(std::move(*elems.last))}};
  return Pat{PatTuple{paren, std::move(elems)}};
}

// A single identifier binds unless a path, a call-like pattern, a struct
// pattern, a macro or a range continues it.
bool peek_binding(const Cursor& c) {
  if (!peek_ident(c)) return false;
  const Cursor after = c.ident()->next;
  return !peek_op(after, "::") && !after.group(Delimiter::Parenthesis) &&
         !after.group(Delimiter::Brace) && !at_op(after, "!") && !peek_range_op(after);
}

}  // namespace

Result<Pat> parse_pat(Cursor& c) {
  auto leading = eat_exact_op(c, "|");
  KL_TRY(Pat first, parse_pat_no_top_alt(c));
  if (!leading && !at_op(c, "|")) return first;
  PatOr alt{leading, {}};
  alt.cases.push_value(std::move(first));
  while (auto bar = eat_exact_op(c, "|")) {
    alt.cases.push_punct(*bar);
    KL_TRY(Pat next, parse_pat_no_top_alt(c));
    alt.cases.push_value(std::move(next));
  }
  return Pat{std::move(alt)};
}

Result<Pat> parse_pat_no_top_alt(Cursor& c) {
  if (auto hit = c.ident(); hit && hit->ident->is("_")) {
    c = hit->next;
    return Pat{PatWild{*hit->ident}};
  }
  if (at_op(c, "&") || at_op(c, "&&")) {
    // `&&p` is a reference pattern inside another; each `&` keeps its span.
    const bool twice = at_op(c, "&&");
    const Op amp = *eat_op(c, twice ? "&&" : "&");
    auto mut_kw = eat_keyword(c, "mut");
    KL_TRY(Pat inner, parse_pat_no_top_alt(c));
    Pat p{PatReference{Op{"&", {amp.spans[twice ? 1 : 0]}}, std::move(mut_kw), boxed(std::move(inner))}};
    if (!twice) return p;
    return Pat{PatReference{Op{"&", {amp.spans[0]}}, std::nullopt, boxed(std::move(p))}};
  }
  if (c.group(Delimiter::Parenthesis)) return parse_paren_pat(c);
  if (auto brackets = c.group(Delimiter::Bracket)) {
    c = brackets->next;
    KL_TRY(Punctuated<Pat> elems, parse_pat_list(brackets->inside));
    return Pat{PatSlice{Delim::of(*brackets->group), std::move(elems)}};
  }
  if (peek_range_op(c)) {
    // `..=b`, `..b`, or the rest pattern `..`.
    Cursor after;
    if (at_op(c, "..") && peek_op(c, "..", &after) && !peek_lit_start(after))
      return Pat{PatRest{*eat_op(c, "..")}};
    return parse_range_rest(c, Box<Pat>());
  }
  if (peek_lit_start(c)) {
    KL_TRY(Pat lit, parse_lit(c));
    if (peek_range_op(c)) return parse_range_rest(c, boxed(std::move(lit)));
    return lit;
  }
  if (peek_keyword(c, "ref") || peek_keyword(c, "mut") || peek_binding(c)) return parse_ident_pat(c);
  if (peek_op(c, "<") || peek_path_start(c, PathStyle::Expr)) return parse_path_pat(c);
  return expected_error(c, {"pattern"});
}

}  // namespace kl::syn

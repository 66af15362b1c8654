#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"

namespace kl::syn {

namespace {

Path single_segment_path(tok::Ident ident) {
  Path path;
  path.segments.push_value(PathSegment{std::move(ident), std::monostate{}});
  return path;
}

}  // namespace

// `pub(...)` is a restriction only when the parentheses hold `crate`,
// `self` or `super` alone, or `in` and a path; otherwise they belong to
// what follows (`struct S(pub (A, B));`).
Result<Visibility> parse_visibility(Cursor& c) {
  auto pub_kw = eat_keyword(c, "pub");
  if (!pub_kw) return Visibility{{}, {}};
  if (auto paren = c.group(tok::Delimiter::Parenthesis)) {
    for (std::string_view kw : {"crate", "self", "super"}) {
      Cursor inside = paren->inside;
      if (auto id = eat_keyword(inside, kw); id && inside.eof()) {
        c = paren->next;
        return Visibility{VisRestricted{*pub_kw, Delim::of(*paren->group), std::nullopt,
                                        single_segment_path(*id), {}},
                          {}};
      }
    }
    Cursor inside = paren->inside;
    if (auto in_kw = eat_keyword(inside, "in")) {
      const GroupsAround groups(inside);
      KL_CHECK(groups.status());
      KL_TRY(Path path, parse_path(inside, PathStyle::Mod));
      VisRestricted restricted{*pub_kw, Delim::of(*paren->group), in_kw, std::move(path), {}};
      groups.close(inside, restricted.path_groups);
      KL_CHECK(expect_end(inside));
      c = paren->next;
      return Visibility{std::move(restricted), {}};
    }
  }
  return Visibility{*pub_kw, {}};
}

namespace {

// A visibility fragment: `pub`, `pub(crate)` and the like in invisible
// groups, or an empty group (a fragment that matched nothing) in any.
Status parse_visibility_in_groups(Cursor& c, Visibility& out) {
  const GroupsAround groups(c);
  KL_CHECK(groups.status());
  out.groups.reset();
  if (auto empty = c.past_opening(groups.count() - 1).group(tok::Delimiter::None);
      empty && empty->group->inner().empty()) {
    out.v = VisibilityKind(Delim::of(*empty->group));
    c = empty->next;
  } else {
    KL_TRY(out, parse_visibility(c));
  }
  groups.close(c, out.groups);
  return ok();
}

}  // namespace

Status parse_visibility_into(Cursor& c, Visibility& out) {
  if (c.group(tok::Delimiter::None)) [[unlikely]]
    return parse_visibility_in_groups(c, out);
  auto hit = c.ident();
  if (!hit || !hit->ident->is("pub")) {
    if (out.v.index() != 0) out.v.emplace<std::monostate>();
    return ok();
  }
  // Plain `pub`, the common case, without the restriction's checks.
  if (!hit->next.group(tok::Delimiter::Parenthesis)) {
    out.v = VisibilityKind(*hit->ident);
    c = hit->next;
    return ok();
  }
  KL_TRY(out, parse_visibility(c));
  return ok();
}

}  // namespace kl::syn

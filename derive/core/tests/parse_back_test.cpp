// Parsing built tokens back into a tree: the tree prints the very tokens it
// was built from; leftovers and failures are the parse error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"
#include "tokens/build.hpp"

namespace kl::syn {
namespace {

// `N: Copy + 'static` as the copying generator builds it: the name keeps
// its source span, everything else is made at the call site.
tok::TokenStream copy_predicate(tok::Span name_span) {
  tok::TokenStream s;
  tok::emit_ident_at(s, "N", name_span);
  tok::emit_punct(s, ':');
  tok::emit_ident(s, "Copy");
  tok::emit_punct(s, '+');
  tok::emit_lifetime(s, "'static");
  return s;
}

// `R: kelplend::KelpLend<'kl_inner, N>`
tok::TokenStream lend_predicate() {
  tok::TokenStream s;
  tok::emit_ident(s, "R");
  tok::emit_punct(s, ':');
  tok::emit_ident(s, "kelplend");
  tok::emit_punct_pair(s, "::");
  tok::emit_ident(s, "KelpLend");
  tok::emit_punct(s, '<');
  tok::emit_lifetime(s, "'kl_inner");
  tok::emit_punct(s, ',');
  tok::emit_ident(s, "N");
  tok::emit_punct(s, '>');
  return s;
}

Parsed predicate(Cursor& c, TreeBuilder& b) { return parse_where_predicate(c, b); }
Parsed type_param(Cursor& c, TreeBuilder& b) { return parse_type_param(c, b); }
Parsed type(Cursor& c, TreeBuilder& b) { return parse_type(c, b); }

// A type that is a path: its TypePath record.
NodeId type_path_of(const test::TreeParse& t) {
  return t.ok() && t.tree().size() > 1 && t.tree().kind(1) == NodeKind::TypePath ? 1 : no_node;
}

TEST(ParseBack, TreesPrintTheTokensTheyWereBuiltFrom) {
  const tok::TokenStream copy = copy_predicate(tok::Span::input(4));
  const test::TreeParse p(copy, predicate);
  ASSERT_TRUE(p.ok()) << p.error().text();
  EXPECT_EQ(test::child_kinds(p.tree(), 0), std::vector<std::string>{"PredicateType"});
  EXPECT_EQ(test::first_difference(copy, p.printed()), std::nullopt);
  EXPECT_EQ(p.printed().to_string(), "N : Copy + 'static");

  const tok::TokenStream lend = lend_predicate();
  const test::TreeParse l(lend, predicate);
  ASSERT_TRUE(l.ok()) << l.error().text();
  EXPECT_EQ(test::first_difference(lend, l.printed()), std::nullopt);

  // Tokens lexed from text keep their input spans.
  const tok::TokenStream lexed = test::tokens("T: for<'a> Fn(&'a u8) -> &'a u8, x");
  tok::TokenStream first;  // up to the comma at the top level
  for (const tok::TokenTree& t : lexed) {
    if (const auto* p = get_if<tok::Punct>(&t); p && p->ch == ',') break;
    first.push(t);
  }
  const test::TreeParse f(first, predicate);
  ASSERT_TRUE(f.ok()) << f.error().text();
  EXPECT_EQ(test::first_difference(first, f.printed()), std::nullopt);

  tok::TokenStream name;
  tok::emit_ident_at(name, "TKLParamC", tok::Span::input(9));
  const test::TreeParse param(name, type_param);
  ASSERT_TRUE(param.ok()) << param.error().text();
  EXPECT_EQ(test::own_tokens(param.tree(), 0), std::vector<std::string>{"TKLParamC"});
  EXPECT_EQ(test::first_difference(name, param.printed()), std::nullopt);
  const test::TreeParse path(name, type);
  const NodeId tp = type_path_of(path);
  ASSERT_NE(tp, no_node);
  EXPECT_EQ(path.dump(tp), "(TypePath (Path (PathSegment TKLParamC)))");
  EXPECT_EQ(get<tok::Ident>(path.printed(tp)[0]).span, tok::Span::input(9));
  EXPECT_EQ(test::first_difference(name, path.printed(tp)), std::nullopt);

  const tok::TokenStream qualified = test::tokens("<T as Trait<'a>>::Assoc");
  const test::TreeParse q(qualified, type);
  const NodeId qp = type_path_of(q);
  ASSERT_NE(qp, no_node);
  EXPECT_EQ(q.tree().kind(q.tree().first_child(qp)), NodeKind::QSelf);
  EXPECT_EQ(test::first_difference(qualified, q.printed(qp)), std::nullopt);
}

template <class F>
std::string error_of(const tok::TokenStream& s, F parse) {
  const test::TreeParse t(s, parse);
  return t.ok() ? "<no error>" : t.error().text();
}

TEST(ParseBack, LeftoversAndFailuresAreTheParseError) {
  tok::TokenStream extra = copy_predicate(tok::Span::call_site());
  tok::emit_punct(extra, ',');
  EXPECT_EQ(error_of(extra, predicate), "unexpected token");

  tok::TokenStream two;
  tok::emit_ident(two, "A");
  tok::emit_ident(two, "B");
  EXPECT_EQ(error_of(two, type_param), "unexpected token");
  EXPECT_EQ(error_of(two, type), "unexpected token");

  tok::TokenStream lifetime;
  tok::emit_lifetime(lifetime, "'a");
  EXPECT_EQ(error_of(lifetime, type_param), "expected identifier");
  tok::TokenStream keyword;
  tok::emit_ident(keyword, "struct");
  EXPECT_EQ(error_of(keyword, type_param), "expected identifier");
}

}  // namespace
}  // namespace kl::syn

// The path parser: the three path styles, every kind of generic argument,
// qualified-self parts and their failures.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

auto path_parser(syn::PathStyle style) {
  return [style](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_path(c, b, style); };
}

struct StyleCase {
  syn::PathStyle style;
  const char* text;
  const char* path;  // the parsed path, printed
  const char* rest;  // tokens left after it
};

// Type style takes arguments directly after a segment, expression style only
// after `::`, mod style none but any identifier as a segment.
TEST(ParsePath, Styles) {
  using S = syn::PathStyle;
  const StyleCase cases[] = {
      {S::Type, "Vec<u8>::new", "Vec < u8 > :: new", ""},
      {S::Type, "Fn(u8) -> u8 + Send", "Fn (u8) -> u8", "+ Send"},
      {S::Type, "a::b::<c>::d", "a :: b :: < c > :: d", ""},
      {S::Expr, "Vec::<u8>::new(1)", "Vec :: < u8 > :: new", "(1)"},
      {S::Expr, "a < b", "a", "< b"},
      {S::Expr, "f(x)", "f", "(x)"},
      {S::Expr, "a::<b>>= c", "a :: < b >", ">= c"},
      {S::Expr, "a::<b<c>>>> d", "a :: < b < c > >", ">> d"},
      {S::Mod, "unsafe", "unsafe", ""},
      {S::Mod, "::core::r#type::fn", ":: core :: r#type :: fn", ""},
      {S::Mod, "derive(X)", "derive", "(X)"},
      {S::Mod, "a<b>", "a", "< b >"},
      {S::Type, "self::super::crate::Self", "self :: super :: crate :: Self", ""},
  };
  for (const auto& tc : cases) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse path(s, path_parser(tc.style), false);
    ASSERT_TRUE(path.ok()) << tc.text << ": " << path.error().text();
    EXPECT_EQ(test::canonical(path.printed()), tc.path) << tc.text;
    EXPECT_EQ(test::canonical(path.rest()), tc.rest) << tc.text;
  }
}

TEST(ParsePath, DollarCrateIsASegment) {
  tok::TokenStream s;
  s.push(tok::Ident{"$crate", false, tok::Span::input(0)});
  s.append(test::tokens("::X"));
  const test::TreeParse path(s, path_parser(syn::PathStyle::Type));
  ASSERT_TRUE(path.ok()) << path.error().text();
  EXPECT_EQ(test::child_kinds(path.tree(), 0), (std::vector<std::string>{"PathSegment", "PathSegment"}));
}

// Which kind each argument becomes.
TEST(ParsePath, GenericArgumentKinds) {
  const char* text =
      "X<'a, T, 3, \"s\", Item = u8, Item<'b> = Vec<T>, N = 3, Item: Bound + 'a, Item<T>: Copy, "
      "Vec<u8>, Vec<u8>::Iter, A + B>";
  const char* kinds[] = {"Lifetime",   "Type",       "ConstArg",   "ConstArg", "AssocType", "AssocType",
                         "AssocConst", "Constraint", "Constraint", "Type",     "Type",      "Type"};
  const tok::TokenStream s = test::tokens(text);
  const test::TreeParse path(s, path_parser(syn::PathStyle::Type));
  ASSERT_TRUE(path.ok()) << path.error().text();
  const syn::Tree& t = path.tree();
  const syn::NodeId args = t.child(t.child(0, syn::NodeKind::PathSegment), syn::NodeKind::AngleBracketedArgs);
  ASSERT_NE(args, syn::no_node);
  std::vector<std::string> seen;
  std::vector<syn::NodeId> arg_nodes;
  for (syn::NodeId c = t.first_child(args); c != t.end_of(args); c = t.next(c)) {
    ASSERT_EQ(t.kind(c), syn::NodeKind::GenericArgument);
    const std::vector<std::string> inner = test::child_kinds(t, c);
    ASSERT_EQ(inner.size(), 1u);
    seen.push_back(inner[0]);
    arg_nodes.push_back(c);
  }
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(kinds), std::end(kinds)));
  EXPECT_FALSE(test::first_difference(s, path.printed()));
  // `Vec<u8>::Iter` as an argument: one type path of two segments.
  ASSERT_EQ(arg_nodes.size(), std::size(kinds));
  EXPECT_EQ(path.dump(arg_nodes[10]),
            "(GenericArgument (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument "
            "(Type (TypePath (Path (PathSegment u8))))) >)) :: (PathSegment Iter)))))");
}

// Const arguments other than plain literals come from the expression parser.
TEST(ParsePath, ConstArgumentExpressions) {
  for (const char* text : {"A<-1>", "A<{ N + 1 }>", "A<true>", "A<Item = { 2 }>"}) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse path(s, path_parser(syn::PathStyle::Type));
    ASSERT_TRUE(path.ok()) << text << ": " << path.error().text();
    EXPECT_FALSE(test::first_difference(s, path.printed())) << text;
  }
}

// The qualified-self part alone, as expressions use it: the rest is an
// ordinary path starting with `::`.
TEST(ParsePath, QualifiedSelfThenRest) {
  const tok::TokenStream s = test::tokens("<Vec<T> as IntoIterator>::into_iter::<U>");
  const test::TreeParse t(s, [](syn::Cursor& c, syn::TreeBuilder& b) -> syn::Parsed {
    return syn::parse_qself(c, b) && syn::read_path(c, b, syn::PathStyle::Expr);
  });
  ASSERT_TRUE(t.ok()) << t.error().text();
  const syn::NodeId rest = t.tree().next(0);
  ASSERT_EQ(t.tree().kind(0), syn::NodeKind::QSelf);
  ASSERT_EQ(t.tree().kind(rest), syn::NodeKind::Path);
  EXPECT_EQ(t.tree().next(rest), t.tree().size());
  EXPECT_EQ(test::canonical(t.printed(0)), "< Vec < T > as IntoIterator >");
  EXPECT_EQ(test::canonical(t.printed(rest)), ":: into_iter :: < U >");
}

// `position` is `col N`, counted from 0, for an error at a token, or `call-site` when the input
// ran out and there is no token to point at.
struct ErrorCase {
  syn::PathStyle style;
  const char* text;
  const char* message;
  const char* position;
};

TEST(ParsePath, Failures) {
  using S = syn::PathStyle;
  const ErrorCase cases[] = {
      {S::Type, "", "unexpected end of input, expected identifier", "call-site"},
      {S::Type, "1", "expected identifier", "col 0"},
      {S::Type, "::", "unexpected end of input, expected identifier", "call-site"},
      {S::Type, "a::unsafe", "expected identifier", "col 3"},
      {S::Mod, "a::<b>", "expected identifier", "col 3"},
      {S::Type, "Vec<,>", "expected generic argument or `>`", "col 4"},
      {S::Type, "Vec<u8 u16>", "expected `,` or `>`", "col 7"},
      {S::Type, "Vec<", "unexpected end of input, expected generic argument or `>`", "call-site"},
      {S::Type, "Fn(u8 u16)", "expected `,`", "col 6"},
      {S::Type, "Fn(u8) ->", "unexpected end of input, expected type", "call-site"},
      {S::Type, "I<Item = >", "expected type", "col 9"},
      {S::Type, "I<Item: >", "expected bound", "col 8"},
      {S::Expr, "a::<b", "unexpected end of input, expected `,` or `>`", "call-site"},
  };
  for (const auto& tc : cases) {
    const syn::Lexed lx = test::lex_text(tc.text);
    const test::TreeParse path(lx.stream, path_parser(tc.style));
    ASSERT_FALSE(path.ok()) << tc.text;
    EXPECT_EQ(path.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, path.error().start()), tc.position) << tc.text;
  }

  const ErrorCase qself_cases[] = {
      {S::Type, "<T Trait>", "expected `as` or `>`", "col 3"},
      {S::Type, "<T as>", "expected identifier", "col 5"},
      {S::Type, "<T as Trait", "unexpected end of input, expected `>`", "call-site"},
      {S::Type, "<>", "expected type", "col 1"},
  };
  for (const auto& tc : qself_cases) {
    const syn::Lexed lx = test::lex_text(tc.text);
    const test::TreeParse qself(lx.stream,
                                [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_qself(c, b); });
    ASSERT_FALSE(qself.ok()) << tc.text;
    EXPECT_EQ(qself.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, qself.error().start()), tc.position) << tc.text;
  }
}

}  // namespace
}  // namespace kl

// The generics parser: parameter lists, bounds, binders, where clauses and
// their failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

syn::Parsed generics_parser(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_generics(c, b); }
syn::Parsed where_parser(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_clause(c, b); }
syn::Parsed bound_parser(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_param_bound(c, b); }

// The children of `n`, in order.
std::vector<syn::NodeId> children(const syn::Tree& t, syn::NodeId n) {
  std::vector<syn::NodeId> out;
  for (syn::NodeId c = t.first_child(n); c != t.end_of(n); c = t.next(c)) out.push_back(c);
  return out;
}

TEST(ParseGenerics, ParameterKinds) {
  const tok::TokenStream s = test::tokens("<'a: 'b + 'c, T: Bound + ?Sized = Default, const N: usize = 3,>");
  const test::TreeParse g(s, generics_parser);
  ASSERT_TRUE(g.ok()) << g.error().text();
  EXPECT_EQ(g.dump(),
            "(Generics < (GenericParam (LifetimeParam 'a : 'b + 'c)) , (GenericParam (TypeParam T : "
            "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Bound)))) + "
            "(TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment Sized)))) = (Type "
            "(TypePath (Path (PathSegment Default)))))) , (GenericParam (ConstParam const N : (Type "
            "(TypePath (Path (PathSegment usize)))) = (Expr (ExprLit 3)))) , >)");
  // The trailing comma is the list's own, the last bound `?Sized`.
  EXPECT_TRUE(test::canonical(g.printed()).ends_with(", >"));
  const syn::Tree& t = g.tree();
  const std::vector<syn::NodeId> params = children(t, 0);
  ASSERT_EQ(params.size(), 3u);
  const syn::NodeId type_param = t.first_child(params[1]);
  ASSERT_EQ(t.kind(type_param), syn::NodeKind::TypeParam);
  EXPECT_EQ(test::child_kinds(t, type_param),
            (std::vector<std::string>{"TypeParamBound", "TypeParamBound", "Type"}));
  EXPECT_EQ(g.dump(children(t, type_param)[1]),
            "(TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment Sized))))");
}

TEST(ParseGenerics, RoundTrip) {
  const char* cases[] = {
      "<>",
      "<T>",
      "<'a, 'b: 'a, T: 'a + Clone, U = Vec<T>>",
      "<T: Iterator<Item = u8> + for<'x> Fn(&'x u8) -> &'x u8>",
      "<T: (?Sized) + ~const Drop + const Clone + async Fn()>",
      "<#[kelplend(may_borrow)] T, #[cfg(x)] 'a, #[a] #[b] const N: usize>",
      "<T: ?Sized,>",
      "<'a: 'b +>",
      "<T: A +, U>",
      "<const N: [u8; 2] = 5>",
  };
  for (const char* text : cases) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse g(s, generics_parser);
    ASSERT_TRUE(g.ok()) << text << ": " << g.error().text();
    const auto diff = test::first_difference(s, g.printed());
    EXPECT_FALSE(diff) << text << ": " << diff.value_or("");
  }
}

TEST(ParseGenerics, AttributesBelongToTheirParameter) {
  const tok::TokenStream s = test::tokens("<#[kelplend(may_borrow)] T, U>");
  const test::TreeParse g(s, generics_parser);
  ASSERT_TRUE(g.ok()) << g.error().text();
  const syn::Tree& t = g.tree();
  const std::vector<syn::NodeId> params = children(t, 0);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(test::child_kinds(t, t.first_child(params[0])), std::vector<std::string>{"Attribute"});
  EXPECT_TRUE(test::child_kinds(t, t.first_child(params[1])).empty());
}

TEST(ParseGenerics, NothingWithoutAngleBracket) {
  const tok::TokenStream s = test::tokens("where T: Copy");
  const test::TreeParse g(s, generics_parser, false);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.dump(), "(Generics)");
  EXPECT_EQ(test::canonical(g.rest()), "where T : Copy");
  EXPECT_TRUE(g.printed().empty());
}

TEST(ParseWhereClause, PredicatesAndWhereItEnds) {
  const tok::TokenStream s =
      test::tokens("where T: Trait<'a>, for<'b> F: Fn(&'b u8), 'a: 'b + 'c, Vec<T>: Clone, { x }");
  const test::TreeParse w(s, where_parser, false);
  ASSERT_TRUE(w.ok()) << w.error().text();
  const syn::Tree& t = w.tree();
  const std::vector<syn::NodeId> preds = children(t, 0);
  EXPECT_EQ(preds.size(), 4u);
  EXPECT_EQ(test::canonical(w.rest()), "{x}");  // stops before the body
  EXPECT_EQ(test::canonical(w.printed()),
            "where T : Trait < 'a > , for < 'b > F : Fn (& 'b u8) , 'a : 'b + 'c , Vec < T > : Clone ,");
  ASSERT_EQ(preds.size(), 4u);
  EXPECT_EQ(test::child_kinds(t, preds[1]), std::vector<std::string>{"PredicateType"});
  EXPECT_EQ(test::child_kinds(t, t.first_child(preds[1])),
            (std::vector<std::string>{"BoundLifetimes", "Type", "TypeParamBound"}));
  EXPECT_EQ(test::child_kinds(t, preds[2]), std::vector<std::string>{"PredicateLifetime"});
  EXPECT_EQ(test::child_kinds(t, t.first_child(preds[2])),
            (std::vector<std::string>{"Lifetime", "Lifetime", "Lifetime"}));

  // An empty clause, and one ending at `;`.
  for (const char* text : {"where", "where T: Copy;", "where (u8, T): Copy"}) {
    const tok::TokenStream t = test::tokens(text);
    const test::TreeParse clause(t, where_parser, false);
    ASSERT_TRUE(clause.ok()) << text << ": " << clause.error().text();
    tok::TokenStream printed = clause.printed();
    printed.append(clause.rest());
    EXPECT_FALSE(test::first_difference(t, printed)) << text;
  }
}

TEST(ParseBounds, Forms) {
  const struct {
    const char* text;
    const char* dump;
  } cases[] = {
      {"'a", "(TypeParamBound 'a)"},
      {"?Sized", "(TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment Sized))))"},
      {"(?Sized)", "(TypeParamBound (TraitBound ((BoundModifier ?) (Path (PathSegment Sized)) )))"},
      {"~const Drop", "(TypeParamBound (TraitBound (BoundModifier ~ const) (Path (PathSegment Drop))))"},
      {"const Drop", "(TypeParamBound (TraitBound (BoundModifier const) (Path (PathSegment Drop))))"},
      {"async Fn()",
       "(TypeParamBound (TraitBound (BoundModifier async) (Path (PathSegment Fn (ParenthesizedArgs "
       "() (ReturnType))))))"},
      {"for<'a> Fn(&'a u8)",
       "(TypeParamBound (TraitBound (BoundLifetimes for < (GenericParam (LifetimeParam 'a)) >) "
       "(BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type (TypeReference & 'a (Type "
       "(TypePath (Path (PathSegment u8)))))) ) (ReturnType))))))"},
      {"use<'a, T, Self>",
       "(TypeParamBound (PreciseCapture use < (GenericArgument 'a) , (GenericArgument (Type "
       "(TypePath (Path (PathSegment T))))) , (GenericArgument (Type (TypePath (Path (PathSegment "
       "Self))))) >))"},
      {"use<>", "(TypeParamBound (PreciseCapture use < >))"},
  };
  for (const auto& tc : cases) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse b(s, bound_parser);
    ASSERT_TRUE(b.ok()) << tc.text << ": " << b.error().text();
    EXPECT_EQ(b.dump(), tc.dump) << tc.text;
    EXPECT_FALSE(test::first_difference(s, b.printed())) << tc.text;
  }
}

// `position` is where the error starts: `col N` counts from zero, so in `<T U>` the `U` is at `col
// 3`. Input that ends too early has no token to point at and gives `call-site`.
struct ErrorCase {
  const char* text;
  const char* message;
  const char* position;
};

template <class F>
void expect_failures(const std::vector<ErrorCase>& cases, F parse) {
  for (const auto& tc : cases) {
    const syn::Lexed lx = test::lex_text(tc.text);
    const test::TreeParse r(lx.stream, parse);
    ASSERT_FALSE(r.ok()) << tc.text;
    EXPECT_EQ(r.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, r.error().start()), tc.position) << tc.text;
  }
}

TEST(ParseGenerics, Failures) {
  expect_failures(
      {
          {"<T U>", "expected `,` or `>`", "col 3"},
          {"<1>", "expected one of: lifetime, `const`, identifier, `>`", "col 1"},
          {"<T", "unexpected end of input, expected `,` or `>`", "call-site"},
          {"<const N>", "expected `:`", "col 8"},
          {"<const 'a: u8>", "expected identifier", "col 7"},
          {"<T: 1>", "expected `,` or `>`", "col 4"},
          {"<T = >", "expected type", "col 5"},
          {"<'a: T>", "expected `,` or `>`", "col 5"},
          {"<T: ?>", "expected identifier", "col 5"},
          {"<T: ~Drop>", "expected `const`", "col 5"},
          {"<T: (?Sized + Send)>", "unexpected token", "col 12"},
          {"<#[a] >", "expected one of: lifetime, `const`, identifier", "col 6"},
      },
      generics_parser);
  expect_failures(
      {
          {"where T Copy", "expected `:`", "col 8"},
          {"where 'a 'b", "expected `:`", "col 9"},
          {"where for<T> T: Copy", "expected lifetime or `>`", "col 10"},
          {"where T: Copy U: Copy", "unexpected token", "col 14"},
      },
      where_parser);
  expect_failures(
      {
          {"", "unexpected end of input, expected bound", "call-site"},
          {"use<T U>", "expected `,` or `>`", "col 6"},
          {"use<1>", "expected one of: lifetime, identifier, `>`", "col 4"},
      },
      bound_parser);
}

}  // namespace
}  // namespace kl

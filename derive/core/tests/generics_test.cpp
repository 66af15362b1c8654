// The generics parser: parameter lists, bounds, binders, where clauses and
// their failures.
#include <gtest/gtest.h>

#include <string>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"

namespace kl {
namespace {

syn::Result<syn::Generics> generics_of(const tok::TokenStream& s) {
  return test::parse_all<syn::Generics>(s, [](syn::Cursor& c) { return syn::parse_generics(c); });
}

// One parameter of each kind, with bounds and defaults where the kind takes them. The dump pins
// the tree itself, including separators and the empty `(BoundModifier)` of a plain bound.
TEST(ParseGenerics, ParameterKinds) {
  const tok::TokenStream s =
      test::tokens("<'a: 'b + 'c, T: Bound + ?Sized = Default, const N: usize = 3,>");
  auto g = generics_of(s);
  ASSERT_TRUE(g.ok()) << g.error().text();
  EXPECT_EQ(
      syn::dump(g.value()),
      "(Generics < (GenericParam (LifetimeParam 'a : 'b + 'c)) , (GenericParam (TypeParam T : "
      "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Bound)))) + "
      "(TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment Sized)))) = (Type "
      "(TypePath (Path (PathSegment Default)))))) , (GenericParam (ConstParam const N : (Type "
      "(TypePath (Path (PathSegment usize)))) = (Expr (ExprLit 3)))) , >)");
  // The comma after `= 3` is kept as part of the list.
  EXPECT_TRUE(g.value().params.trailing());
  // With a trailing comma every parameter sits in `pairs` beside its comma, so index 1 is `T`. Its
  // bounds have no trailing `+`, so the final one, `?Sized`, is in `last` instead.
  const auto* t = get_if<syn::TypeParam>(&g.value().params.pairs[1].value.v);
  ASSERT_TRUE(t);
  EXPECT_TRUE(get<syn::TraitBound>(t->bounds.last->v).is_maybe_sized());
}

// Printing the parsed generics must give back the input token for token. The list covers optional
// punctuation that a printer could easily drop: empty brackets, a trailing comma, and a `+` with
// no bound after it.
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
    auto g = generics_of(s);
    ASSERT_TRUE(g.ok()) << text << ": " << g.error().text();
    // Empty when the streams agree, otherwise a description of the first mismatch.
    const auto diff = test::first_difference(s, syn::print(g.value()));
    EXPECT_FALSE(diff) << text << ": " << diff.value_or("");
  }
}

TEST(ParseGenerics, AttributesBelongToTheirParameter) {
  const tok::TokenStream s = test::tokens("<#[kelplend(may_borrow)] T, U>");
  auto g = generics_of(s);
  ASSERT_TRUE(g.ok()) << g.error().text();
  // `values()` spans both storage places: `T` is paired with its comma, while `U`, with none after
  // it, is the last element.
  const auto params = g.value().params.values();
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(get<syn::TypeParam>(params[0]->v).attrs.size(), 1u);
  EXPECT_TRUE(get<syn::TypeParam>(params[1]->v).attrs.empty());
}

// Generics are optional, so a missing `<` is a success with an empty result, not an error. The
// cursor must stay put, leaving `where` for the where-clause parser.
TEST(ParseGenerics, NothingWithoutAngleBracket) {
  const tok::TokenStream s = test::tokens("where T: Copy");
  syn::TokenBuffer buf(s);
  syn::Cursor c = buf.begin();
  auto g = syn::parse_generics(c);
  ASSERT_TRUE(g.ok());
  EXPECT_FALSE(g.value().lt);
  EXPECT_TRUE(g.value().params.empty());
  EXPECT_EQ(c, buf.begin());
  EXPECT_TRUE(syn::print(g.value()).empty());
}

// The trailing comma must not make the parser try the brace group as a fifth predicate. Predicates
// are counted at the top level only, so the `+` in `'b + 'c` adds a bound, not a predicate.
TEST(ParseWhereClause, PredicatesAndWhereItEnds) {
  const tok::TokenStream s =
      test::tokens("where T: Trait<'a>, for<'b> F: Fn(&'b u8), 'a: 'b + 'c, Vec<T>: Clone, { x }");
  syn::TokenBuffer buf(s);
  syn::Cursor c = buf.begin();
  auto w = syn::parse_where_clause(c);
  ASSERT_TRUE(w.ok()) << w.error().text();
  EXPECT_EQ(w.value().predicates.size(), 4u);
  EXPECT_TRUE(w.value().predicates.trailing());
  ASSERT_TRUE(c.group(tok::Delimiter::Brace));  // stops before the body
  // The input also holds the body, so the clause is compared as canonical text instead of against
  // the whole stream.
  EXPECT_EQ(
      test::canonical(syn::print(w.value())),
      "where T : Trait < 'a > , for < 'b > F : Fn (& 'b u8) , 'a : 'b + 'c , Vec < T > : Clone ,");
  // Index 1 is the `for<'b> F` predicate and index 2 is `'a: 'b + 'c`.
  const auto preds = w.value().predicates.values();
  EXPECT_TRUE(get<syn::PredicateType>(preds[1]->v).lifetimes);
  EXPECT_EQ(get<syn::PredicateLifetime>(preds[2]->v).bounds.size(), 2u);

  // An empty clause, and one ending at `;`.
  for (const char* text : {"where", "where T: Copy;", "where (u8, T): Copy"}) {
    const tok::TokenStream t = test::tokens(text);
    syn::TokenBuffer b(t);
    syn::Cursor at = b.begin();
    auto clause = syn::parse_where_clause(at);
    ASSERT_TRUE(clause.ok()) << text << ": " << clause.error().text();
    tok::TokenStream printed = syn::print(clause.value());
    // The clause leaves `;` unread. Adding it back lets the whole input be compared, and a parser
    // that swallowed it would leave the printed stream one token short.
    if (auto semi = at.punct()) printed.push(*semi->punct);
    EXPECT_FALSE(test::first_difference(t, printed)) << text;
  }
}

// Each bound form is checked twice: the dump shows that the right node was chosen, and the round
// trip shows that no token was lost. In the dumps, parentheses belong to the trait bound itself,
// and a `for<..>` binder comes before the modifier.
TEST(ParseBounds, Forms) {
  const struct {
    const char* text;
    const char* dump;
  } cases[] = {
      {"'a", "(TypeParamBound 'a)"},
      {"?Sized", "(TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment Sized))))"},
      {"(?Sized)", "(TypeParamBound (TraitBound ((BoundModifier ?) (Path (PathSegment Sized)) )))"},
      {"~const Drop",
       "(TypeParamBound (TraitBound (BoundModifier ~ const) (Path (PathSegment Drop))))"},
      {"const Drop",
       "(TypeParamBound (TraitBound (BoundModifier const) (Path (PathSegment Drop))))"},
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
    auto b = test::parse_all<syn::TypeParamBound>(
        s, [](syn::Cursor& c) { return syn::parse_type_param_bound(c); });
    ASSERT_TRUE(b.ok()) << tc.text << ": " << b.error().text();
    EXPECT_EQ(syn::dump(b.value()), tc.dump) << tc.text;
    EXPECT_FALSE(test::first_difference(s, syn::print(b.value()))) << tc.text;
  }
}

// `position` is where the error starts: `col N` counts from zero, so in `<T U>` the `U` is at `col
// 3`. Input that ends too early has no token to point at and gives `call-site`.
struct ErrorCase {
  const char* text;
  const char* message;
  const char* position;
};

// `T` is named by the caller because it is the parse result, while `F` is deduced. A case that
// parses when it should fail ends this table only, since the assertion returns from the helper and
// not from the test.
template <class T, class F>
void expect_failures(const std::vector<ErrorCase>& cases, F parse) {
  for (const auto& tc : cases) {
    // The lexed text is kept, not just its stream, because it is needed to turn the error's span
    // into a column.
    const syn::Lexed lx = test::lex_text(tc.text);
    auto r = test::parse_all<T>(lx.stream, parse);
    ASSERT_FALSE(r.ok()) << tc.text;
    EXPECT_EQ(r.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, r.error().start()), tc.position) << tc.text;
  }
}

TEST(ParseGenerics, Failures) {
  // Bounds may be empty, so `<T: 1>` asks for `,` or `>` rather than for a bound, and `<'a: T>`
  // does the same because a lifetime takes only lifetime bounds. After an attribute a parameter
  // must follow, so `>` is missing from the expected list of `<#[a] >` though `<1>` offers it.
  // Parentheses hold a single bound, hence the error at `+`.
  expect_failures<syn::Generics>(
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
      [](syn::Cursor& c) { return syn::parse_generics(c); });
  // With no comma between predicates, the error falls on the second one, `U` at column 14, as an
  // unexpected token rather than a request for `,`.
  expect_failures<syn::WhereClause>(
      {
          {"where T Copy", "expected `:`", "col 8"},
          {"where 'a 'b", "expected `:`", "col 9"},
          {"where for<T> T: Copy", "expected lifetime or `>`", "col 10"},
          {"where T: Copy U: Copy", "unexpected token", "col 14"},
      },
      [](syn::Cursor& c) { return syn::parse_where_clause(c); });
  // A bound parsed on its own may not be empty, unlike the bound list after `T:`. The list in
  // `use<..>` offers `>` at its start because `use<>` is valid.
  expect_failures<syn::TypeParamBound>(
      {
          {"", "unexpected end of input, expected bound", "call-site"},
          {"use<T U>", "expected `,` or `>`", "col 6"},
          {"use<1>", "expected one of: lifetime, identifier, `>`", "col 4"},
      },
      [](syn::Cursor& c) { return syn::parse_type_param_bound(c); });
}

}  // namespace
}  // namespace kl

// The path parser: the three path styles, every kind of generic argument,
// qualified-self parts and their failures.
#include <gtest/gtest.h>

#include <string>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"

namespace kl {
namespace {

// The cursor is taken by value, so the caller's position does not move. Each step yields one whole
// tree and the cursor after it, so a group such as `(1)` is copied as a single tree.
tok::TokenStream rest_of(syn::Cursor c) {
  tok::TokenStream rest;
  while (auto tree = c.token_tree()) {
    rest.push(*tree->tree);
    c = tree->next;
  }
  return rest;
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
  // The rows fix where each style stops. `a < b` in expression style ends before `<`, because
  // arguments there need `::` first. Closing brackets are taken one character at a time: in
  // `a::<b>>= c` the first `>` closes the list and `>= c` is left, and in `a::<b<c>>>> d` two of
  // the four close the two lists and `>> d` is left.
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
    syn::TokenBuffer buf(s);
    syn::Cursor c = buf.begin();
    // `parse_path` moves `c` past what it read, so the same cursor then gives the leftover tokens.
    // Both halves are compared, which catches a path that is right but took one token too many.
    auto path = syn::parse_path(c, tc.style);
    ASSERT_TRUE(path.ok()) << tc.text << ": " << path.error().text();
    EXPECT_EQ(test::canonical(syn::print(path.value())), tc.path) << tc.text;
    EXPECT_EQ(test::canonical(rest_of(c)), tc.rest) << tc.text;
  }
}

TEST(ParsePath, DollarCrateIsASegment) {
  tok::TokenStream s;
  // The identifier is pushed ready-made because in Rust text `$` and `crate` are two tokens, while
  // here they must arrive as one. Only `::X` comes from lexed text, which gives the two segments
  // counted below.
  s.push(tok::Ident{"$crate", false, tok::Span::input(0)});
  s.append(test::tokens("::X"));
  auto path = test::parse_all<syn::Path>(
      s, [](syn::Cursor& c) { return syn::parse_path(c, syn::PathStyle::Type); });
  ASSERT_TRUE(path.ok()) << path.error().text();
  EXPECT_EQ(path.value().segments.size(), 2u);
}

// Which kind each argument becomes.
TEST(ParsePath, GenericArgumentKinds) {
  // The two lists run in parallel, twelve entries each. What follows the name decides the kind:
  // `Item = u8` is an associated type, `N = 3` an associated constant and `Item: Bound + 'a` a
  // constraint. `A + B` without `dyn` still counts as a type.
  const char* text =
      "X<'a, T, 3, \"s\", Item = u8, Item<'b> = Vec<T>, N = 3, Item: Bound + 'a, Item<T>: Copy, "
      "Vec<u8>, Vec<u8>::Iter, A + B>";
  const char* kinds[] = {"Lifetime",   "Type",      "ConstArg",   "ConstArg",
                         "AssocType",  "AssocType", "AssocConst", "Constraint",
                         "Constraint", "Type",      "Type",       "Type"};
  const tok::TokenStream s = test::tokens(text);
  auto path = test::parse_all<syn::Path>(
      s, [](syn::Cursor& c) { return syn::parse_path(c, syn::PathStyle::Type); });
  ASSERT_TRUE(path.ok()) << path.error().text();
  const auto& args = get<syn::AngleBracketedArgs>(path.value().segments.last->args).args;
  // This has to stop the test on a mismatch, since the loop below indexes `kinds` by argument
  // number.
  ASSERT_EQ(args.size(), std::size(kinds));
  std::size_t i = 0;
  args.for_each([&](const syn::GenericArgument& arg) {
    // `Constraint` has no branch in the visitor: it is what remains when none of the tests below
    // matches. An alternative added to `GenericArgument` would therefore be reported as a
    // constraint until it gets a branch of its own.
    const char* kind = "Constraint";
    arg.v.visit([&](const auto& alt) {
      using A = std::decay_t<decltype(alt)>;
      if constexpr (std::is_same_v<A, syn::Lifetime>) kind = "Lifetime";
      if constexpr (std::is_same_v<A, syn::Box<syn::Type>>) kind = "Type";
      if constexpr (std::is_same_v<A, syn::ConstArg>) kind = "ConstArg";
      if constexpr (std::is_same_v<A, syn::AssocType>) kind = "AssocType";
      if constexpr (std::is_same_v<A, syn::AssocConst>) kind = "AssocConst";
    });
    EXPECT_STREQ(kind, kinds[i]) << "argument " << i;
    ++i;
  });
  // No difference means that printing the parsed path gives back the tokens it was read from.
  EXPECT_FALSE(test::first_difference(s, syn::print(path.value())));
  // `Vec<u8>::Iter` as an argument: one type path of two segments.
  const auto* iter = get_if<syn::Box<syn::Type>>(&args.pairs[10].value.v);
  // Index 10 is the eleventh argument, so inserting one earlier in `text` shifts it and this
  // lookup must follow.
  ASSERT_TRUE(iter);
  EXPECT_EQ(get<syn::TypePath>((**iter).v).path.segments.size(), 2u);
}

// Const arguments other than plain literals come from the expression parser.
TEST(ParsePath, ConstArgumentExpressions) {
  // The forms are a negative number, a block, a boolean and a block bound to an associated name.
  // The check is a round trip through the printer; the kind of argument chosen is not looked at.
  for (const char* text : {"A<-1>", "A<{ N + 1 }>", "A<true>", "A<Item = { 2 }>"}) {
    const tok::TokenStream s = test::tokens(text);
    auto path = test::parse_all<syn::Path>(
        s, [](syn::Cursor& c) { return syn::parse_path(c, syn::PathStyle::Type); });
    ASSERT_TRUE(path.ok()) << text << ": " << path.error().text();
    EXPECT_FALSE(test::first_difference(s, syn::print(path.value()))) << text;
  }
}

// The qualified-self part alone, as expressions use it: the rest is an
// ordinary path starting with `::`.
TEST(ParsePath, QualifiedSelfThenRest) {
  const tok::TokenStream s = test::tokens("<Vec<T> as IntoIterator>::into_iter::<U>");
  syn::TokenBuffer buf(s);
  syn::Cursor c = buf.begin();
  // The two parsers share one cursor and must run in this order. `parse_qself` stops right after
  // the `>` that closes the outer bracket, leaving `::into_iter::<U>` for `parse_path`.
  auto qself = syn::parse_qself(c);
  ASSERT_TRUE(qself.ok()) << qself.error().text();
  // Expression style is needed for the `::<U>` at the end. The `::` after the qualified part
  // belongs to this second path, which is why `leading_colon` is set below.
  auto rest = syn::parse_path(c, syn::PathStyle::Expr);
  ASSERT_TRUE(rest.ok()) << rest.error().text();
  EXPECT_TRUE(c.eof());
  EXPECT_TRUE(rest.value().leading_colon);
  EXPECT_EQ(test::canonical(syn::print(qself.value())), "< Vec < T > as IntoIterator >");
  EXPECT_EQ(test::canonical(syn::print(rest.value())), ":: into_iter :: < U >");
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
  // Columns point at the first token that does not fit. In `Vec<u8 u16>` the `<` is column 3 and
  // `u8` takes 4 and 5, so the error lies on `u16` at column 7.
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
    // The whole lexer result is kept, not just its stream, because `span_position` needs it to
    // turn the error's span into a column.
    const syn::Lexed lx = test::lex_text(tc.text);
    auto path = test::parse_all<syn::Path>(
        lx.stream, [&](syn::Cursor& c) { return syn::parse_path(c, tc.style); });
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
    auto qself =
        test::parse_all<syn::QSelf>(lx.stream, [](syn::Cursor& c) { return syn::parse_qself(c); });
    ASSERT_FALSE(qself.ok()) << tc.text;
    EXPECT_EQ(qself.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, qself.error().start()), tc.position) << tc.text;
  }
}

}  // namespace
}  // namespace kl

// The flat tree's parsers of patterns and statements against the node
// model's: the same dump or the same error at the same columns, and the
// same printed tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/expr_parse.hpp"
#include "syntax/tree_parse.hpp"

namespace kl {
namespace {

syn::Result<syn::Pat> model_pat(syn::Cursor& c) { return syn::parse_pat(c); }
syn::Status tree_pat(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_pat(c, b); }
syn::Result<syn::Pat> model_pat_no_top_alt(syn::Cursor& c) { return syn::parse_pat_no_top_alt(c); }
syn::Status tree_pat_no_top_alt(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_pat_no_top_alt(c, b); }
syn::Result<syn::Block> model_block(syn::Cursor& c) { return syn::parse_block(c); }
syn::Status tree_block(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_block(c, b); }

// The first difference between what the model and the tree print for
// `text`, each way: a character Joint on one side only is one. Both
// parsers must succeed.
template <class T, class Model, class New>
std::optional<std::string> printed_difference(std::string_view text, Model model, New tree) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  syn::Result<T> node = test::parse_all<T>(lexed.stream, model);
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree t(buf);
  syn::TreeBuilder b(t);
  syn::Cursor c = buf.begin();
  if (!node.ok() || !tree(c, b).ok()) return "a parser failed";
  const tok::TokenStream model_printed = syn::print(node.value());
  const tok::TokenStream tree_printed = syn::printed(t, 0);
  if (auto diff = test::first_difference(model_printed, tree_printed)) return diff;
  return test::first_difference(tree_printed, model_printed);
}

// Both parsers' outcomes, and on success the same printed tokens.
template <class T, class Model, class New>
void expect_same(std::string_view text, Model model, New tree) {
  SCOPED_TRACE(std::string(text));
  const std::string expected = test::model_outcome<T>(text, model);
  EXPECT_EQ(expected, test::tree_outcome(text, tree));
  if (expected.rfind("error: ", 0) == 0) return;
  const auto diff = printed_difference<T>(text, model, tree);
  EXPECT_FALSE(diff) << *diff;
}

void expect_same_pats(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) expect_same<syn::Pat>(text, model_pat, tree_pat);
}

void expect_same_blocks(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) expect_same<syn::Block>(text, model_block, tree_block);
}

TEST(TreePat, Forms) {
  expect_same_pats({
      "_",
      "x",
      "r#type",
      "ref mut x",
      "mut x @ _",
      "ref x @ (a, [b, ..])",
      "-1",
      "true",
      "false",
      "'c'",
      "b\"x\"",
      "'a'..='z'",
      "0..",
      "..=5",
      "..5",
      "1...2",
      "-5..-1",
      "..",
      "()",
      "(a, b)",
      "(a,)",
      "(..)",
      "(p)",
      "((p))",
      "(.., a)",
      "[]",
      "[a, .., b]",
      "[first, rest @ ..]",
      "[a, b,]",
      "&p",
      "&mut p",
      "&&p",
      "&&mut p",
      "& &p",
      "&(a, b)",
      "a | b",
      "| a",
      "| a | b | c",
      "(a | b, c)",
      "[1 | 2, ..]",
      "x @ 1..=5",
      "x @ (1 | 2)",
  });
}

// Paths, qualified selves and attributes come from their own parsers.
TEST(TreePat, PathForms) {
  expect_same_pats({
      "None",
      "a::B",
      "::a::B",
      "Self",
      "self::A",
      "crate::A::B",
      "x::<u8>",
      "<T as Tr>::C",
      "<T>::C",
      "<Vec<T> as Tr<'a>>::C",
      "S(a, ..)",
      "S()",
      "Some(_)",
      "a::S(x, y,)",
      "Some(A | B)",
      "<T as Tr>::V(x)",
      "S {}",
      "S { a, b: p, ref c, mut d, ref mut e, .. }",
      "S { 0: a, 1: _ }",
      "S { a, }",
      "S { .. }",
      "S { #[cfg(x)] a, #[a] b: c, #[x] .. }",
      "<T as Tr>::S { a }",
      "A::B..=C::D",
      "A..",
      "..=A",
      "<T as Tr>::A..=<T as Tr>::B",
      "..=<T>::B",
      "E::A | E::B(_) | E::C { .. }",
      "&E::A",
      "x::y @ 1",
  });
}

// An alternative without `|` at the top: a closure's parameter.
TEST(TreePat, NoTopAlternatives) {
  for (std::string_view text : {"a | b", "(a | b)", "x"})
    expect_same<syn::Pat>(text, model_pat_no_top_alt, tree_pat_no_top_alt);
}

TEST(TreePat, Errors) {
  expect_same_pats({
      "&",
      "(a b)",
      "(a,,)",
      "[a; 2]",
      "-x",
      "- true",
      "a |",
      "| | a",
      "x @",
      "ref 1",
      "0..=",
      "1 2",
      "=",
      "S(a b)",
      "S { a b }",
      "S { .., a }",
      "S { 1 }",
      "S { #[a] }",
      "S { a: }",
      "S { r#ref }",
      "<T as Tr>",
      "<T as Tr>(x)",
      "<T as Tr> x",
      "a::",
      "a::<>",
      "A..=<T as Tr>",
      "..=x y",
  });
}

// `$(...)`: invisible groups around a pattern are kept on it; one holding
// more is looked through.
TEST(TreePat, InvisibleGroups) {
  expect_same_pats({
      "$(x)",
      "$($(x))",
      "($(x), $(_))",
      "$(a | b)",
      "$(a) | $(b)",
      "| $(a)",
      "$(&x)",
      "$(1)..=2",
      "$(1..=2)",
      "[$(..)]",
      "$(ref x @ $(1))",
      "($(a, b))",
      "$(| a | b)",
      "$($(| a) | b)",
      "$(&&x)",
      "1..=$(2)",
      "$(A::B)..",
      "S { a: $(x), $(b) }",
      "$(S)(x)",
      "$()",
      "$(| a |)",
  });
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Each pattern a level: as deep as the model goes, and one error past it.
TEST(TreePat, Nesting) {
  for (const std::size_t n : {255u, 256u, 257u, 100'000u}) {
    SCOPED_TRACE(n);
    expect_same_pats({repeat("(", n) + "x" + repeat(")", n)});
    expect_same_pats({repeat("[", n) + "x" + repeat("]", n)});
    expect_same_pats({repeat("&", n) + "x"});
  }
  // The test's lexer makes invisible groups recursively: 1000 is past the
  // limit all the same.
  for (const std::size_t n : {255u, 256u, 1000u}) expect_same_pats({repeat("$(", n) + "x" + repeat(")", n)});
}

TEST(TreeStmt, Statements) {
  expect_same_blocks({
      "{}",
      "{ ; }",
      "{ ;; }",
      "{ let x; }",
      "{ let (a, b); let [x, ..]; let _; }",
      "{ let mut x; ; }",
      "{ let x: u8; }",
      "{ let S { a, .. }: S; let A::B(x); }",
      "{ #![allow(x)] #![doc] ; }",
      "{ #[cfg(x)] let a; #[a] #[b] let b; }",
      "{ #[cfg(x)] fn f() {} #[a] struct S; }",
      "{ println!(\"x\"); m! {} m![a, b]; ::a::m!(); }",
      "{ #[a] m!(); #[a] #[b] m! {} }",
  });
}

// Items inside blocks are kept as their tokens, up to their `;` or their
// body.
TEST(TreeStmt, Items) {
  expect_same_blocks({
      "{ fn f() -> u8 { 1 } }",
      "{ struct S(u8); use a::{b, c}; }",
      "{ pub(crate) unsafe extern \"C\" fn f(); }",
      "{ macro_rules! m { () => {} } }",
      "{ union U { a: u8 } }",
      "{ const X: u8 = { 3 }; static mut Y: u8 = 0; }",
      "{ extern crate a; type T = u8; mod m {} trait T {} enum E {} }",
      "{ use a::*; use a::b as c; }",
      "{ fn g(x: &[u8]) -> ! { loop {} } }",
      "{ struct P<T>(T) where T: Fn() -> u8; }",
      "{ unsafe impl Send for S {} async fn f() {} const fn f() {} }",
      "{ impl<const N: usize> X<{ N }> for Y {} }",
      "{ fn f() -> Box<dyn Fn(u8) -> u8> { g } }",
      "{ impl<'a> X<'a> for &'a Y {} fn f<'a>(x: &'a u8) {} }",
      "{ struct S<'a>(&'a u8); type T<'a> = &'a u8; }",
      "{ fn f() { $(x) } x::y! {} }",
  });
}

// The one place where the tree prints otherwise: the `;` that ends an item
// prints Alone though the input held it Joint (to `;;`). Marked Joint, the
// dump would run it into the next statement's.
TEST(TreeStmt, ItemSemicolonPrintsAlone) {
  const std::string_view text = "{ use a;; }";
  EXPECT_EQ(test::model_outcome<syn::Block>(text, model_block), test::tree_outcome(text, tree_block));
  EXPECT_EQ(printed_difference<syn::Block>(text, model_block, tree_block),
            "top level, tree 0 (group {use a ; ;}), tree 2: punct `;` Alone printed Joint");
}

TEST(TreeStmt, Errors) {
  expect_same_blocks({
      "",
      "x",
      "{ let }",
      "{ let x }",
      "{ let ; }",
      "{ let x: }",
      "{ let x: u8 }",
      "{ #! }",
      "{ #[a] #![b] let x; }",
      "{ fn f() }",
      "{ use a }",
      "{ struct S }",
  });
}

// Cases that reach the expression parser.
TEST(TreeStmt, WithExpressions) {
  expect_same_pats({"m!(x)", "a::m![x]", "m! {}", "1..=m!()"});
  expect_same_blocks({
      "{ let x: u8 = 1; }",
      "{ let Some(x) = y else { return; }; x }",
      "{ let (a, b) = (1, 2); }",
      "{ ; f(); g() }",
      "{ println!(\"x\"); m! { } m!(1) }",
      "{ m!(1).foo() }",
      "{ m! {}.foo() }",
      "{ m![1] + 1 }",
      "{ if a {} - 1 }",
      "{ match x {}.foo() }",
      "{ loop {}? }",
      "{ x = 1; }",
      "{ #[cfg(x)] let a = 1; #[attr] a + 1 }",
      "{ #[a] #[b] x; #[c] { 1 } }",
      "{ #![allow(x)] 1 }",
      "{ #![doc = \"d\"] }",
      "{ fn f() -> u8 { 1 } f() }",
      "{ const X: u8 = { 3 }; X }",
      "{ union U { a: u8 } union(1) }",
      "{ a::<u8>!(); }",
      "{ { 1 } { 2 } }",
      "{ $(1 + 1); $(#[a] x) }",
      "{ #[a] $(x + 1) }",
      "{ let x = $(1); }",
      // Errors.
      "{ let x = }",
      "{ let x = 1 }",
      "{ let x = 1 else }",
      "{ let x = 1 else { } }",
      "{ a b }",
      "{ #![a] #[b] }",
      "{ #[a] ; }",
      "{ m!(1) 2 }",
      "{ m!(); ! }",
  });
  for (const std::size_t n : {254u, 255u, 256u, 100'000u}) {
    SCOPED_TRACE(n);
    expect_same_blocks({repeat("{", n) + repeat("}", n)});
    expect_same_blocks({"{ let x = " + repeat("{ let y = ", n) + "1" + repeat("; y }", n) + "; }"});
  }
}

TEST(TreeStmt, InvisibleGroups) {
  expect_same_blocks({
      "$({})",
      "$($({ ; }))",
      "{ $(;) }",
      "{ $(let x;) }",
      "{ let $(x); }",
      "{ $(let x); }",
      "{ $(fn f() {}) }",
      "{ fn f() $({}) }",
      "{ $(use a;) $(;) }",
      "{ $(#[a] let x;) #[b] $(let y;) }",
      "{ $(m!();) $(m!()); $(m! {}) }",
      "{ $(#![a]) }",
  });
}

TEST(TreeStmt, Nesting) {
  for (const std::size_t n : {254u, 255u, 256u, 100'000u}) {
    SCOPED_TRACE(n);
    expect_same_blocks({"{ let " + repeat("(", n) + "x" + repeat(")", n) + "; }"});
  }
  for (const std::size_t n : {254u, 255u, 1000u}) expect_same_blocks({repeat("$(", n) + "{}" + repeat(")", n)});
}

}  // namespace
}  // namespace kl

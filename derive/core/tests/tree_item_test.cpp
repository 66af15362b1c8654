// The flat tree's parser of the derive input against the node model's: the
// same dump or the same error (message and both spans) on every text, and
// the same printed tokens, spacing and spans included.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "support/item_compare.hpp"
#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"

namespace kl {
namespace {

// Both parsers on `lexed`: the same outcome, and when it parsed the same
// printed tokens.
void expect_same(const syn::Lexed& lexed) {
  const test::ItemOutcome model = test::model_item(lexed);
  const test::ItemOutcome tree = test::tree_item(lexed);
  EXPECT_EQ(model.text, tree.text);
  EXPECT_EQ(test::printed_difference(model, tree), std::nullopt);
}

// `$( ... )` in a text stands for an invisible group.
void expect_same(std::span<const char* const> texts) {
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    expect_same(test::lex_for_compare(text));
  }
}

TEST(TreeItem, BodyForms) {
  const char* texts[] = {
      "struct S;",
      "struct S {}",
      "struct S();",
      "struct S { a: u8, b: u16 }",
      "struct S { a: u8, }",
      "struct S(u8, u16,);",
      "pub struct S(pub u8, u16);",
      "struct r#type { r#fn: u8, pub r#struct: u8 }",
      "enum E {}",
      "enum E { A }",
      "enum E { A, B, C, }",
      "enum E { A(), B {}, C(u8, u16), D { x: u8, y: u8, } }",
      "pub enum E { pub A, pub B(u8) }",
      "union U { a: u32 }",
      "union U { a: u32, pub b: f32, }",
      "pub union U {}",
      // Through the other families' parsers.
      "#[repr(C)] #[a::b(c)] pub(crate) struct S<'a, T: Copy + 'a, const N: usize>(pub &'a T, (T, u8)) where "
      "T: Clone;",
      "struct S<T> where T: Copy { a: T }",
      "struct S<T> where T: Copy;",
      "struct S(u8) where u8: Copy;",
      "pub(in crate::a) enum E<T> { A, B(T,), C { x: T }, #[cfg(x)] D }",
      "enum E where Self: Sized { A }",
      "union U<T> where T: Copy { a: T, b: f32, }",
      "struct S { pub(self) a: u8, pub(super) b: Vec<Vec<u8>>, pub(in super::m) c: <T as Tr>::A }",
      "struct S(pub (A, B), pub (crate) u8);",
      "#[doc = \"x\"] struct S { #[doc = \"y\"] a: [u8; N], b: [u8; { let a = 1; a }] }",
  };
  expect_same(texts);
}

TEST(TreeItem, Discriminants) {
  const char* texts[] = {
      "enum E { A = 1, B(u8) = 2, C { x: u8 } = 3, }",
      "enum E { A = 1 << 0, B = -1, C = { 2 * N } as isize, D = match x { _ => 1 } }",
      "enum E { A = $(1), B = $(-1) + 2, C = $($(N)) }",
      "enum E { A = == }",
      "enum E { A = }",
      "enum E { A = 1 B }",
      "enum E { A = 1 2 }",
      "enum E { A = (1 2) }",
  };
  expect_same(texts);
}

TEST(TreeItem, FailuresHaveTheirMessageAndSpans) {
  const char* texts[] = {
      "",
      "fn f() {}",
      "pub trait T {}",
      "struct fn;",
      "struct",
      "struct S",
      "struct S = 1;",
      "struct S; x",
      "struct S; {}",
      "struct S {} ;",
      "struct S(u8) {}",
      "struct S(u8)",
      "struct S(u8) u8;",
      "enum E;",
      "enum E",
      "enum E { A } ;",
      "union U(u32);",
      "union U;",
      "union U",
      "struct S { a: u8 b: u8 }",
      "struct S { a }",
      "struct S { a u8 }",
      "struct S { fn: u8 }",
      "struct S { , }",
      "struct S(u8 u8);",
      "enum E { A B }",
      "enum E { A(u8) (u8) }",
      "enum E { A {} {} }",
      "enum E { A, , }",
      "enum E { 1 }",
      "union U { a: u32 b: u32 }",
      "union U { a }",
      // Through the other families' parsers.
      "#[a] pub(crate) trait T {}",
      "pub(crate x) struct S;",
      "pub(in a b) struct S;",
      "# struct S;",
      "struct S<T;",
      "struct S where T: Copy [u8];",
      "struct S where T: Copy",
      "struct S(u8) where u8: Copy {}",
      "enum E where T: X;",
      "union U where T: X (u8);",
      "struct S { a: u8, b: Vec<u8 }",
      "#[a = 1 2] struct S;",
  };
  expect_same(texts);
}

// Where the model prints what the input does not hold, the tree prints the
// input: a type parameter's `:` without bounds, a tuple index read from a
// float literal. kl_tree_compare counts these apart.
TEST(TreeItem, PrintsTheInputWhereTheModelDoesNot) {
  for (const char* text : {"struct S<T:>(T);", "enum E { A = x.0.1 }"}) {
    SCOPED_TRACE(text);
    const syn::Lexed lexed = test::lex_for_compare(text);
    const test::ItemOutcome model = test::model_item(lexed);
    const test::ItemOutcome tree = test::tree_item(lexed);
    ASSERT_TRUE(model.printed && tree.printed) << tree.text;
    EXPECT_NE(test::printed_difference(model, tree), std::nullopt);
    EXPECT_EQ(test::first_difference(lexed.stream, *tree.printed), std::nullopt);
  }
}

// An item handed over by a macro arrives inside invisible groups, one in the
// other; they print back around it. Groups elsewhere are looked through.
TEST(TreeItem, InvisibleGroups) {
  const char* texts[] = {
      "$(struct S;)",
      "$($(struct S { a: u8 }))",
      "$($($(enum E { A, B })))",
      "$(union U { a: u32 })",
      "enum E { $(A), $(B), C(u8) }",
      "struct S $(;)",
      "$(struct S) ;",
      "struct S { a $(:) u8 $(,) }",
      "$(pub struct S(u8);)",
      "$()",
      "$($())",
      "$(struct S;) x",
      "$($(struct S;) x)",
      "$(struct S) {}",
      "$(enum E { A B })",
      "$(struct S)",
      "$($(struct S<T>(T)))",
      "$(struct S { a: u8 b })",
      // Groups the other families keep.
      "struct S($(u8), $() u16, $(pub) u32);",
      "$() struct S<$(T)>($(T));",
      "$(#[repr(C)]) struct S { $(pub(crate)) a: $(Vec<u8>) }",
      "$($(#[repr(C)] struct S<T: $(Copy)>(T);))",
      "struct N($(u8) u8);",
  };
  expect_same(texts);
}

// Fragments a macro hands over, kept by the parsers of every family.
TEST(TreeItem, FragmentsOfEveryFamily) {
  const char* texts[] = {
      "struct N(#[doc = \"x\"] $() $(u8), $() u16);",
      "enum E { A($() $(u8)), $() B { $() a: u8 } }",
      "#[repr(C)] $() struct N(pub u8);",
      "struct S<T: $(Copy) + $(for<'a> Fn(&'a u8) -> u8)>(T) where T: $(Clone);",
      "struct S<'a>(&'a $(u8), Box<dyn $(A) + $(B)>, Foo<$(1), $(-1), $({ 1 })>);",
      "#[doc = $(\"x\")] enum E { A = $(1), B = $(-1) + 2, C = $(..2).len() * $(-x)[0] }",
      "struct S<T: $(a::Tr<u8>)>(<T as $(Tr)>::B, <T as $(a::Tr)>::C<u8>);",
      "#[$(doc = \"x\")] #[$(repr(C))] #[$(a::b)] struct S($(pub(in $(a::b))) u8);",
      "$(pub) struct S($(pub) u8, $(pub(crate)) u16, $($(pub(super))) $($(u32)));",
      "enum E { A { $(pub) a: u8, #[doc = \"x\"] $($()) b: u8 } }",
      "struct S<'a, T: $($((Copy)))>(&'a $($(Box<dyn $($(Fn(u8) -> u8))>)), <T as $($(Tr))>::B);",
      "struct S(extern $(\"C\") fn(), [u8; match 1 { $($(1 | 2)) => 1, Some($(_)) => 2 }]);",
      "struct S([u8; { let $((a, $(b))) = (1, 2); a }], [u8; { let f = |$(x): u8| x; 1 }]);",
      "struct S([u8; unsafe $($({ 1 }))], [u8; { $(let a = 1;) $(a) }]);",
  };
  expect_same(texts);
  // Not yet: "struct S<T: $(Fn(u8))>(T);", where the types' parser puts
  // the empty ReturnType after the group's end, the model inside it.
}

// The invisible groups around the whole item: as many as the limit parse,
// one more is the one error, at any depth.
TEST(TreeItem, NestedItemGroups) {
  for (const std::uint32_t levels : {256u, 257u, 100'000u}) {
    SCOPED_TRACE(levels);
    syn::Lexed lexed = test::lex_for_compare("struct S { a: u8 }");
    for (std::uint32_t i = 0; i < levels; ++i) {
      tok::TokenStream wrapped;
      wrapped.push(tok::make_group(tok::Delimiter::None, std::move(lexed.stream)));
      lexed.stream = std::move(wrapped);
    }
    const test::ItemOutcome tree = test::tree_item(lexed);
    EXPECT_EQ(tree.text.rfind("error: nested too deeply", 0) == 0, levels != 256u) << tree.text.substr(0, 80);
    expect_same(lexed);
  }
}

}  // namespace
}  // namespace kl

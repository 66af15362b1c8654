// The flat tree's parsers of paths and types against the node model's: the
// same dump or the same error at the same columns, and the same printed
// tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_parse.hpp"

namespace kl {
namespace {

using syn::PathStyle;

struct PathCase {
  PathStyle style;
  const char* text;
};

auto old_path(PathStyle style) {
  return [style](syn::Cursor& c) { return syn::parse_path(c, style); };
}
auto new_path(PathStyle style) {
  return [style](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_path(c, b, style); };
}
syn::Result<syn::Type> old_type(syn::Cursor& c) { return syn::parse_type(c); }
syn::Status new_type(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type(c, b); }

// Both parsers over `text`: the first difference of the printed tokens
// (texts, spacing, spans), or nothing. Both must succeed.
template <class T, class Old, class New>
std::optional<std::string> printed_difference(const char* text, Old&& old_parse, New&& new_parse) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  auto node = test::parse_all<T>(lexed.stream, old_parse);
  if (!node) return "old parser: " + node.error().text();
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  if (auto st = new_parse(c, b); !st) return "new parser: " + st.error().text();
  const tok::TokenStream old_out = syn::print(node.value());
  const tok::TokenStream new_out = syn::printed(tree, 0);
  // Each way round: a Joint character on either side must be Joint on the
  // other, so the spacing is the same.
  if (auto d = test::first_difference(old_out, new_out)) return d;
  return test::first_difference(new_out, old_out);
}

// The same outcome from both parsers and, on success, the same tokens.
template <class T, class Old, class New>
void expect_same(const char* text, Old&& old_parse, New&& new_parse) {
  const std::string outcome = test::model_outcome<T>(text, old_parse);
  EXPECT_EQ(outcome, test::tree_outcome(text, new_parse)) << text;
  if (outcome.rfind("error:", 0) != 0) {
    EXPECT_EQ(printed_difference<T>(text, old_parse, new_parse), std::nullopt) << text;
  }
}

TEST(TreeTypes, Paths) {
  using S = PathStyle;
  const PathCase cases[] = {
      {S::Type, "a"},
      {S::Type, "::a::b::c"},
      {S::Type, "self::super::crate::Self"},
      {S::Type, "r#type::r#fn"},
      {S::Type, "Vec<u8>::new"},
      {S::Type, "a::b::<c>::d"},
      {S::Type, "Fn(u8) -> u8"},
      {S::Type, "Fn(A, B,) -> (C,)"},
      {S::Type, "Fn()"},
      {S::Type, "X<'a, 'b>"},
      {S::Type, "Vec<Vec<u8>>"},  // `>>` closes two lists
      {S::Type, "A<B<C<D>>>"},
      {S::Type, "X<T, Item = u8, Item<'b> = Vec<T>, Vec<u8>::Iter>"},
      {S::Type, "X<Item<T>>"},
      {S::Type, "X<Item<T>::A>"},
      {S::Type, "X<m!(a), [u8], &'a T>"},
      {S::Expr, "Vec::<u8>::new"},
      {S::Expr, "a::<b<c>>"},
      {S::Expr, "a::b"},
      {S::Mod, "unsafe"},
      {S::Mod, "::core::r#type::fn"},
      // Errors.
      {S::Type, ""},
      {S::Type, "1"},
      {S::Type, "::"},
      {S::Type, "a::"},
      {S::Type, "a::unsafe"},
      {S::Mod, "a::<b>"},
      {S::Type, "Vec<,>"},
      {S::Type, "Vec<u8 u16>"},
      {S::Type, "Vec<"},
      {S::Type, "Vec<u8"},
      {S::Type, "Fn(u8 u16)"},
      {S::Type, "Fn(u8) ->"},
      {S::Type, "I<Item = >"},
      {S::Type, "I<Item<T> = >"},
      {S::Expr, "a::<b"},
      {S::Expr, "a < b"},  // `<` left over
      {S::Type, "X<'a 'b>"},
      // Invisible groups: looked through in a path.
      {S::Type, "$(a)::$(b<u8>)"},
      {S::Type, "X<$(Item) = u8>"},
      {S::Type, "X<$(u8)>"},
      {S::Type, "X<$(&'a u8), $($(T))>"},
      {S::Type, "X<$(u8 u16)>"},
  };
  for (const auto& tc : cases) expect_same<syn::Path>(tc.text, old_path(tc.style), new_path(tc.style));
}

TEST(TreeTypes, QualifiedSelf) {
  auto old_qself = [](syn::Cursor& c) { return syn::parse_qself(c); };
  auto new_qself = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_qself(c, b); };
  for (const char* text : {"<T as Iterator>", "<T>", "<Vec<T> as a::IntoIterator<'a>>", "<<T as A>::B as C>",
                           "<T as $(Tr)>", "<T as $($(a::Tr))>", "<T as $(Tr) ::X>", "<T Trait>", "<T as>",
                           "<T as Trait", "<>", "<T as $(Tr X)>"}) {
    expect_same<syn::QSelf>(text, old_qself, new_qself);
  }
}

// An argument list alone, as a method call's turbofish uses it.
TEST(TreeTypes, AngleBracketedArgs) {
  auto old_args = [](syn::Cursor& c) { return syn::parse_angle_bracketed_args(c); };
  auto new_args = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_angle_bracketed_args(c, b); };
  for (const char* text : {"::<u8>", "<'a, T,>", "::<Vec<u8>>", "<>", "::<", ":: <u8>", "<u8>>", "u8>"})
    expect_same<syn::AngleBracketedArgs>(text, old_args, new_args);
}

// The type forms; those with bounds or expressions follow.
const char* const type_cases[] = {
    "u8",
    "Vec<Vec<Vec<u8>>>",
    "std::collections::HashMap<&'static str, Vec<(u8, [u16])>>",
    "<T as Iterator>::Item",
    "<T>::Name::Deeper",
    "<<T as A>::B as C<'a>>::D",
    "<T as $(Tr)>::A",
    "<T as $(a::Tr<u8>)>::A::B",
    "Vec::<u8>",
    "fn()",
    "fn(u8) -> !",
    "unsafe extern \"C\" fn(i32, ...)",
    "extern \"C\" fn(fmt: *const u8, args: ...) -> i32",
    "extern \"C\" fn(...,)",
    "extern fn()",
    "extern $(\"C\") fn()",
    "unsafe fn(_: u8, x: &mut [u8],) -> !",
    "fn(a::b: u8)",
    "fn(#[a] x: u8, #[b(c)] _: u16, #[d] ...)",  // attributes of the attribute family
    "fn(#[a])",
    "fn() -> fn() -> u8",
    "(T)",
    "((T))",
    "()",
    "(T,)",
    "(A, B, C,)",
    "[T]",
    "*const *mut T",
    "&&T",
    "&&&'a mut T",
    "& $('a) u8",
    "!",
    "_",
    "Option<_>",
    "m!(a b)",
    "a::m![T; 'a]",
    "std::m!{ x }",
    "Fn(A, B) -> C",
    "Self::Item",
    "$(u8)",
    "Vec<$(&'a u8)>",
    "$($(Vec<u8>))",
    "($(u8),)",
    // Errors.
    "",
    "&'a",
    "(&)",
    "1",
    "*u8",
    "(A B)",
    "[u8 u8]",
    "[]",
    "unsafe u8",
    "extern \"C\" u8",
    "fn",
    "fn(u8) u8",
    "fn(..., u8)",
    "fn(x: ...,,)",
    "<T as Trait>",
    "<T as Trait>:",
    "Vec<u8",
    "a::",
    "a::fn",
    "m!",
    "m!$(x)",
    "a<b>!(x)",  // arguments: no macro
    "<T>::m!(x)",
    "&dyn",
    "fn() -> u8 + Send",
    "$(u8 u16)",
    "&T + 'a",
};

// Forms that reach the bounds of the generics family.
const char* const bound_cases[] = {
    "Box<Trait + Send>",  // a bare trait object
    "Box<(Trait) + Send>",
    "(u8) + Send",
    "&'a dyn Fn(u8) -> u8 + Send",
    "&dyn A + B",
    "Box<dyn Trait + 'a>",
    "Result<(), Box<dyn std::error::Error + Send + Sync + 'static>>",
    "Box<dyn for<'a> Fn(&'a u8) -> &'a u8 + Send + 'static>",
    "dyn for<'a> Fn(&'a u8) + Send",
    "dyn ::a::B",
    "dyn",  // a name
    "dyn::X",
    "Vec<dyn>",
    "dyn + A",
    "for<'a> fn(&'a u8) -> &'a u8",
    "for<'a> unsafe extern \"C\" fn(&'a u8)",
    "for<'a> Fn(&'a u8)",
    "for<'a> Fn(&'a u8) + Send",
    "for<'a> a::Tr<'a> + 'a",
    "impl Iterator<Item = &'a str> + Clone + 'a",
    "impl Fn(u8) -> u8 + use<'a, T, Self>",
    "impl ?Sized + use<'a, T>",
    "impl ?Sized",
    "&impl A + B",
    "(T + 'a)",
    "(A +) + B",
    "A + B +",
    "(dyn A) + B",
    "((A)) + B",
    "(?Sized) + A",
    "(for<'a> Fn(&'a u8)) + Send",
    "(for<'a> A + B) + C",
    "(<T as A>::B) + C",
    "(a::B<C>::D) + E + 'a",
    "((A) + B) + C",
    "Box<$(A) + B>",
    "dyn $(A) + $(B)",
    "X<Item: Bound + 'a, Item<T>: Copy>",
    "Iterator<Item: Iterator<Item: Copy>>",
    "I<Item: Deref<Target = &'t V>>",
    // Errors.
    "for<'a> 'a",
    "for<T> fn()",
    "for<'a>",
    "impl",
    "impl 1",
    "dyn 1",
    "I<Item: >",
    "A + 1",
    "(A) + 1",
};

TEST(TreeTypes, Types) {
  for (const char* text : type_cases) expect_same<syn::Type>(text, old_type, new_type);
}

// Const arguments and array lengths reach the expression family.
const char* const expr_cases[] = {
    "[str; core::mem::size_of::<u64>()]",
    "X<{ N + 1 }, Item<'b> = 3, N = -1>",
    "fn([u8; 4]) -> [u8; N]",
    "[u8; 4]", "[[u8; 2]; N]", "[u8; 1 + 2]", "X<3, -1, {N}, true, \"s\">", "X<N = 3, Item = { 2 }>",
    "[u8; ]",  "[u8; 4 4]",    "X<N = >",
};

TEST(TreeTypes, TypesWithExpressions) {
  for (const char* text : expr_cases) expect_same<syn::Type>(text, old_type, new_type);
}

TEST(TreeTypes, TypesWithBounds) {
  for (const char* text : bound_cases) expect_same<syn::Type>(text, old_type, new_type);
}

// `+` joins bounds only where the grammar allows it: after `&`, `*` and
// `->` the caller finds it.
TEST(TreeTypes, NoPlus) {
  auto old_no_plus = [](syn::Cursor& c) { return syn::parse_type_no_plus(c); };
  auto new_no_plus = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_no_plus(c, b); };
  auto old_ret = [](syn::Cursor& c) { return syn::parse_return_type(c); };
  auto new_ret = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_return_type(c, b); };
  for (const char* text : {"A + B", "(A) + B", "Fn() -> u8 + Send", "u8", "m!(x) + A"})
    expect_same<syn::Type>(text, old_no_plus, new_no_plus);
  for (const char* text : {"", "-> u8", "-> A + B", "->", "- > u8"})
    expect_same<syn::ReturnType>(text, old_ret, new_ret);
}

// 256 levels are accepted; past them, and far past them, the one error.
TEST(TreeTypes, Nesting) {
  struct Form {
    const char* open;
    const char* inner;
    const char* close;
  };
  const Form forms[] = {
      {"&", "u8", ""},          {"Vec<", "u8", ">"},   {"(", "u8", ")"},
      {"[", "u8", "]"},         {"*const ", "u8", ""}, {"fn() -> ", "u8", ""},
      {"<", "u8", " as A>::B"}, {"Fn(", "u8", ")"},    {"$(", "u8", ")"},
  };
  for (const Form& f : forms) {
    for (int depth : {255, 256, 257, 100'000}) {
      // The test's reading of `$(` recurses: not that deep.
      if (f.open[0] == '$' && depth > 257) continue;
      std::string text;
      for (int i = 0; i < depth; ++i) text += f.open;
      text += f.inner;
      for (int i = 0; i < depth; ++i) text += f.close;
      const std::string outcome = test::tree_outcome(text, new_type);
      EXPECT_EQ(test::model_outcome<syn::Type>(text, old_type), outcome) << f.open << " x" << depth;
      EXPECT_EQ(outcome.rfind("error: nested too deeply", 0) == 0, depth > 256) << f.open << " x" << depth;
    }
  }
}

}  // namespace
}  // namespace kl

// The flat tree's parsers of patterns and statements: each text's dump, or
// its error at its columns, as recorded from the node model's parser, and
// on success the input's tokens printed back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

syn::Parsed tree_pat(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_pat(c, b); }
syn::Parsed tree_pat_no_top_alt(syn::Cursor& c, syn::TreeBuilder& b) {
  return syn::parse_pat_no_top_alt(c, b);
}
syn::Parsed tree_block(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_block(c, b); }

void expect_same_pats(std::initializer_list<test::OutcomeCase> cases) {
  test::expect_outcomes(cases, tree_pat);
}

void expect_same_blocks(std::initializer_list<test::OutcomeCase> cases) {
  test::expect_outcomes(cases, tree_block);
}

// A text too long to record in full: the start of its dump, and its tokens
// printed back; or its whole error.
template <class F>
void expect_deep(const std::string& text, std::string_view expected, F&& parse) {
  const std::string outcome = test::tree_outcome(text, parse);
  if (expected.rfind("error: ", 0) == 0) {
    EXPECT_EQ(outcome, expected);
    return;
  }
  EXPECT_EQ(outcome.substr(0, expected.size()), expected);
  EXPECT_EQ(test::printed_difference(text, parse), std::nullopt);
}

std::string too_deep_at(std::size_t column) {
  const std::string col = "col " + std::to_string(column);
  return "error: nested too deeply: more than 256 levels @ " + col + ".." + col;
}

TEST(TreePat, Forms) {
  expect_same_pats({
      {"_", "(Pat (PatWild _))"},
      {"x", "(Pat (PatIdent x))"},
      {"r#type", "(Pat (PatIdent r#type))"},
      {"ref mut x", "(Pat (PatIdent ref mut x))"},
      {"mut x @ _", "(Pat (PatIdent mut x @ (Pat (PatWild _))))"},
      {"ref x @ (a, [b, ..])",
       "(Pat (PatIdent ref x @ (Pat (PatTuple ((Pat (PatIdent a)) , (Pat (PatSlice [ (Pat "
       "(PatIdent b)) , (Pat (PatRest ..)) ])) )))))"},
      {"-1", "(Pat (PatLit - 1))"},
      {"true", "(Pat (PatLit true))"},
      {"false", "(Pat (PatLit false))"},
      {"'c'", "(Pat (PatLit 'c'))"},
      {"b\"x\"", "(Pat (PatLit b\"x\"))"},
      {"'a'..='z'", "(Pat (PatRange (Pat (PatLit 'a')) ..= (Pat (PatLit 'z'))))"},
      {"0..", "(Pat (PatRange (Pat (PatLit 0)) ..))"},
      {"..=5", "(Pat (PatRange ..= (Pat (PatLit 5))))"},
      {"..5", "(Pat (PatRange .. (Pat (PatLit 5))))"},
      {"1...2", "(Pat (PatRange (Pat (PatLit 1)) ... (Pat (PatLit 2))))"},
      {"-5..-1", "(Pat (PatRange (Pat (PatLit - 5)) .. (Pat (PatLit - 1))))"},
      {"..", "(Pat (PatRest ..))"},
      {"()", "(Pat (PatTuple ()))"},
      {"(a, b)", "(Pat (PatTuple ((Pat (PatIdent a)) , (Pat (PatIdent b)) )))"},
      {"(a,)", "(Pat (PatTuple ((Pat (PatIdent a)) , )))"},
      {"(..)", "(Pat (PatTuple ((Pat (PatRest ..)) )))"},
      {"(p)", "(Pat (PatParen ((Pat (PatIdent p)) )))"},
      {"((p))", "(Pat (PatParen ((Pat (PatParen ((Pat (PatIdent p)) ))) )))"},
      {"(.., a)", "(Pat (PatTuple ((Pat (PatRest ..)) , (Pat (PatIdent a)) )))"},
      {"[]", "(Pat (PatSlice [ ]))"},
      {"[a, .., b]", "(Pat (PatSlice [ (Pat (PatIdent a)) , (Pat (PatRest ..)) , (Pat (PatIdent b)) ]))"},
      {"[first, rest @ ..]",
       "(Pat (PatSlice [ (Pat (PatIdent first)) , (Pat (PatIdent rest @ (Pat (PatRest ..)))) ]))"},
      {"[a, b,]", "(Pat (PatSlice [ (Pat (PatIdent a)) , (Pat (PatIdent b)) , ]))"},
      {"&p", "(Pat (PatReference & (Pat (PatIdent p))))"},
      {"&mut p", "(Pat (PatReference & mut (Pat (PatIdent p))))"},
      {"&&p", "(Pat (PatReference & (Pat (PatReference & (Pat (PatIdent p))))))"},
      {"&&mut p", "(Pat (PatReference & (Pat (PatReference & mut (Pat (PatIdent p))))))"},
      {"& &p", "(Pat (PatReference & (Pat (PatReference & (Pat (PatIdent p))))))"},
      {"&(a, b)", "(Pat (PatReference & (Pat (PatTuple ((Pat (PatIdent a)) , (Pat (PatIdent b)) )))))"},
      {"a | b", "(Pat (PatOr (Pat (PatIdent a)) | (Pat (PatIdent b))))"},
      {"| a", "(Pat (PatOr | (Pat (PatIdent a))))"},
      {"| a | b | c", "(Pat (PatOr | (Pat (PatIdent a)) | (Pat (PatIdent b)) | (Pat (PatIdent c))))"},
      {"(a | b, c)",
       "(Pat (PatTuple ((Pat (PatOr (Pat (PatIdent a)) | (Pat (PatIdent b)))) , (Pat (PatIdent "
       "c)) )))"},
      {"[1 | 2, ..]",
       "(Pat (PatSlice [ (Pat (PatOr (Pat (PatLit 1)) | (Pat (PatLit 2)))) , (Pat (PatRest ..)) "
       "]))"},
      {"x @ 1..=5", "(Pat (PatIdent x @ (Pat (PatRange (Pat (PatLit 1)) ..= (Pat (PatLit 5))))))"},
      {"x @ (1 | 2)",
       "(Pat (PatIdent x @ (Pat (PatParen ((Pat (PatOr (Pat (PatLit 1)) | (Pat (PatLit 2)))) )))))"},
  });
}

// Paths, qualified selves and attributes come from their own parsers.
TEST(TreePat, PathForms) {
  expect_same_pats({
      {"None", "(Pat (PatIdent None))"},
      {"a::B", "(Pat (PatPath (Path (PathSegment a) :: (PathSegment B))))"},
      {"::a::B", "(Pat (PatPath (Path :: (PathSegment a) :: (PathSegment B))))"},
      {"Self", "(Pat (PatPath (Path (PathSegment Self))))"},
      {"self::A", "(Pat (PatPath (Path (PathSegment self) :: (PathSegment A))))"},
      {"crate::A::B", "(Pat (PatPath (Path (PathSegment crate) :: (PathSegment A) :: (PathSegment B))))"},
      {"x::<u8>",
       "(Pat (PatPath (Path (PathSegment x (AngleBracketedArgs :: < (GenericArgument (Type "
       "(TypePath (Path (PathSegment u8))))) >)))))"},
      {"<T as Tr>::C",
       "(Pat (PatPath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr)) >) (Path :: (PathSegment C))))"},
      {"<T>::C",
       "(Pat (PatPath (QSelf < (Type (TypePath (Path (PathSegment T)))) >) (Path :: (PathSegment "
       "C))))"},
      {"<Vec<T> as Tr<'a>>::C",
       "(Pat (PatPath (QSelf < (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < "
       "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >))))) as (Path (PathSegment "
       "Tr (AngleBracketedArgs < (GenericArgument 'a) >))) >) (Path :: (PathSegment C))))"},
      {"S(a, ..)",
       "(Pat (PatTupleStruct (Path (PathSegment S)) ((Pat (PatIdent a)) , (Pat (PatRest ..)) )))"},
      {"S()", "(Pat (PatTupleStruct (Path (PathSegment S)) ()))"},
      {"Some(_)", "(Pat (PatTupleStruct (Path (PathSegment Some)) ((Pat (PatWild _)) )))"},
      {"a::S(x, y,)",
       "(Pat (PatTupleStruct (Path (PathSegment a) :: (PathSegment S)) ((Pat (PatIdent x)) , (Pat "
       "(PatIdent y)) , )))"},
      {"Some(A | B)",
       "(Pat (PatTupleStruct (Path (PathSegment Some)) ((Pat (PatOr (Pat (PatIdent A)) | (Pat "
       "(PatIdent B)))) )))"},
      {"<T as Tr>::V(x)",
       "(Pat (PatTupleStruct (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path "
       "(PathSegment Tr)) >) (Path :: (PathSegment V)) ((Pat (PatIdent x)) )))"},
      {"S {}", "(Pat (PatStruct (Path (PathSegment S)) { }))"},
      {"S { a, b: p, ref c, mut d, ref mut e, .. }",
       "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Pat (PatIdent a))) , (FieldPat "
       "(Member b) : (Pat (PatIdent p))) , (FieldPat (Pat (PatIdent ref c))) , (FieldPat (Pat "
       "(PatIdent mut d))) , (FieldPat (Pat (PatIdent ref mut e))) , .. }))"},
      {"S { 0: a, 1: _ }",
       "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Member 0) : (Pat (PatIdent a))) , "
       "(FieldPat (Member 1) : (Pat (PatWild _))) }))"},
      {"S { a, }", "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Pat (PatIdent a))) , }))"},
      {"S { .. }", "(Pat (PatStruct (Path (PathSegment S)) { .. }))"},
      {"S { #[cfg(x)] a, #[a] b: c, #[x] .. }",
       "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Attribute # [ (Path (PathSegment "
       "cfg)) (x) ]) (Pat (PatIdent a))) , (FieldPat (Attribute # [ (Path (PathSegment a)) ]) "
       "(Member b) : (Pat (PatIdent c))) , (Attribute # [ (Path (PathSegment x)) ]) .. }))"},
      {"<T as Tr>::S { a }",
       "(Pat (PatStruct (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr)) >) (Path :: (PathSegment S)) { (FieldPat (Pat (PatIdent a))) }))"},
      {"A::B..=C::D",
       "(Pat (PatRange (Pat (PatPath (Path (PathSegment A) :: (PathSegment B)))) ..= (Pat "
       "(PatPath (Path (PathSegment C) :: (PathSegment D))))))"},
      {"A..", "(Pat (PatRange (Pat (PatPath (Path (PathSegment A)))) ..))"},
      {"..=A", "(Pat (PatRange ..= (Pat (PatPath (Path (PathSegment A))))))"},
      {"<T as Tr>::A..=<T as Tr>::B",
       "(Pat (PatRange (Pat (PatPath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path "
       "(PathSegment Tr)) >) (Path :: (PathSegment A)))) ..= (Pat (PatPath (QSelf < (Type "
       "(TypePath (Path (PathSegment T)))) as (Path (PathSegment Tr)) >) (Path :: (PathSegment "
       "B))))))"},
      {"..=<T>::B",
       "(Pat (PatRange ..= (Pat (PatPath (QSelf < (Type (TypePath (Path (PathSegment T)))) >) "
       "(Path :: (PathSegment B))))))"},
      {"E::A | E::B(_) | E::C { .. }",
       "(Pat (PatOr (Pat (PatPath (Path (PathSegment E) :: (PathSegment A)))) | (Pat "
       "(PatTupleStruct (Path (PathSegment E) :: (PathSegment B)) ((Pat (PatWild _)) ))) | (Pat "
       "(PatStruct (Path (PathSegment E) :: (PathSegment C)) { .. }))))"},
      {"&E::A", "(Pat (PatReference & (Pat (PatPath (Path (PathSegment E) :: (PathSegment A))))))"},
      {"x::y @ 1", "error: unexpected token @ col 5..col 5"},
  });
}

// An alternative without `|` at the top: a closure's parameter.
TEST(TreePat, NoTopAlternatives) {
  test::expect_outcomes(
      {{"a | b", "error: unexpected token @ col 2..col 2"},
       {"(a | b)", "(Pat (PatParen ((Pat (PatOr (Pat (PatIdent a)) | (Pat (PatIdent b)))) )))"},
       {"x", "(Pat (PatIdent x))"}},
      tree_pat_no_top_alt);
}

TEST(TreePat, Errors) {
  expect_same_pats({
      {"&", "error: unexpected end of input, expected pattern @ call-site..call-site"},
      {"(a b)", "error: expected `,` @ col 3..col 3"},
      {"(a,,)", "error: expected pattern @ col 3..col 3"},
      {"[a; 2]", "error: expected `,` @ col 2..col 2"},
      {"-x", "error: expected literal @ col 1..col 1"},
      {"- true", "error: expected literal @ col 2..col 2"},
      {"a |", "error: unexpected end of input, expected pattern @ call-site..call-site"},
      {"| | a", "error: expected pattern @ col 2..col 2"},
      {"x @", "error: unexpected end of input, expected pattern @ call-site..call-site"},
      {"ref 1", "error: expected identifier @ col 4..col 4"},
      {"0..=", "error: unexpected end of input, expected one of: literal, `-`, path @ call-site..call-site"},
      {"1 2", "error: unexpected token @ col 2..col 2"},
      {"=", "error: expected pattern @ col 0..col 0"},
      {"S(a b)", "error: expected `,` @ col 4..col 4"},
      {"S { a b }", "error: expected `,` @ col 6..col 6"},
      {"S { .., a }", "error: unexpected token @ col 6..col 6"},
      {"S { 1 }", "error: expected identifier or `..` @ col 4..col 4"},
      {"S { #[a] }", "error: unexpected end of input, expected identifier @ col 9..col 9"},
      {"S { a: }", "error: unexpected end of input, expected pattern @ col 7..col 7"},
      {"S { r#ref }", "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Pat (PatIdent r#ref))) }))"},
      {"<T as Tr>", "error: unexpected end of input, expected `::` @ call-site..call-site"},
      {"<T as Tr>(x)", "error: expected `::` @ col 9..col 9"},
      {"<T as Tr> x", "error: expected `::` @ col 10..col 10"},
      {"a::", "error: unexpected end of input, expected identifier @ call-site..call-site"},
      {"a::<>", "(Pat (PatPath (Path (PathSegment a (AngleBracketedArgs :: < >)))))"},
      {"A..=<T as Tr>", "error: unexpected end of input, expected `::` @ call-site..call-site"},
      {"..=x y", "error: unexpected token @ col 5..col 5"},
  });
}

// `$(...)`: invisible groups around a pattern are kept on it; one holding
// more is looked through.
TEST(TreePat, InvisibleGroups) {
  expect_same_pats({
      {"$(x)", "(Pat <none> (PatIdent x) </none>)"},
      {"$($(x))", "(Pat <none> <none> (PatIdent x) </none> </none>)"},
      {"($(x), $(_))",
       "(Pat (PatTuple ((Pat <none> (PatIdent x) </none>) , (Pat <none> (PatWild _) </none>) )))"},
      {"$(a | b)", "(Pat <none> (PatOr (Pat (PatIdent a)) | (Pat (PatIdent b))) </none>)"},
      {"$(a) | $(b)", "(Pat (PatOr (Pat <none> (PatIdent a) </none>) | (Pat <none> (PatIdent b) </none>)))"},
      {"| $(a)", "(Pat (PatOr | (Pat <none> (PatIdent a) </none>)))"},
      {"$(&x)", "(Pat <none> (PatReference & (Pat (PatIdent x))) </none>)"},
      {"$(1)..=2", "(Pat (PatRange (Pat (PatLit 1)) ..= (Pat (PatLit 2))))"},
      {"$(1..=2)", "(Pat <none> (PatRange (Pat (PatLit 1)) ..= (Pat (PatLit 2))) </none>)"},
      {"[$(..)]", "(Pat (PatSlice [ (Pat <none> (PatRest ..) </none>) ]))"},
      {"$(ref x @ $(1))", "(Pat <none> (PatIdent ref x @ (Pat <none> (PatLit 1) </none>)) </none>)"},
      {"($(a, b))", "(Pat (PatTuple ((Pat (PatIdent a)) , (Pat (PatIdent b)) )))"},
      {"$(| a | b)", "(Pat <none> (PatOr | (Pat (PatIdent a)) | (Pat (PatIdent b))) </none>)"},
      {"$($(| a) | b)", "(Pat <none> (PatOr | (Pat (PatIdent a)) | (Pat (PatIdent b))) </none>)"},
      {"$(&&x)", "(Pat <none> (PatReference & (Pat (PatReference & (Pat (PatIdent x))))) </none>)"},
      {"1..=$(2)", "(Pat (PatRange (Pat (PatLit 1)) ..= (Pat (PatLit 2))))"},
      {"$(A::B)..", "(Pat (PatRange (Pat (PatPath (Path (PathSegment A) :: (PathSegment B)))) ..))"},
      {"S { a: $(x), $(b) }",
       "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Member a) : (Pat <none> (PatIdent x) "
       "</none>)) , (FieldPat (Pat (PatIdent b))) }))"},
      {"$(S)(x)", "(Pat (PatTupleStruct (Path (PathSegment S)) ((Pat (PatIdent x)) )))"},
      {"$()", "error: unexpected end of input, expected pattern @ call-site..call-site"},
      {"$(| a |)", "error: unexpected end of input, expected pattern @ call-site..call-site"},
  });
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Each pattern a level: as deep as the limit, and one error past it.
TEST(TreePat, Nesting) {
  struct Case {
    std::size_t n;
    std::string_view expected;
  };
  const std::string deep_paren = too_deep_at(256);
  for (const Case& tc : {Case{255, "(Pat (PatParen ((Pat (PatParen"}, Case{256, deep_paren},
                         Case{257, deep_paren}, Case{100'000, deep_paren}}) {
    SCOPED_TRACE(tc.n);
    expect_deep(repeat("(", tc.n) + "x" + repeat(")", tc.n), tc.expected, tree_pat);
  }
  for (const Case& tc : {Case{255, "(Pat (PatSlice [ (Pat (PatSlice ["}, Case{256, deep_paren},
                         Case{257, deep_paren}, Case{100'000, deep_paren}}) {
    SCOPED_TRACE(tc.n);
    expect_deep(repeat("[", tc.n) + "x" + repeat("]", tc.n), tc.expected, tree_pat);
  }
  // `&&` is one token: a level for two references.
  const std::string deep_ref = too_deep_at(512);
  for (const Case& tc : {Case{255, "(Pat (PatReference & (Pat (PatReference &"},
                         Case{256, "(Pat (PatReference & (Pat (PatReference &"},
                         Case{257, "(Pat (PatReference & (Pat (PatReference &"}, Case{100'000, deep_ref}}) {
    SCOPED_TRACE(tc.n);
    expect_deep(repeat("&", tc.n) + "x", tc.expected, tree_pat);
  }
  // The test's lexer makes invisible groups recursively: 1000 is past the
  // limit all the same.
  const std::string deep_255 = too_deep_at(510), deep_256 = too_deep_at(512), deep_1000 = too_deep_at(2000);
  for (const Case& tc : {Case{255, deep_255}, Case{256, deep_256}, Case{1000, deep_1000}}) {
    SCOPED_TRACE(tc.n);
    expect_deep(repeat("$(", tc.n) + "x" + repeat(")", tc.n), tc.expected, tree_pat);
  }
}

TEST(TreeStmt, Statements) {
  expect_same_blocks({
      {"{}", "(Block { })"},
      {"{ ; }", "(Block { (Stmt (StmtEmpty ;)) })"},
      {"{ ;; }", "(Block { (Stmt (StmtEmpty ;)) (Stmt (StmtEmpty ;)) })"},
      {"{ let x; }", "(Block { (Stmt (Local let (Pat (PatIdent x)) ;)) })"},
      {"{ let (a, b); let [x, ..]; let _; }",
       "(Block { (Stmt (Local let (Pat (PatTuple ((Pat (PatIdent a)) , (Pat (PatIdent b)) ))) ;)) "
       "(Stmt (Local let (Pat (PatSlice [ (Pat (PatIdent x)) , (Pat (PatRest ..)) ])) ;)) (Stmt "
       "(Local let (Pat (PatWild _)) ;)) })"},
      {"{ let mut x; ; }", "(Block { (Stmt (Local let (Pat (PatIdent mut x)) ;)) (Stmt (StmtEmpty ;)) })"},
      {"{ let x: u8; }",
       "(Block { (Stmt (Local let (Pat (PatIdent x)) : (Type (TypePath (Path (PathSegment u8)))) "
       ";)) })"},
      {"{ let S { a, .. }: S; let A::B(x); }",
       "(Block { (Stmt (Local let (Pat (PatStruct (Path (PathSegment S)) { (FieldPat (Pat "
       "(PatIdent a))) , .. })) : (Type (TypePath (Path (PathSegment S)))) ;)) (Stmt (Local let "
       "(Pat (PatTupleStruct (Path (PathSegment A) :: (PathSegment B)) ((Pat (PatIdent x)) ))) "
       ";)) })"},
      {"{ #![allow(x)] #![doc] ; }",
       "(Block { (Attribute # ! [ (Path (PathSegment allow)) (x) ]) (Attribute # ! [ (Path "
       "(PathSegment doc)) ]) (Stmt (StmtEmpty ;)) })"},
      {"{ #[cfg(x)] let a; #[a] #[b] let b; }",
       "(Block { (Stmt (Local (Attribute # [ (Path (PathSegment cfg)) (x) ]) let (Pat (PatIdent "
       "a)) ;)) (Stmt (Local (Attribute # [ (Path (PathSegment a)) ]) (Attribute # [ (Path "
       "(PathSegment b)) ]) let (Pat (PatIdent b)) ;)) })"},
      {"{ #[cfg(x)] fn f() {} #[a] struct S; }",
       "(Block { (Stmt (StmtItem (Attribute # [ (Path (PathSegment cfg)) (x) ]) fn f () {})) "
       "(Stmt (StmtItem (Attribute # [ (Path (PathSegment a)) ]) struct S ;)) })"},
      {"{ println!(\"x\"); m! {} m![a, b]; ::a::m!(); }",
       "(Block { (Stmt (StmtMacro (Macro (Path (PathSegment println)) ! (\"x\")) ;)) (Stmt "
       "(StmtMacro (Macro (Path (PathSegment m)) ! {}))) (Stmt (StmtMacro (Macro (Path "
       "(PathSegment m)) ! [a , b]) ;)) (Stmt (StmtMacro (Macro (Path :: (PathSegment a) :: "
       "(PathSegment m)) ! ()) ;)) })"},
      {"{ #[a] m!(); #[a] #[b] m! {} }",
       "(Block { (Stmt (StmtMacro (Attribute # [ (Path (PathSegment a)) ]) (Macro (Path "
       "(PathSegment m)) ! ()) ;)) (Stmt (StmtMacro (Attribute # [ (Path (PathSegment a)) ]) "
       "(Attribute # [ (Path (PathSegment b)) ]) (Macro (Path (PathSegment m)) ! {}))) })"},
  });
}

// Items inside blocks are kept as their tokens, up to their `;` or their
// body.
TEST(TreeStmt, Items) {
  expect_same_blocks({
      {"{ fn f() -> u8 { 1 } }", "(Block { (Stmt (StmtItem fn f () -> u8 {1})) })"},
      {"{ struct S(u8); use a::{b, c}; }",
       "(Block { (Stmt (StmtItem struct S (u8) ;)) (Stmt (StmtItem use a :: {b , c} ;)) })"},
      {"{ pub(crate) unsafe extern \"C\" fn f(); }",
       "(Block { (Stmt (StmtItem pub (crate) unsafe extern \"C\" fn f () ;)) })"},
      {"{ macro_rules! m { () => {} } }", "(Block { (Stmt (StmtItem macro_rules ! m {() => {}})) })"},
      {"{ union U { a: u8 } }", "(Block { (Stmt (StmtItem union U {a : u8})) })"},
      {"{ const X: u8 = { 3 }; static mut Y: u8 = 0; }",
       "(Block { (Stmt (StmtItem const X : u8 = {3} ;)) (Stmt (StmtItem static mut Y : u8 = 0 ;)) "
       "})"},
      {"{ extern crate a; type T = u8; mod m {} trait T {} enum E {} }",
       "(Block { (Stmt (StmtItem extern crate a ;)) (Stmt (StmtItem type T = u8 ;)) (Stmt "
       "(StmtItem mod m {})) (Stmt (StmtItem trait T {})) (Stmt (StmtItem enum E {})) })"},
      {"{ use a::*; use a::b as c; }",
       "(Block { (Stmt (StmtItem use a ::*;)) (Stmt (StmtItem use a :: b as c ;)) })"},
      {"{ fn g(x: &[u8]) -> ! { loop {} } }",
       "(Block { (Stmt (StmtItem fn g (x : & [u8]) -> ! {loop {}})) })"},
      {"{ struct P<T>(T) where T: Fn() -> u8; }",
       "(Block { (Stmt (StmtItem struct P < T > (T) where T : Fn () -> u8 ;)) })"},
      {"{ unsafe impl Send for S {} async fn f() {} const fn f() {} }",
       "(Block { (Stmt (StmtItem unsafe impl Send for S {})) (Stmt (StmtItem async fn f () {})) "
       "(Stmt (StmtItem const fn f () {})) })"},
      {"{ impl<const N: usize> X<{ N }> for Y {} }",
       "(Block { (Stmt (StmtItem impl < const N : usize > X < {N} > for Y {})) })"},
      {"{ fn f() -> Box<dyn Fn(u8) -> u8> { g } }",
       "(Block { (Stmt (StmtItem fn f () -> Box < dyn Fn (u8) -> u8 > {g})) })"},
      {"{ impl<'a> X<'a> for &'a Y {} fn f<'a>(x: &'a u8) {} }",
       "(Block { (Stmt (StmtItem impl < 'a > X < 'a > for & 'a Y {})) (Stmt (StmtItem fn f < 'a > "
       "(x : & 'a u8) {})) })"},
      {"{ struct S<'a>(&'a u8); type T<'a> = &'a u8; }",
       "(Block { (Stmt (StmtItem struct S < 'a > (& 'a u8) ;)) (Stmt (StmtItem type T < 'a > = & "
       "'a u8 ;)) })"},
      {"{ fn f() { $(x) } x::y! {} }",
       "(Block { (Stmt (StmtItem fn f () {x})) (Stmt (StmtMacro (Macro (Path (PathSegment x) :: "
       "(PathSegment y)) ! {}))) })"},
  });
}

// The records of a block, then the punctuation it prints at its top level,
// each character with its spacing (`;A `, `-J `).
std::string block_puncts(std::string_view text) {
  const syn::Lexed lexed = test::lex_text(text);
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  if (!tree_block(c, b)) return "no block";
  const tok::TokenStream out = syn::printed(tree, 0);
  std::string spacing = std::to_string(tree.size()) + " records: ";
  for (const tok::TokenTree& t : get<tok::Group>(out[0]).inner())
    if (const auto* p = get_if<tok::Punct>(&t))
      spacing += std::string(1, p->ch) + (p->spacing == tok::Spacing::Joint ? "J " : "A ");
  return spacing;
}

// The `;` that ends an item prints Alone though the input held it Joint
// (to `;;`). Marked Joint, the dump would run it into the next statement's.
TEST(TreeStmt, ItemSemicolonPrintsAlone) {
  const std::string_view text = "{ use a;; }";
  EXPECT_EQ(test::tree_outcome(text, tree_block),
            "(Block { (Stmt (StmtItem use a ;)) (Stmt (StmtEmpty ;)) })");
  EXPECT_EQ(test::printed_difference(text, tree_block), std::nullopt);
  EXPECT_EQ(block_puncts(text), "5 records: ;A ;A ");
}

// An item's characters print Joint as the input held them, but before a
// lifetime (`&'a`) and past the item's end: the spacing the derive's
// output has always had there.
TEST(TreeStmt, ItemCharactersPrintAsWritten) {
  const std::string_view text = "{ static R: &'a u8 = &-1;; }";
  EXPECT_EQ(test::tree_outcome(text, tree_block),
            "(Block { (Stmt (StmtItem static R : & 'a u8 = &- 1 ;)) (Stmt (StmtEmpty ;)) })");
  // Block, Stmt, StmtItem, Stmt, StmtEmpty: none inside the item.
  EXPECT_EQ(block_puncts(text), "5 records: :A &A 'J =A &J -A ;A ;A ");
}

TEST(TreeStmt, Errors) {
  expect_same_blocks({
      {"", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"x", "error: expected curly braces @ col 0..col 0"},
      {"{ let }", "error: unexpected end of input, expected pattern @ col 6..col 6"},
      {"{ let x }", "error: unexpected end of input, expected one of: `:`, `=`, `;` @ col 8..col 8"},
      {"{ let ; }", "error: expected pattern @ col 6..col 6"},
      {"{ let x: }", "error: unexpected end of input, expected type @ col 9..col 9"},
      {"{ let x: u8 }", "error: unexpected end of input, expected `=` or `;` @ col 12..col 12"},
      {"{ #! }", "error: unexpected end of input, expected square brackets @ col 5..col 5"},
      {"{ #[a] #![b] let x; }", "error: expected square brackets @ col 8..col 8"},
      {"{ fn f() }", "error: unexpected end of input, expected `;` or curly braces @ col 9..col 9"},
      {"{ use a }", "error: unexpected end of input, expected `;` @ col 8..col 8"},
      {"{ struct S }", "error: unexpected end of input, expected `;` or curly braces @ col 11..col 11"},
  });
}

// Cases that reach the expression parser.
TEST(TreeStmt, WithExpressions) {
  expect_same_pats({{"m!(x)", "(Pat (PatMacro (Macro (Path (PathSegment m)) ! (x))))"},
                    {"a::m![x]", "(Pat (PatMacro (Macro (Path (PathSegment a) :: (PathSegment m)) ! [x])))"},
                    {"m! {}", "(Pat (PatMacro (Macro (Path (PathSegment m)) ! {})))"},
                    {"1..=m!()", "error: unexpected token @ col 5..col 5"}});
  expect_same_blocks({
      {"{ let x: u8 = 1; }",
       "(Block { (Stmt (Local let (Pat (PatIdent x)) : (Type (TypePath (Path (PathSegment u8)))) "
       "= (Expr (ExprLit 1)) ;)) })"},
      {"{ let Some(x) = y else { return; }; x }",
       "(Block { (Stmt (Local let (Pat (PatTupleStruct (Path (PathSegment Some)) ((Pat (PatIdent "
       "x)) ))) = (Expr (ExprPath (Path (PathSegment y)))) else (Block { (Stmt (StmtExpr (Expr "
       "(ExprReturn return)) ;)) }) ;)) (Stmt (StmtExpr (Expr (ExprPath (Path (PathSegment "
       "x)))))) })"},
      {"{ let (a, b) = (1, 2); }",
       "(Block { (Stmt (Local let (Pat (PatTuple ((Pat (PatIdent a)) , (Pat (PatIdent b)) ))) = "
       "(Expr (ExprTuple ((Expr (ExprLit 1)) , (Expr (ExprLit 2)) ))) ;)) })"},
      {"{ ; f(); g() }",
       "(Block { (Stmt (StmtEmpty ;)) (Stmt (StmtExpr (Expr (ExprCall (Expr (ExprPath (Path "
       "(PathSegment f)))) ())) ;)) (Stmt (StmtExpr (Expr (ExprCall (Expr (ExprPath (Path "
       "(PathSegment g)))) ())))) })"},
      {"{ println!(\"x\"); m! { } m!(1) }",
       "(Block { (Stmt (StmtMacro (Macro (Path (PathSegment println)) ! (\"x\")) ;)) (Stmt "
       "(StmtMacro (Macro (Path (PathSegment m)) ! {}))) (Stmt (StmtExpr (Expr (ExprMacro (Macro "
       "(Path (PathSegment m)) ! (1)))))) })"},
      {"{ m!(1).foo() }",
       "(Block { (Stmt (StmtExpr (Expr (ExprMethodCall (Expr (ExprMacro (Macro (Path (PathSegment "
       "m)) ! (1)))) . foo ())))) })"},
      {"{ m! {}.foo() }", "error: expected expression @ col 7..col 7"},
      {"{ m![1] + 1 }",
       "(Block { (Stmt (StmtExpr (Expr (ExprBinary (Expr (ExprMacro (Macro (Path (PathSegment m)) "
       "! [1]))) + (Expr (ExprLit 1)))))) })"},
      {"{ if a {} - 1 }",
       "(Block { (Stmt (StmtExpr (Expr (ExprIf if (Expr (ExprPath (Path (PathSegment a)))) (Block "
       "{ }))))) (Stmt (StmtExpr (Expr (ExprUnary - (Expr (ExprLit 1)))))) })"},
      {"{ match x {}.foo() }",
       "(Block { (Stmt (StmtExpr (Expr (ExprMethodCall (Expr (ExprMatch match (Expr (ExprPath "
       "(Path (PathSegment x)))) { })) . foo ())))) })"},
      {"{ loop {}? }", "(Block { (Stmt (StmtExpr (Expr (ExprTry (Expr (ExprLoop loop (Block { }))) ?)))) })"},
      {"{ x = 1; }",
       "(Block { (Stmt (StmtExpr (Expr (ExprAssign (Expr (ExprPath (Path (PathSegment x)))) = "
       "(Expr (ExprLit 1)))) ;)) })"},
      {"{ #[cfg(x)] let a = 1; #[attr] a + 1 }",
       "(Block { (Stmt (Local (Attribute # [ (Path (PathSegment cfg)) (x) ]) let (Pat (PatIdent "
       "a)) = (Expr (ExprLit 1)) ;)) (Stmt (StmtExpr (Expr (Attribute # [ (Path (PathSegment "
       "attr)) ]) (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprLit 1)))))) })"},
      {"{ #[a] #[b] x; #[c] { 1 } }",
       "(Block { (Stmt (StmtExpr (Expr (Attribute # [ (Path (PathSegment a)) ]) (Attribute # [ "
       "(Path (PathSegment b)) ]) (ExprPath (Path (PathSegment x)))) ;)) (Stmt (StmtExpr (Expr "
       "(Attribute # [ (Path (PathSegment c)) ]) (ExprBlock (Block { (Stmt (StmtExpr (Expr "
       "(ExprLit 1)))) }))))) })"},
      {"{ #![allow(x)] 1 }",
       "(Block { (Attribute # ! [ (Path (PathSegment allow)) (x) ]) (Stmt (StmtExpr (Expr "
       "(ExprLit 1)))) })"},
      {"{ #![doc = \"d\"] }",
       "(Block { (Attribute # ! [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit "
       "\"d\"))) ]) })"},
      {"{ fn f() -> u8 { 1 } f() }",
       "(Block { (Stmt (StmtItem fn f () -> u8 {1})) (Stmt (StmtExpr (Expr (ExprCall (Expr "
       "(ExprPath (Path (PathSegment f)))) ())))) })"},
      {"{ const X: u8 = { 3 }; X }",
       "(Block { (Stmt (StmtItem const X : u8 = {3} ;)) (Stmt (StmtExpr (Expr (ExprPath (Path "
       "(PathSegment X)))))) })"},
      {"{ union U { a: u8 } union(1) }",
       "(Block { (Stmt (StmtItem union U {a : u8})) (Stmt (StmtExpr (Expr (ExprCall (Expr "
       "(ExprPath (Path (PathSegment union)))) ((Expr (ExprLit 1)) ))))) })"},
      {"{ a::<u8>!(); }",
       "(Block { (Stmt (StmtExpr (Expr (ExprMacro (Macro (Path (PathSegment a (AngleBracketedArgs "
       ":: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >))) ! ()))) ;)) })"},
      {"{ { 1 } { 2 } }",
       "(Block { (Stmt (StmtExpr (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) "
       "}))))) (Stmt (StmtExpr (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 2)))) "
       "}))))) })"},
      {"{ $(1 + 1); $(#[a] x) }",
       "(Block { (Stmt (StmtExpr (Expr (ExprGroup <none> (Expr (ExprBinary (Expr (ExprLit 1)) + "
       "(Expr (ExprLit 1)))) </none>)) ;)) (Stmt <none> (StmtExpr (Expr (Attribute # [ (Path "
       "(PathSegment a)) ]) (ExprPath (Path (PathSegment x))))) </none>) })"},
      {"{ #[a] $(x + 1) }",
       "(Block { (Stmt (StmtExpr (Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprGroup <none> "
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment x)))) + (Expr (ExprLit 1)))) "
       "</none>)))) })"},
      {"{ let x = $(1); }",
       "(Block { (Stmt (Local let (Pat (PatIdent x)) = (Expr (ExprGroup <none> (Expr (ExprLit 1)) "
       "</none>)) ;)) })"},
      // Errors.
      {"{ let x = }", "error: unexpected end of input, expected expression @ col 10..col 10"},
      {"{ let x = 1 }", "error: unexpected end of input, expected `;` @ col 12..col 12"},
      {"{ let x = 1 else }", "error: unexpected end of input, expected curly braces @ col 17..col 17"},
      {"{ let x = 1 else { } }", "error: unexpected end of input, expected `;` @ col 21..col 21"},
      {"{ a b }", "error: expected `;` @ col 4..col 4"},
      {"{ #![a] #[b] }", "error: unexpected end of input, expected expression @ col 13..col 13"},
      {"{ #[a] ; }", "error: expected expression @ col 7..col 7"},
      {"{ m!(1) 2 }", "error: expected `;` @ col 8..col 8"},
      {"{ m!(); ! }", "error: unexpected end of input, expected expression @ col 10..col 10"},
  });
  struct Case {
    std::size_t n;
    std::string_view blocks, lets;
  };
  const std::string deep_block = too_deep_at(256), deep_let = too_deep_at(2556);
  const char* const block = "(Block { (Stmt (StmtExpr (Expr (ExprBlock (Block {";
  const char* const let =
      "(Block { (Stmt (Local let (Pat (PatIdent x)) = (Expr (ExprBlock (Block { (Stmt (Local let";
  for (const Case& tc : {Case{254, block, let}, Case{255, block, deep_let}, Case{256, block, deep_let},
                         Case{100'000, deep_block, deep_let}}) {
    SCOPED_TRACE(tc.n);
    expect_deep(repeat("{", tc.n) + repeat("}", tc.n), tc.blocks, tree_block);
    expect_deep("{ let x = " + repeat("{ let y = ", tc.n) + "1" + repeat("; y }", tc.n) + "; }", tc.lets,
                tree_block);
  }
}

TEST(TreeStmt, InvisibleGroups) {
  expect_same_blocks({
      {"$({})", "(Block <none> { } </none>)"},
      {"$($({ ; }))", "(Block <none> <none> { (Stmt (StmtEmpty ;)) } </none> </none>)"},
      {"{ $(;) }", "(Block { (Stmt <none> (StmtEmpty ;) </none>) })"},
      {"{ $(let x;) }", "(Block { (Stmt <none> (Local let (Pat (PatIdent x)) ;) </none>) })"},
      {"{ let $(x); }", "(Block { (Stmt (Local let (Pat <none> (PatIdent x) </none>) ;)) })"},
      {"{ $(let x); }", "(Block { (Stmt (Local let (Pat (PatIdent x)) ;)) })"},
      {"{ $(fn f() {}) }", "(Block { (Stmt <none> (StmtItem fn f () {}) </none>) })"},
      {"{ fn f() $({}) }", "(Block { (Stmt (StmtItem fn f () {})) })"},
      {"{ $(use a;) $(;) }",
       "(Block { (Stmt <none> (StmtItem use a ;) </none>) (Stmt <none> (StmtEmpty ;) </none>) })"},
      {"{ $(#[a] let x;) #[b] $(let y;) }",
       "(Block { (Stmt <none> (Local (Attribute # [ (Path (PathSegment a)) ]) let (Pat (PatIdent "
       "x)) ;) </none>) (Stmt (Local (Attribute # [ (Path (PathSegment b)) ]) let (Pat (PatIdent "
       "y)) ;)) })"},
      {"{ $(m!();) $(m!()); $(m! {}) }",
       "(Block { (Stmt <none> (StmtMacro (Macro (Path (PathSegment m)) ! ()) ;) </none>) (Stmt "
       "(StmtMacro (Macro (Path (PathSegment m)) ! ()) ;)) (Stmt <none> (StmtMacro (Macro (Path "
       "(PathSegment m)) ! {})) </none>) })"},
      {"{ $(#![a]) }", "(Block { (Attribute # ! [ (Path (PathSegment a)) ]) })"},
  });
}

TEST(TreeStmt, Nesting) {
  struct Case {
    std::size_t n;
    std::string_view expected;
  };
  const std::string deep_pat = too_deep_at(261);
  for (const Case& tc : {Case{254, "(Block { (Stmt (Local let (Pat (PatParen ((Pat (PatParen"},
                         Case{255, deep_pat}, Case{256, deep_pat}, Case{100'000, deep_pat}}) {
    SCOPED_TRACE(tc.n);
    expect_deep("{ let " + repeat("(", tc.n) + "x" + repeat(")", tc.n) + "; }", tc.expected, tree_block);
  }
  const std::string deep_groups = too_deep_at(2000);
  for (const Case& tc :
       {Case{254, "(Block <none> <none>"}, Case{255, "(Block <none> <none>"}, Case{1000, deep_groups}}) {
    SCOPED_TRACE(tc.n);
    expect_deep(repeat("$(", tc.n) + "{}" + repeat(")", tc.n), tc.expected, tree_block);
  }
}

}  // namespace
}  // namespace kl

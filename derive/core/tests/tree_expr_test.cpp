// The flat tree's expression parser: each text's dump, or its error at its
// columns, as recorded from the node model's parser, and on success the
// input's tokens printed back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

syn::Parsed new_expr(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_expr(c, b); }

// Each text's recorded outcome and, where it parses, its tokens printed
// back.
void expect_same_exprs(std::initializer_list<test::OutcomeCase> cases) {
  test::expect_outcomes(cases, new_expr);
}

TEST(TreeExpr, OperatorsAndPrecedence) {
  expect_same_exprs({
      {"1 + 2 * 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprBinary (Expr (ExprLit 2)) * (Expr "
       "(ExprLit 3))))))"},
      {"1 * 2 + 3",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprLit 1)) * (Expr (ExprLit 2)))) + (Expr "
       "(ExprLit 3))))"},
      // Operators of one precedence make one flat chain.
      {"1 - 2 - 3", "(Expr (ExprBinary (Expr (ExprLit 1)) - (Expr (ExprLit 2)) - (Expr (ExprLit 3))))"},
      {"1 / 2 % 3", "(Expr (ExprBinary (Expr (ExprLit 1)) / (Expr (ExprLit 2)) % (Expr (ExprLit 3))))"},
      {"1 + 2 - 3 * 4 / 5 + 6 * 7",
       "(Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprLit 2)) - (Expr (ExprBinary (Expr "
       "(ExprLit 3)) * (Expr (ExprLit 4)) / (Expr (ExprLit 5)))) + (Expr (ExprBinary (Expr "
       "(ExprLit 6)) * (Expr (ExprLit 7))))))"},
      {"1 * 2 + 3 || 4 && 5 && 6",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprBinary (Expr (ExprLit 1)) * (Expr (ExprLit "
       "2)))) + (Expr (ExprLit 3)))) || (Expr (ExprBinary (Expr (ExprLit 4)) && (Expr (ExprLit "
       "5)) && (Expr (ExprLit 6))))))"},
      {"(1 + 2) + 3",
       "(Expr (ExprBinary (Expr (ExprParen ((Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprLit "
       "2)))) ))) + (Expr (ExprLit 3))))"},
      {"_ = _ = 1",
       "(Expr (ExprAssign (Expr (ExprInfer _)) = (Expr (ExprAssign (Expr (ExprInfer _)) = (Expr "
       "(ExprLit 1))))))"},
      {"1 += 2 -= 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) += (Expr (ExprBinary (Expr (ExprLit 2)) -= (Expr "
       "(ExprLit 3))))))"},
      {"1 <<= 2 = 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) <<= (Expr (ExprAssign (Expr (ExprLit 2)) = (Expr "
       "(ExprLit 3))))))"},
      {"1<<=2>>=3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) <<= (Expr (ExprBinary (Expr (ExprLit 2)) >>= (Expr "
       "(ExprLit 3))))))"},
      {"1 << 2 + 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) << (Expr (ExprBinary (Expr (ExprLit 2)) + (Expr "
       "(ExprLit 3))))))"},
      {"1 & 2 | 3 ^ 4",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprLit 1)) & (Expr (ExprLit 2)))) | (Expr "
       "(ExprBinary (Expr (ExprLit 3)) ^ (Expr (ExprLit 4))))))"},
      {"1 || 2 && 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) || (Expr (ExprBinary (Expr (ExprLit 2)) && (Expr "
       "(ExprLit 3))))))"},
      {"1 == 2 && 3 != 4",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprLit 1)) == (Expr (ExprLit 2)))) && (Expr "
       "(ExprBinary (Expr (ExprLit 3)) != (Expr (ExprLit 4))))))"},
      {"1 < 2 | 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) < (Expr (ExprBinary (Expr (ExprLit 2)) | (Expr "
       "(ExprLit 3))))))"},
      {"1 >= 2 >> 3",
       "(Expr (ExprBinary (Expr (ExprLit 1)) >= (Expr (ExprBinary (Expr (ExprLit 2)) >> (Expr "
       "(ExprLit 3))))))"},
      {"1<=2", "(Expr (ExprBinary (Expr (ExprLit 1)) <= (Expr (ExprLit 2))))"},
      {"true && false || true",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprLit true)) && (Expr (ExprLit false)))) || "
       "(Expr (ExprLit true))))"},
      {"-1?", "(Expr (ExprUnary - (Expr (ExprTry (Expr (ExprLit 1)) ?))))"},
      {"1..2", "(Expr (ExprRange (Expr (ExprLit 1)) .. (Expr (ExprLit 2))))"},
      {"1..=2 + 1",
       "(Expr (ExprRange (Expr (ExprLit 1)) ..= (Expr (ExprBinary (Expr (ExprLit 2)) + (Expr "
       "(ExprLit 1))))))"},
      {"_ = 1..2",
       "(Expr (ExprAssign (Expr (ExprInfer _)) = (Expr (ExprRange (Expr (ExprLit 1)) .. (Expr "
       "(ExprLit 2))))))"},
      {"1 || 2..3",
       "(Expr (ExprRange (Expr (ExprBinary (Expr (ExprLit 1)) || (Expr (ExprLit 2)))) .. (Expr "
       "(ExprLit 3))))"},
      {"1..2 = 3",
       "(Expr (ExprAssign (Expr (ExprRange (Expr (ExprLit 1)) .. (Expr (ExprLit 2)))) = (Expr "
       "(ExprLit 3))))"},
      {"..1", "(Expr (ExprRange .. (Expr (ExprLit 1))))"},
      {"1..", "(Expr (ExprRange (Expr (ExprLit 1)) ..))"},
      {"..", "(Expr (ExprRange ..))"},
      {"..=1", "(Expr (ExprRange ..= (Expr (ExprLit 1))))"},
      {"1 + ..", "(Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprRange ..))))"},
      {"&mut *1", "(Expr (ExprReference & mut (Expr (ExprUnary * (Expr (ExprLit 1))))))"},
      {"*&1", "(Expr (ExprUnary * (Expr (ExprReference & (Expr (ExprLit 1))))))"},
      {"&&1", "(Expr (ExprReference & (Expr (ExprReference & (Expr (ExprLit 1))))))"},
      {"&&mut 1", "(Expr (ExprReference & (Expr (ExprReference & mut (Expr (ExprLit 1))))))"},
      {"!-*1", "(Expr (ExprUnary ! (Expr (ExprUnary - (Expr (ExprUnary * (Expr (ExprLit 1))))))))"},
      {"&raw const 1", "(Expr (ExprRawAddr & raw const (Expr (ExprLit 1))))"},
      {"&raw mut 1", "(Expr (ExprRawAddr & raw mut (Expr (ExprLit 1))))"},
      {"|| 1 + 2", "(Expr (ExprClosure | | (Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprLit 2))))))"},
      {"move || 1", "(Expr (ExprClosure move | | (Expr (ExprLit 1))))"},
      {"async move || 1", "(Expr (ExprClosure async move | | (Expr (ExprLit 1))))"},
      {"|| || 1", "(Expr (ExprClosure | | (Expr (ExprClosure | | (Expr (ExprLit 1))))))"},
      {"_ = || 1", "(Expr (ExprAssign (Expr (ExprInfer _)) = (Expr (ExprClosure | | (Expr (ExprLit 1))))))"},
      {"-|| 1", "(Expr (ExprUnary - (Expr (ExprClosure | | (Expr (ExprLit 1))))))"},
      {"_ = return 1",
       "(Expr (ExprAssign (Expr (ExprInfer _)) = (Expr (ExprReturn return (Expr (ExprLit 1))))))"},
      {"break 'a 1 + 2",
       "(Expr (ExprBreak break 'a (Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprLit 2))))))"},
  });
}

TEST(TreeExpr, PostfixOperators) {
  expect_same_exprs({
      {"1?", "(Expr (ExprTry (Expr (ExprLit 1)) ?))"},
      {"-1?", "(Expr (ExprUnary - (Expr (ExprTry (Expr (ExprLit 1)) ?))))"},
      {"(1).a", "(Expr (ExprField (Expr (ExprParen ((Expr (ExprLit 1)) ))) . (Member a)))"},
      {"(1).a.b",
       "(Expr (ExprField (Expr (ExprField (Expr (ExprParen ((Expr (ExprLit 1)) ))) . (Member a))) "
       ". (Member b)))"},
      {"(1).0", "(Expr (ExprField (Expr (ExprParen ((Expr (ExprLit 1)) ))) . (Member 0)))"},
      {"(1)(2, 3,)",
       "(Expr (ExprCall (Expr (ExprParen ((Expr (ExprLit 1)) ))) ((Expr (ExprLit 2)) , (Expr "
       "(ExprLit 3)) , )))"},
      {"(1)()", "(Expr (ExprCall (Expr (ExprParen ((Expr (ExprLit 1)) ))) ()))"},
      {"[1][0]", "(Expr (ExprIndex (Expr (ExprArray [ (Expr (ExprLit 1)) ])) [ (Expr (ExprLit 0)) ]))"},
      {"[1][0][1]",
       "(Expr (ExprIndex (Expr (ExprIndex (Expr (ExprArray [ (Expr (ExprLit 1)) ])) [ (Expr "
       "(ExprLit 0)) ])) [ (Expr (ExprLit 1)) ]))"},
      {"(1).f()", "(Expr (ExprMethodCall (Expr (ExprParen ((Expr (ExprLit 1)) ))) . f ()))"},
      {"(1).f(2, 3)",
       "(Expr (ExprMethodCall (Expr (ExprParen ((Expr (ExprLit 1)) ))) . f ((Expr (ExprLit 2)) , "
       "(Expr (ExprLit 3)) )))"},
      {"(1)?.a.await?.b(1, 2,)",
       "(Expr (ExprMethodCall (Expr (ExprTry (Expr (ExprAwait (Expr (ExprField (Expr (ExprTry "
       "(Expr (ExprParen ((Expr (ExprLit 1)) ))) ?)) . (Member a))) . await)) ?)) . b ((Expr "
       "(ExprLit 1)) , (Expr (ExprLit 2)) , )))"},
      {"_.await", "(Expr (ExprAwait (Expr (ExprInfer _)) . await))"},
      {"-(1).a",
       "(Expr (ExprUnary - (Expr (ExprField (Expr (ExprParen ((Expr (ExprLit 1)) ))) . (Member "
       "a)))))"},
      {"r#x.a", "(Expr (ExprField (Expr (ExprPath (Path (PathSegment r#x)))) . (Member a)))"},
  });
}

TEST(TreeExpr, Operands) {
  expect_same_exprs({
      {"1", "(Expr (ExprLit 1))"},
      {"\"s\"", "(Expr (ExprLit \"s\"))"},
      {"'c'", "(Expr (ExprLit 'c'))"},
      {"1.5e3", "(Expr (ExprLit 1.5e3))"},
      {"true", "(Expr (ExprLit true))"},
      {"false", "(Expr (ExprLit false))"},
      {"_", "(Expr (ExprInfer _))"},
      {"()", "(Expr (ExprTuple ()))"},
      {"(1)", "(Expr (ExprParen ((Expr (ExprLit 1)) )))"},
      {"(1,)", "(Expr (ExprTuple ((Expr (ExprLit 1)) , )))"},
      {"(1, 2)", "(Expr (ExprTuple ((Expr (ExprLit 1)) , (Expr (ExprLit 2)) )))"},
      {"((1))", "(Expr (ExprParen ((Expr (ExprParen ((Expr (ExprLit 1)) ))) )))"},
      {"[]", "(Expr (ExprArray [ ]))"},
      {"[1, 2,]", "(Expr (ExprArray [ (Expr (ExprLit 1)) , (Expr (ExprLit 2)) , ]))"},
      {"[1; 2 * 3]",
       "(Expr (ExprRepeat [ (Expr (ExprLit 1)) ; (Expr (ExprBinary (Expr (ExprLit 2)) * (Expr "
       "(ExprLit 3)))) ]))"},
      {"[(1,), (), ((1))]",
       "(Expr (ExprArray [ (Expr (ExprTuple ((Expr (ExprLit 1)) , ))) , (Expr (ExprTuple ())) , "
       "(Expr (ExprParen ((Expr (ExprParen ((Expr (ExprLit 1)) ))) ))) ]))"},
      {"return", "(Expr (ExprReturn return))"},
      {"return 1", "(Expr (ExprReturn return (Expr (ExprLit 1))))"},
      {"yield", "(Expr (ExprYield yield))"},
      {"yield 1", "(Expr (ExprYield yield (Expr (ExprLit 1))))"},
      {"break", "(Expr (ExprBreak break))"},
      {"break 'a", "(Expr (ExprBreak break 'a))"},
      {"break 1", "(Expr (ExprBreak break (Expr (ExprLit 1))))"},
      {"continue", "(Expr (ExprContinue continue))"},
      {"continue 'a", "(Expr (ExprContinue continue 'a))"},
      {"async + try",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment async)))) + (Expr (ExprPath (Path "
       "(PathSegment try))))))"},  // identifiers in older code
      {"\"s\".len() + 'c' as usize",
       "(Expr (ExprBinary (Expr (ExprMethodCall (Expr (ExprLit \"s\")) . len ())) + (Expr "
       "(ExprCast (Expr (ExprLit 'c')) as (Type (TypePath (Path (PathSegment usize))))))))"},
  });
}

TEST(TreeExpr, Failures) {
  expect_same_exprs({
      {"", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"1 +", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"(1 2)", "error: expected `,` @ col 3..col 3"},
      {"(1,,)", "error: expected expression @ col 3..col 3"},
      {"1 == 2 == 3", "error: unexpected token @ col 7..col 7"},
      {"1 < 2 > 3", "error: unexpected token @ col 6..col 6"},
      {"1.. == 2", "error: unexpected token @ col 4..col 4"},
      {"(1).", "error: unexpected end of input, expected identifier or integer @ call-site..call-site"},
      {"(1).1e3", "error: expected identifier or integer @ col 4..col 4"},
      {"(1).f::<u8>", "error: unexpected end of input, expected parentheses @ call-site..call-site"},
      {"..=", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"let x = 1", "error: expected expression @ col 0..col 0"},
      {"(let x = 1)", "error: expected expression @ col 1..col 1"},
      {"break 1 2", "error: unexpected token @ col 8..col 8"},
      {"'a: 1", "error: expected one of: `loop`, `while`, `for`, curly braces @ col 4..col 4"},
      {"'a 1", "error: expected `:` @ col 3..col 3"},
      {"[1; ]", "error: unexpected end of input, expected expression @ col 4..col 4"},
      {"[1 2]", "error: expected `,` @ col 3..col 3"},
      {"[1; 2; 3]", "error: unexpected token @ col 5..col 5"},
      {"&raw", "(Expr (ExprReference & (Expr (ExprPath (Path (PathSegment raw))))))"},
      {"1 as", "error: unexpected end of input, expected type @ call-site..call-site"},
      {"-", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"*", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"match 1", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"match 1 { #![a] }",
       "(Expr (ExprMatch match (Expr (ExprLit 1)) { (Attribute # ! [ (Path (PathSegment a)) ]) }))"},
      {"|| -> u8 1", "error: expected curly braces @ col 9..col 9"},
  });
}

// An invisible group in expression position is one operand (a `$e:expr`
// fragment keeps its precedence), kept in the tree.
TEST(TreeExpr, InvisibleGroups) {
  expect_same_exprs({
      {"$(1 + 2) * 3",
       "(Expr (ExprBinary (Expr (ExprGroup <none> (Expr (ExprBinary (Expr (ExprLit 1)) + (Expr "
       "(ExprLit 2)))) </none>)) * (Expr (ExprLit 3))))"},
      {"$(1)", "(Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>))"},
      {"$($(1))", "(Expr (ExprGroup <none> (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>)) </none>))"},
      {"$(1).f()", "(Expr (ExprMethodCall (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>)) . f ()))"},
      {"$(1)?", "(Expr (ExprTry (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>)) ?))"},
      {"-$(1)", "(Expr (ExprUnary - (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>))))"},
      {"$(1) + $(2)",
       "(Expr (ExprBinary (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>)) + (Expr (ExprGroup "
       "<none> (Expr (ExprLit 2)) </none>))))"},
      {"[$(1); $(2)]",
       "(Expr (ExprRepeat [ (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>)) ; (Expr "
       "(ExprGroup <none> (Expr (ExprLit 2)) </none>)) ]))"},
      {"$(..)", "(Expr (ExprGroup <none> (Expr (ExprRange ..)) </none>))"},
      {"$(1 2)", "error: unexpected token @ col 4..col 4"},
      {"$()", "error: unexpected end of input, expected expression @ col 2..col 2"},
      {"1 + $(2 * 3)",
       "(Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprGroup <none> (Expr (ExprBinary (Expr "
       "(ExprLit 2)) * (Expr (ExprLit 3)))) </none>))))"},
  });
}

TEST(TreeExpr, ConstArguments) {
  auto new_arg = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_const_arg(c, b); };
  test::expect_outcomes(
      {{"1", "(Expr (ExprLit 1))"},
       {"-1", "(Expr (ExprUnary - (Expr (ExprLit 1))))"},
       {"true", "(Expr (ExprLit true))"},
       {"false", "(Expr (ExprLit false))"},
       {"$(1 + 2)",
        "(Expr (ExprGroup <none> (Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprLit 2)))) </none>))"},
       {"$(1)", "(Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>))"},
       {"- x", "error: expected literal @ col 2..col 2"},
       {"+", "error: expected expression @ col 0..col 0"},
       {"", "error: unexpected end of input, expected expression @ call-site..call-site"},
       {"-", "error: unexpected end of input, expected literal @ call-site..call-site"},
       {"1 + 2", "error: unexpected token @ col 2..col 2"}},
      new_arg);
}

// A block-like expression in statement position ends at its braces unless
// `.` or `?` continues it.
TEST(TreeExpr, StatementExpressions) {
  struct Case {
    const char* text;
    const char* outcome;
    bool block_like;
  };
  const Case cases[] = {
      {"match 1 {}", "(Expr (ExprMatch match (Expr (ExprLit 1)) { }))", true},
      {"match 1 {}.f()", "(Expr (ExprMethodCall (Expr (ExprMatch match (Expr (ExprLit 1)) { })) . f ()))",
       false},
      {"match 1 {}?", "(Expr (ExprTry (Expr (ExprMatch match (Expr (ExprLit 1)) { })) ?))", false},
      {"match 1 {} - 1", "error: unexpected token @ col 11..col 11", true},
      {"1 + 2", "(Expr (ExprBinary (Expr (ExprLit 1)) + (Expr (ExprLit 2))))", false},
      {"match 1 {}.a + 1",
       "(Expr (ExprBinary (Expr (ExprField (Expr (ExprMatch match (Expr (ExprLit 1)) { })) . (Member a))) + "
       "(Expr (ExprLit 1))))",
       false},
      {"$(match 1 {})", "(Expr (ExprGroup <none> (Expr (ExprMatch match (Expr (ExprLit 1)) { })) </none>))",
       false},
  };
  for (const Case& tc : cases) {
    bool block_like = false;
    const std::string outcome = test::tree_outcome(
        tc.text, [&](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_stmt_expr(c, b, block_like); });
    EXPECT_EQ(outcome, tc.outcome) << tc.text;
    EXPECT_EQ(block_like, tc.block_like) << tc.text;
  }
}

TEST(TreeExpr, PathsStructsAndMacros) {
  expect_same_exprs({
      {"a", "(Expr (ExprPath (Path (PathSegment a))))"},
      {"a::b::c", "(Expr (ExprPath (Path (PathSegment a) :: (PathSegment b) :: (PathSegment c))))"},
      {"::a", "(Expr (ExprPath (Path :: (PathSegment a))))"},
      {"self", "(Expr (ExprPath (Path (PathSegment self))))"},
      {"Self::X", "(Expr (ExprPath (Path (PathSegment Self) :: (PathSegment X))))"},
      {"super::x + crate::y",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment super) :: (PathSegment x)))) + (Expr "
       "(ExprPath (Path (PathSegment crate) :: (PathSegment y))))))"},
      {"r#x.a", "(Expr (ExprField (Expr (ExprPath (Path (PathSegment r#x)))) . (Member a)))"},
      {"async + try",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment async)))) + (Expr (ExprPath (Path "
       "(PathSegment try))))))"},  // identifiers in older code
      {"a + b * c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) * (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"<T as Tr>::C",
       "(Expr (ExprPath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr)) >) (Path :: (PathSegment C))))"},
      {"<T>::C",
       "(Expr (ExprPath (QSelf < (Type (TypePath (Path (PathSegment T)))) >) (Path :: "
       "(PathSegment C))))"},
      {"<[u8]>::len(x)",
       "(Expr (ExprCall (Expr (ExprPath (QSelf < (Type (TypeSlice [ (Type (TypePath (Path "
       "(PathSegment u8)))) ])) >) (Path :: (PathSegment len)))) ((Expr (ExprPath (Path "
       "(PathSegment x)))) )))"},
      {"<T as A> + 1", "error: expected `::` @ col 9..col 9"},
      {"<T as Tr<'a>>::C",
       "(Expr (ExprPath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr (AngleBracketedArgs < (GenericArgument 'a) >))) >) (Path :: (PathSegment C))))"},
      {"size_of::<T>()",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment size_of (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >))))) ()))"},
      {"Vec::<Option<I>>::new()",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment Vec (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment Option (AngleBracketedArgs < "
       "(GenericArgument (Type (TypePath (Path (PathSegment I))))) >)))))) >)) :: (PathSegment "
       "new)))) ()))"},
      {"x.foo::<u8>(1)",
       "(Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment x)))) . foo (AngleBracketedArgs "
       ":: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >) ((Expr (ExprLit 1)) "
       ")))"},
      {"x.foo::<u8, Vec<u8>>(a)[0]",
       "(Expr (ExprIndex (Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment x)))) . foo "
       "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) , "
       "(GenericArgument (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < "
       "(GenericArgument (Type (TypePath (Path (PathSegment u8))))) >)))))) >) ((Expr (ExprPath "
       "(Path (PathSegment a)))) ))) [ (Expr (ExprLit 0)) ]))"},
      {"x.foo::<u8>", "error: unexpected end of input, expected parentheses @ call-site..call-site"},
      {"x.foo::<u8>.b", "error: expected parentheses @ col 11..col 11"},
      {"x.0", "(Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . (Member 0)))"},
      {"x.await?", "(Expr (ExprTry (Expr (ExprAwait (Expr (ExprPath (Path (PathSegment x)))) . await)) ?))"},
      {"x?.y", "(Expr (ExprField (Expr (ExprTry (Expr (ExprPath (Path (PathSegment x)))) ?)) . (Member y)))"},
      {"f(a)[b].c",
       "(Expr (ExprField (Expr (ExprIndex (Expr (ExprCall (Expr (ExprPath (Path (PathSegment "
       "f)))) ((Expr (ExprPath (Path (PathSegment a)))) ))) [ (Expr (ExprPath (Path (PathSegment "
       "b)))) ])) . (Member c)))"},
      {"-x.0",
       "(Expr (ExprUnary - (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . (Member "
       "0)))))"},
      {"&raw", "(Expr (ExprReference & (Expr (ExprPath (Path (PathSegment raw))))))"},
      {"&raw const x.y",
       "(Expr (ExprRawAddr & raw const (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) "
       ". (Member y)))))"},
      {"&raw mut *x",
       "(Expr (ExprRawAddr & raw mut (Expr (ExprUnary * (Expr (ExprPath (Path (PathSegment "
       "x))))))))"},
      {"S { a, b: 1, ..base }",
       "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member a)) , (FieldValue (Member "
       "b) : (Expr (ExprLit 1))) , .. (Expr (ExprPath (Path (PathSegment base)))) }))"},
      {"S {}", "(Expr (ExprStruct (Path (PathSegment S)) { }))"},
      {"S { .. }", "(Expr (ExprStruct (Path (PathSegment S)) { .. }))"},
      {"S { a, .. }", "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member a)) , .. }))"},
      {"S { a, }", "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member a)) , }))"},
      {"S { a: 1, b }",
       "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member a) : (Expr (ExprLit 1))) , "
       "(FieldValue (Member b)) }))"},
      {"<T as Tr>::C { 0: x }",
       "(Expr (ExprStruct (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr)) >) (Path :: (PathSegment C)) { (FieldValue (Member 0) : (Expr (ExprPath (Path "
       "(PathSegment x))))) }))"},
      {"crate::S::<T> { #[cfg(x)] a: 1, 0: 2, }",
       "(Expr (ExprStruct (Path (PathSegment crate) :: (PathSegment S (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >))) { (FieldValue (Attribute "
       "# [ (Path (PathSegment cfg)) (x) ]) (Member a) : (Expr (ExprLit 1))) , (FieldValue "
       "(Member 0) : (Expr (ExprLit 2))) , }))"},
      {"S { #[a] b }",
       "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Attribute # [ (Path (PathSegment "
       "a)) ]) (Member b)) }))"},
      {"S { + }", "error: expected one of: identifier, integer, `..` @ col 4..col 4"},
      {"S { 0 }", "error: unexpected end of input, expected `:` @ col 6..col 6"},
      {"S { a, .., }", "error: expected expression @ col 9..col 9"},
      {"S { a b }", "error: expected `,` @ col 6..col 6"},
      {"S { #[a] .. }", "error: expected identifier or integer @ col 9..col 9"},
      {"S { ..base, }", "error: unexpected token @ col 10..col 10"},
      {"S { a: }", "error: unexpected end of input, expected expression @ col 7..col 7"},
      {"m![1, 2]", "(Expr (ExprMacro (Macro (Path (PathSegment m)) ! [1 , 2])))"},
      {"m!{ a b c }", "(Expr (ExprMacro (Macro (Path (PathSegment m)) ! {a b c})))"},
      {"vec![1, 2, 3]", "(Expr (ExprMacro (Macro (Path (PathSegment vec)) ! [1 , 2 , 3])))"},
      {"a::b!(x)", "(Expr (ExprMacro (Macro (Path (PathSegment a) :: (PathSegment b)) ! (x))))"},
      {"m!(1).f()", "(Expr (ExprMethodCall (Expr (ExprMacro (Macro (Path (PathSegment m)) ! (1)))) . f ()))"},
      {"m!x", "error: expected one of: parentheses, square brackets, curly braces @ col 2..col 2"},
      {"m!",
       "error: unexpected end of input, expected one of: parentheses, square brackets, curly "
       "braces @ call-site..call-site"},
      {"<T>::m!()", "error: unexpected token @ col 6..col 6"},
      {"match S {}", "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment S)))) { }))"},
      {"match (S {}) {}",
       "(Expr (ExprMatch match (Expr (ExprParen ((Expr (ExprStruct (Path (PathSegment S)) { })) "
       "))) { }))"},
      {"match a.b {}",
       "(Expr (ExprMatch match (Expr (ExprField (Expr (ExprPath (Path (PathSegment a)))) . "
       "(Member b))) { }))"},
      {"match x", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"break 'a a + b",
       "(Expr (ExprBreak break 'a (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + "
       "(Expr (ExprPath (Path (PathSegment b))))))))"},
      {"x = return y",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment x)))) = (Expr (ExprReturn return "
       "(Expr (ExprPath (Path (PathSegment y))))))))"},
      {"x = a..b",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment x)))) = (Expr (ExprRange (Expr "
       "(ExprPath (Path (PathSegment a)))) .. (Expr (ExprPath (Path (PathSegment b))))))))"},
      {"a..b = c",
       "(Expr (ExprAssign (Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) .. (Expr "
       "(ExprPath (Path (PathSegment b)))))) = (Expr (ExprPath (Path (PathSegment c))))))"},
      {"\"s\".len() + 'c' as usize + 1.5e3 as usize",
       "(Expr (ExprBinary (Expr (ExprMethodCall (Expr (ExprLit \"s\")) . len ())) + (Expr "
       "(ExprCast (Expr (ExprLit 'c')) as (Type (TypePath (Path (PathSegment usize)))))) + (Expr "
       "(ExprCast (Expr (ExprLit 1.5e3)) as (Type (TypePath (Path (PathSegment usize))))))))"},
      {"$(a + b) * c.d",
       "(Expr (ExprBinary (Expr (ExprGroup <none> (Expr (ExprBinary (Expr (ExprPath (Path "
       "(PathSegment a)))) + (Expr (ExprPath (Path (PathSegment b)))))) </none>)) * (Expr "
       "(ExprField (Expr (ExprPath (Path (PathSegment c)))) . (Member d)))))"},
      {"$(x).f()",
       "(Expr (ExprMethodCall (Expr (ExprGroup <none> (Expr (ExprPath (Path (PathSegment x)))) "
       "</none>)) . f ()))"},
      {"$(a b)", "error: unexpected token @ col 4..col 4"},
      {"$(m!(1))",
       "(Expr (ExprGroup <none> (Expr (ExprMacro (Macro (Path (PathSegment m)) ! (1)))) </none>))"},
      {"$(S { a })",
       "(Expr (ExprGroup <none> (Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member "
       "a)) })) </none>))"},
      {"$(a)::b", "error: unexpected token @ col 4..col 4"},
  });
}

TEST(TreeExpr, Casts) {
  expect_same_exprs({
      {"x as u8 + 1",
       "(Expr (ExprBinary (Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type "
       "(TypePath (Path (PathSegment u8)))))) + (Expr (ExprLit 1))))"},
      {"a + b as u8",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprCast (Expr "
       "(ExprPath (Path (PathSegment b)))) as (Type (TypePath (Path (PathSegment u8))))))))"},
      {"x as u8 as u16",
       "(Expr (ExprCast (Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type "
       "(TypePath (Path (PathSegment u8)))))) as (Type (TypePath (Path (PathSegment u16))))))"},
      {"!x as u8",
       "(Expr (ExprCast (Expr (ExprUnary ! (Expr (ExprPath (Path (PathSegment x)))))) as (Type "
       "(TypePath (Path (PathSegment u8))))))"},
      {"-1 as i8",
       "(Expr (ExprCast (Expr (ExprUnary - (Expr (ExprLit 1)))) as (Type (TypePath (Path "
       "(PathSegment i8))))))"},
      {"x as *const T as usize",
       "(Expr (ExprCast (Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type "
       "(TypePtr * const (Type (TypePath (Path (PathSegment T)))))))) as (Type (TypePath (Path "
       "(PathSegment usize))))))"},
      {"x as &'a dyn Tr",
       "(Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type (TypeReference & 'a "
       "(Type (TypeTraitObject dyn (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment "
       "Tr))))))))))"},
      {"x as u8 < 2", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"},
      {"(x as u8) < 2",
       "(Expr (ExprBinary (Expr (ExprParen ((Expr (ExprCast (Expr (ExprPath (Path (PathSegment "
       "x)))) as (Type (TypePath (Path (PathSegment u8)))))) ))) < (Expr (ExprLit 2))))"},
      {"x as fn() -> u8",
       "(Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type (TypeBareFn fn () "
       "(ReturnType -> (Type (TypePath (Path (PathSegment u8)))))))))"},
      {"a..b as u8",
       "(Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) .. (Expr (ExprCast (Expr "
       "(ExprPath (Path (PathSegment b)))) as (Type (TypePath (Path (PathSegment u8))))))))"},
      {"x as", "error: unexpected end of input, expected type @ call-site..call-site"},
      {"x as 1", "error: expected type @ col 5..col 5"},
      {"x as $(u8)",
       "(Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type (TypeGroup <none> (Type "
       "(TypePath (Path (PathSegment u8)))) </none>))))"},
  });
}

// Attributes on an operand go on the outermost of its postfix operators;
// those before a prefix operator on the prefix.
TEST(TreeExpr, Attributes) {
  expect_same_exprs({
      {"#[a] x", "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprPath (Path (PathSegment x))))"},
      {"f(#[a] x)",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment f)))) ((Expr (Attribute # [ (Path "
       "(PathSegment a)) ]) (ExprPath (Path (PathSegment x)))) )))"},
      {"#[a] - #[b] x",
       "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprUnary - (Expr (Attribute # [ (Path "
       "(PathSegment b)) ]) (ExprPath (Path (PathSegment x))))))"},
      {"#[a] x.y",
       "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprField (Expr (ExprPath (Path "
       "(PathSegment x)))) . (Member y)))"},
      {"#[a] x.y()?",
       "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprTry (Expr (ExprMethodCall (Expr "
       "(ExprPath (Path (PathSegment x)))) . y ())) ?))"},
      {"#[a] x + 1",
       "(Expr (ExprBinary (Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprPath (Path "
       "(PathSegment x)))) + (Expr (ExprLit 1))))"},
      {"#[a] &&x",
       "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprReference & (Expr (ExprReference & "
       "(Expr (ExprPath (Path (PathSegment x))))))))"},
      {"#[a] $(x)",
       "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprGroup <none> (Expr (ExprPath (Path "
       "(PathSegment x)))) </none>))"},
      {"#[a = 1] x",
       "(Expr (Attribute # [ (Path (PathSegment a)) (MetaNameValue = (Expr (ExprLit 1))) ]) "
       "(ExprPath (Path (PathSegment x))))"},
      {"#[a(b, c)] #[d] x",
       "(Expr (Attribute # [ (Path (PathSegment a)) (b , c) ]) (Attribute # [ (Path (PathSegment "
       "d)) ]) (ExprPath (Path (PathSegment x))))"},
      {"#![a] x", "error: expected square brackets @ col 1..col 1"},
      {"#[a]", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"#[a] ..", "error: expected expression @ col 5..col 5"},
      {"[#[a] 1, #[b] 2]",
       "(Expr (ExprArray [ (Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprLit 1)) , (Expr "
       "(Attribute # [ (Path (PathSegment b)) ]) (ExprLit 2)) ]))"},
  });
}

// `x.0.1` comes as `x`, `.` and the float literal `0.1`. The node model
// split the literal into two members and made the dot between them; the
// tree keeps the one literal, a Member in the inner of the two fields, and
// prints the input as it came.
TEST(TreeExpr, TupleIndexFromFloatLiteralKeepsTheLiteral) {
  EXPECT_EQ(test::tree_outcome("x.0.1", new_expr),
            "(Expr (ExprField (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . (Member 0.1)))))");
  EXPECT_EQ(
      test::tree_outcome("x.0.1.f()", new_expr),
      "(Expr (ExprMethodCall (Expr (ExprField (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . "
      "(Member 0.1))))) . f ()))");
  const syn::Lexed lexed = test::lex_text("x.0.1");
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  ASSERT_TRUE(syn::parse_expr(c, b));
  const tok::TokenStream out = syn::printed(tree, 0);
  EXPECT_FALSE(test::first_difference(lexed.stream, out));
  EXPECT_FALSE(test::first_difference(out, lexed.stream));
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Deep input: the deepest nesting accepted, and past it the one error at
// its token, far past the limit too. Chains of left-associative operators
// are flat at any length.
TEST(TreeExpr, Nesting) {
  struct Shape {
    std::string_view open, mid, close;
    std::string_view once;  // the dump of one level
    std::size_t deepest;    // of the depths tried, the deepest accepted
    std::size_t error_column;
  };
  const Shape shapes[] = {
      {"(", "1", ")", "(Expr (ExprParen ((Expr (ExprLit 1)) )))", 255, 256},
      {"[", "1", "]", "(Expr (ExprArray [ (Expr (ExprLit 1)) ]))", 255, 256},
      {"-", "1", "", "(Expr (ExprUnary - (Expr (ExprLit 1))))", 255, 256},
      {"&", "1", "", "(Expr (ExprReference & (Expr (ExprLit 1))))", 258, 512},  // `&&` one level
      {"&&", "1", "", "(Expr (ExprReference & (Expr (ExprReference & (Expr (ExprLit 1))))))", 255, 512},
      {"!*", "1", "", "(Expr (ExprUnary ! (Expr (ExprUnary * (Expr (ExprLit 1))))))", 127, 256},
      {"", "x", ".f()", "(Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment x)))) . f ()))", 256, 1025},
      {"", "x", "[0]", "(Expr (ExprIndex (Expr (ExprPath (Path (PathSegment x)))) [ (Expr (ExprLit 0)) ]))",
       255, 767},
      {"", "x", "?", "(Expr (ExprTry (Expr (ExprPath (Path (PathSegment x)))) ?))", 256, 257},
      {"", "x", ".a", "(Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . (Member a)))", 256, 513},
      {"x = ", "x", "",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment x)))) = (Expr (ExprPath (Path (PathSegment "
       "x))))))",
       255, 1024},
      {"x += ", "x", "",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment x)))) += (Expr (ExprPath (Path (PathSegment "
       "x))))))",
       255, 1280},
      {"", "1", " as u8", "(Expr (ExprCast (Expr (ExprLit 1)) as (Type (TypePath (Path (PathSegment u8))))))",
       256, 1538},
      {"|| ", "1", "", "(Expr (ExprClosure | | (Expr (ExprLit 1))))", 255, 768},
      {"return ", "1", "", "(Expr (ExprReturn return (Expr (ExprLit 1))))", 255, 1792},
      {"f(", "1", ")", "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment f)))) ((Expr (ExprLit 1)) )))",
       255, 512},
      {"S { a: ", "1", " }",
       "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member a) : (Expr (ExprLit 1))) }))", 255,
       1792},
      {"(1, ", "2", ")", "(Expr (ExprTuple ((Expr (ExprLit 1)) , (Expr (ExprLit 2)) )))", 255, 1021},
      {"{", "1", "}", "(Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))", 255, 256},
      {"{ ", "1", "; }", "(Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 1)) ;)) })))", 255, 512},
      {"|x| ", "1", "", "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent x))) | (Expr (ExprLit 1))))", 255,
       1021},
      {"if a { ", "1", " }",
       "(Expr (ExprIf if (Expr (ExprPath (Path (PathSegment a)))) (Block { (Stmt (StmtExpr (Expr (ExprLit "
       "1)))) })))",
       127, 896},
      {"match 1 { _ => ", "1", " }",
       "(Expr (ExprMatch match (Expr (ExprLit 1)) { (Arm (Pat (PatWild _)) => (Expr (ExprLit 1))) }))", 255,
       3831},
      {"'a: loop { ", "1", " }",
       "(Expr (ExprLoop (Label 'a :) loop (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))", 127, 1408},
      {"unsafe { ", "1", " }", "(Expr (ExprUnsafe unsafe (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))",
       127, 1152},
      {"{ let x = ", "1", "; }",
       "(Expr (ExprBlock (Block { (Stmt (Local let (Pat (PatIdent x)) = (Expr (ExprLit 1)) ;)) })))", 255,
       2556},
      {"$({", "1", "})",
       "(Expr (ExprGroup <none> (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) }))) "
       "</none>))",
       1, 257},
  };
  const std::size_t depths[] = {1, 100, 126, 127, 128, 250, 252, 253, 254, 255, 256, 257, 258, 1000};
  auto too_deep_at = [](std::size_t column) {
    const std::string col = "col " + std::to_string(column);
    return "error: nested too deeply: more than 256 levels @ " + col + ".." + col;
  };
  for (const Shape& s : shapes) {
    for (const std::size_t n : depths) {
      SCOPED_TRACE(std::string(s.open) + std::string(s.mid) + std::string(s.close) + " x" +
                   std::to_string(n));
      const std::string text = repeat(s.open, n) + std::string(s.mid) + repeat(s.close, n);
      const std::string outcome = test::tree_outcome(text, new_expr);
      if (n > s.deepest) {
        EXPECT_EQ(outcome, too_deep_at(s.error_column));
        continue;
      }
      if (n == 1) {
        EXPECT_EQ(outcome, s.once);
      }
      EXPECT_EQ(outcome.rfind("(Expr ", 0), 0u) << outcome.substr(0, 100);
      EXPECT_EQ(test::printed_difference(text, new_expr), std::nullopt);
    }
  }
  // Where the error's token moves with the depth.
  struct Deep {
    std::string_view open, mid, close;
    std::size_t n;
    std::string_view outcome;
  };
  const std::string paren_1 = too_deep_at(1536), paren_2 = too_deep_at(1541);
  const std::string group_256 = too_deep_at(512), group_257 = too_deep_at(514), group_258 = too_deep_at(516),
                    group_1000 = too_deep_at(2000);
  const Deep deep[] = {
      {"$(", "1", ")", 1, "(Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>))"},
      {"$(", "1", ")", 256, group_256},
      {"$(", "1", ")", 257, group_257},
      {"$(", "1", ")", 258, group_258},
      {"$(", "1", ")", 1000, group_1000},
      {"#[a] (", "1", ")", 1,
       "(Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprParen ((Expr (ExprLit 1)) )))"},
      {"#[a] (", "1", ")", 256, paren_1},
      {"#[a] (", "1", ")", 257, paren_2},
      {"#[a] (", "1", ")", 1000, paren_2},
      // Ranges do not chain.
      {"1..", "2", "", 1, "(Expr (ExprRange (Expr (ExprLit 1)) .. (Expr (ExprLit 2))))"},
      {"1..", "2", "", 100, "error: unexpected token @ col 4..col 4"},
  };
  for (const Deep& d : deep) {
    const std::string text = repeat(d.open, d.n) + std::string(d.mid) + repeat(d.close, d.n);
    EXPECT_EQ(test::tree_outcome(text, new_expr), d.outcome) << d.open << d.mid << d.close << " x" << d.n;
  }
  for (const std::size_t n : {100u, 126u, 127u, 128u, 250u, 252u, 253u, 254u, 255u}) {
    const std::string text = repeat("$(", n) + "1" + repeat(")", n);
    EXPECT_EQ(test::tree_outcome(text, new_expr).rfind("(Expr (ExprGroup <none> ", 0), 0u) << n;
    const std::string attr_paren = repeat("#[a] (", n) + "1" + repeat(")", n);
    EXPECT_EQ(test::tree_outcome(attr_paren, new_expr).rfind("(Expr (Attribute ", 0), 0u) << n;
  }
  for (const std::string_view op : {" + 1", " * 2 - 3 / 4 == 5 || 6 && 7", " << 1 | 2"}) {
    const std::string text = "1" + repeat(op, 20'000);
    const std::string outcome = test::tree_outcome(text, new_expr);
    EXPECT_EQ(outcome.rfind("(Expr ", 0), 0u) << op;
    EXPECT_EQ(test::printed_difference(text, new_expr), std::nullopt) << op;
  }
  // (The test's maker of invisible groups recurses: none that deep.)
  for (const Shape& s : {shapes[0], shapes[2], shapes[6]}) {
    const std::string text = repeat(s.open, 100'000) + std::string(s.mid) + repeat(s.close, 100'000);
    EXPECT_EQ(test::tree_outcome(text, new_expr), too_deep_at(s.error_column)) << s.open << s.mid << s.close;
  }
}

// Forms that hold a block or a pattern.
TEST(TreeExpr, FormsWithBlocksAndPatterns) {
  expect_same_exprs({
      {"unsafe 1", "error: expected curly braces @ col 7..col 7"},
      {"if 1", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"|1 2| 1", "error: expected `,` or `|` @ col 3..col 3"},
      {"|a| a + 1",
       "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent a))) | (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment a)))) + (Expr (ExprLit 1))))))"},
      {"|a, b: u8| a",
       "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent a))) , (ClosureParam (Pat (PatIdent b)) "
       ": (Type (TypePath (Path (PathSegment u8))))) | (Expr (ExprPath (Path (PathSegment a))))))"},
      {"|a,| a",
       "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent a))) , | (Expr (ExprPath (Path "
       "(PathSegment a))))))"},
      {"|#[a] a| a",
       "(Expr (ExprClosure | (ClosureParam (Attribute # [ (Path (PathSegment a)) ]) (Pat "
       "(PatIdent a))) | (Expr (ExprPath (Path (PathSegment a))))))"},
      {"move |a| a",
       "(Expr (ExprClosure move | (ClosureParam (Pat (PatIdent a))) | (Expr (ExprPath (Path "
       "(PathSegment a))))))"},
      {"{}", "(Expr (ExprBlock (Block { })))"},
      {"{ 1 }", "(Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))"},
      {"'a: {}", "(Expr (ExprBlock (Label 'a :) (Block { })))"},
      {"unsafe { 1 }", "(Expr (ExprUnsafe unsafe (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))"},
      {"const { 1 }", "(Expr (ExprConst const (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))"},
      {"async move { 1 }", "(Expr (ExprAsync async move (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))"},
      {"async {}", "(Expr (ExprAsync async (Block { })))"},
      {"try { 1? }",
       "(Expr (ExprTryBlock try (Block { (Stmt (StmtExpr (Expr (ExprTry (Expr (ExprLit 1)) ?)))) "
       "})))"},
      {"loop {}", "(Expr (ExprLoop loop (Block { })))"},
      {"'a: loop { break 'a 1; }",
       "(Expr (ExprLoop (Label 'a :) loop (Block { (Stmt (StmtExpr (Expr (ExprBreak break 'a "
       "(Expr (ExprLit 1)))) ;)) })))"},
      {"while true {}", "(Expr (ExprWhile while (Expr (ExprLit true)) (Block { })))"},
      {"'b: while 1 < 2 {}",
       "(Expr (ExprWhile (Label 'b :) while (Expr (ExprBinary (Expr (ExprLit 1)) < (Expr (ExprLit "
       "2)))) (Block { })))"},
      {"if true {}", "(Expr (ExprIf if (Expr (ExprLit true)) (Block { })))"},
      {"if true { 1 } else if false {} else { 2 }",
       "(Expr (ExprIf if (Expr (ExprLit true)) (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) }) "
       "else (Expr (ExprIf if (Expr (ExprLit false)) (Block { }) else (Expr (ExprBlock (Block { "
       "(Stmt (StmtExpr (Expr (ExprLit 2)))) })))))))"},
      {"if true {} else 1", "error: expected `if` or curly braces @ col 16..col 16"},
      {"|| -> u8 { 1 }",
       "(Expr (ExprClosure | | (ReturnType -> (Type (TypePath (Path (PathSegment u8))))) (Expr "
       "(ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))))"},
      {"match 1 { _ => {} }",
       "(Expr (ExprMatch match (Expr (ExprLit 1)) { (Arm (Pat (PatWild _)) => (Expr (ExprBlock "
       "(Block { })))) }))"},
      {"match 1 { _ => 1, _ => { 2 } _ => 3 }",
       "(Expr (ExprMatch match (Expr (ExprLit 1)) { (Arm (Pat (PatWild _)) => (Expr (ExprLit 1)) "
       ",) (Arm (Pat (PatWild _)) => (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLit "
       "2)))) })))) (Arm (Pat (PatWild _)) => (Expr (ExprLit 3))) }))"},
      {"match 1 { _ => 1 _ => 2 }", "error: expected `,` @ col 17..col 17"},
      {"match 1 { #![a] _ if true => m! {} _ => 2, }",
       "(Expr (ExprMatch match (Expr (ExprLit 1)) { (Attribute # ! [ (Path (PathSegment a)) ]) "
       "(Arm (Pat (PatWild _)) if (Expr (ExprLit true)) => (Expr (ExprMacro (Macro (Path "
       "(PathSegment m)) ! {})))) (Arm (Pat (PatWild _)) => (Expr (ExprLit 2)) ,) }))"},
      {"match 1 { _ => {}.f() }",
       "(Expr (ExprMatch match (Expr (ExprLit 1)) { (Arm (Pat (PatWild _)) => (Expr "
       "(ExprMethodCall (Expr (ExprBlock (Block { }))) . f ()))) }))"},
      {"for x in 0..n {}",
       "(Expr (ExprForLoop for (Pat (PatIdent x)) in (Expr (ExprRange (Expr (ExprLit 0)) .. (Expr "
       "(ExprPath (Path (PathSegment n)))))) (Block { })))"},
      {"for x y {}", "error: expected `in` @ col 6..col 6"},
      {"'c: for _ in 1.. {}",
       "(Expr (ExprForLoop (Label 'c :) for (Pat (PatWild _)) in (Expr (ExprRange (Expr (ExprLit "
       "1)) ..)) (Block { })))"},
      {"if let Some(x) = a && let Ok(y) = b && x == y { 1 }",
       "(Expr (ExprIf if (Expr (ExprBinary (Expr (ExprLet let (Pat (PatTupleStruct (Path "
       "(PathSegment Some)) ((Pat (PatIdent x)) ))) = (Expr (ExprPath (Path (PathSegment a)))))) "
       "&& (Expr (ExprLet let (Pat (PatTupleStruct (Path (PathSegment Ok)) ((Pat (PatIdent y)) "
       "))) = (Expr (ExprPath (Path (PathSegment b)))))) && (Expr (ExprBinary (Expr (ExprPath "
       "(Path (PathSegment x)))) == (Expr (ExprPath (Path (PathSegment y)))))))) (Block { (Stmt "
       "(StmtExpr (Expr (ExprLit 1)))) })))"},
      {"while let Some(x) = it.next() && x > 0 {}",
       "(Expr (ExprWhile while (Expr (ExprBinary (Expr (ExprLet let (Pat (PatTupleStruct (Path "
       "(PathSegment Some)) ((Pat (PatIdent x)) ))) = (Expr (ExprMethodCall (Expr (ExprPath (Path "
       "(PathSegment it)))) . next ())))) && (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment "
       "x)))) > (Expr (ExprLit 0)))))) (Block { })))"},
      {"if x == S {}",
       "(Expr (ExprIf if (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment x)))) == (Expr "
       "(ExprPath (Path (PathSegment S)))))) (Block { })))"},
      {"match S { _ => 1 }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment S)))) { (Arm (Pat (PatWild _)) "
       "=> (Expr (ExprLit 1))) }))"},
      {"for x in S {}",
       "(Expr (ExprForLoop for (Pat (PatIdent x)) in (Expr (ExprPath (Path (PathSegment S)))) "
       "(Block { })))"},
      {"while (S { a }).ok() {}",
       "(Expr (ExprWhile while (Expr (ExprMethodCall (Expr (ExprParen ((Expr (ExprStruct (Path "
       "(PathSegment S)) { (FieldValue (Member a)) })) ))) . ok ())) (Block { })))"},
      {"if break {}", "(Expr (ExprIf if (Expr (ExprBreak break)) (Block { })))"},
      {"if (1 { 2 }) {}", "error: expected `,` @ col 6..col 6"},
      {"{ let x = 1; x }",
       "(Expr (ExprBlock (Block { (Stmt (Local let (Pat (PatIdent x)) = (Expr (ExprLit 1)) ;)) "
       "(Stmt (StmtExpr (Expr (ExprPath (Path (PathSegment x)))))) })))"},
      {"$({ 1 }).f()",
       "(Expr (ExprMethodCall (Expr (ExprGroup <none> (Expr (ExprBlock (Block { (Stmt (StmtExpr "
       "(Expr (ExprLit 1)))) }))) </none>)) . f ()))"},
      {"|a, b: T| -> R { a }",
       "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent a))) , (ClosureParam (Pat (PatIdent b)) "
       ": (Type (TypePath (Path (PathSegment T))))) | (ReturnType -> (Type (TypePath (Path "
       "(PathSegment R))))) (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprPath (Path "
       "(PathSegment a)))))) })))))"},
  });
}

// The texts of the expression parser's own tests (but `x.0.1`,
// above).
TEST(TreeExpr, CasesOfTheParserTests) {
  expect_same_exprs({
      {"a + b * c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) * (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a * b + c",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) * (Expr "
       "(ExprPath (Path (PathSegment b)))))) + (Expr (ExprPath (Path (PathSegment c))))))"},
      {"a - b - c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) - (Expr (ExprPath (Path "
       "(PathSegment b)))) - (Expr (ExprPath (Path (PathSegment c))))))"},
      {"a / b % c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) / (Expr (ExprPath (Path "
       "(PathSegment b)))) % (Expr (ExprPath (Path (PathSegment c))))))"},
      {"a + b - c * d / e + f * g",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprPath (Path "
       "(PathSegment b)))) - (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment c)))) * (Expr "
       "(ExprPath (Path (PathSegment d)))) / (Expr (ExprPath (Path (PathSegment e)))))) + (Expr "
       "(ExprBinary (Expr (ExprPath (Path (PathSegment f)))) * (Expr (ExprPath (Path (PathSegment "
       "g))))))))"},
      {"a * b + c || d && e && f",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment "
       "a)))) * (Expr (ExprPath (Path (PathSegment b)))))) + (Expr (ExprPath (Path (PathSegment "
       "c)))))) || (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment d)))) && (Expr (ExprPath "
       "(Path (PathSegment e)))) && (Expr (ExprPath (Path (PathSegment f))))))))"},
      {"(a + b) + c",
       "(Expr (ExprBinary (Expr (ExprParen ((Expr (ExprBinary (Expr (ExprPath (Path (PathSegment "
       "a)))) + (Expr (ExprPath (Path (PathSegment b)))))) ))) + (Expr (ExprPath (Path "
       "(PathSegment c))))))"},
      {"a = b = c",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment a)))) = (Expr (ExprAssign (Expr "
       "(ExprPath (Path (PathSegment b)))) = (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a += b -= c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) += (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) -= (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a <<= b = c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) <<= (Expr (ExprAssign (Expr "
       "(ExprPath (Path (PathSegment b)))) = (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a << b + c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) << (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) + (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a & b | c ^ d",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) & (Expr "
       "(ExprPath (Path (PathSegment b)))))) | (Expr (ExprBinary (Expr (ExprPath (Path "
       "(PathSegment c)))) ^ (Expr (ExprPath (Path (PathSegment d))))))))"},
      {"a || b && c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) || (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) && (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a == b && c != d",
       "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) == (Expr "
       "(ExprPath (Path (PathSegment b)))))) && (Expr (ExprBinary (Expr (ExprPath (Path "
       "(PathSegment c)))) != (Expr (ExprPath (Path (PathSegment d))))))))"},
      {"a < b | c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) < (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) | (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"a >= b >> c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) >= (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) >> (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"-a.b()",
       "(Expr (ExprUnary - (Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment a)))) . b "
       "()))))"},
      {"-a?", "(Expr (ExprUnary - (Expr (ExprTry (Expr (ExprPath (Path (PathSegment a)))) ?))))"},
      {"!x as u8",
       "(Expr (ExprCast (Expr (ExprUnary ! (Expr (ExprPath (Path (PathSegment x)))))) as (Type "
       "(TypePath (Path (PathSegment u8))))))"},
      {"x as u8 + 1",
       "(Expr (ExprBinary (Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type "
       "(TypePath (Path (PathSegment u8)))))) + (Expr (ExprLit 1))))"},
      {"a + b as u8",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprCast (Expr "
       "(ExprPath (Path (PathSegment b)))) as (Type (TypePath (Path (PathSegment u8))))))))"},
      {"x as u8 as u16",
       "(Expr (ExprCast (Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type "
       "(TypePath (Path (PathSegment u8)))))) as (Type (TypePath (Path (PathSegment u16))))))"},
      {"&mut *x",
       "(Expr (ExprReference & mut (Expr (ExprUnary * (Expr (ExprPath (Path (PathSegment x))))))))"},
      {"*&x", "(Expr (ExprUnary * (Expr (ExprReference & (Expr (ExprPath (Path (PathSegment x))))))))"},
      {"&&x", "(Expr (ExprReference & (Expr (ExprReference & (Expr (ExprPath (Path (PathSegment x))))))))"},
      {"&raw const x", "(Expr (ExprRawAddr & raw const (Expr (ExprPath (Path (PathSegment x))))))"},
      {"&raw mut x", "(Expr (ExprRawAddr & raw mut (Expr (ExprPath (Path (PathSegment x))))))"},
      {"&raw", "(Expr (ExprReference & (Expr (ExprPath (Path (PathSegment raw))))))"},
      {"x?.y", "(Expr (ExprField (Expr (ExprTry (Expr (ExprPath (Path (PathSegment x)))) ?)) . (Member y)))"},
      {"f(a)[b].c",
       "(Expr (ExprField (Expr (ExprIndex (Expr (ExprCall (Expr (ExprPath (Path (PathSegment "
       "f)))) ((Expr (ExprPath (Path (PathSegment a)))) ))) [ (Expr (ExprPath (Path (PathSegment "
       "b)))) ])) . (Member c)))"},
      {"x.await?", "(Expr (ExprTry (Expr (ExprAwait (Expr (ExprPath (Path (PathSegment x)))) . await)) ?))"},
      {"a..b",
       "(Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) .. (Expr (ExprPath (Path "
       "(PathSegment b))))))"},
      {"a..=b + 1",
       "(Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) ..= (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) + (Expr (ExprLit 1))))))"},
      {"x = a..b",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment x)))) = (Expr (ExprRange (Expr "
       "(ExprPath (Path (PathSegment a)))) .. (Expr (ExprPath (Path (PathSegment b))))))))"},
      {"a || b..c",
       "(Expr (ExprRange (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) || (Expr "
       "(ExprPath (Path (PathSegment b)))))) .. (Expr (ExprPath (Path (PathSegment c))))))"},
      {"a..b = c",
       "(Expr (ExprAssign (Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) .. (Expr "
       "(ExprPath (Path (PathSegment b)))))) = (Expr (ExprPath (Path (PathSegment c))))))"},
      {"..a", "(Expr (ExprRange .. (Expr (ExprPath (Path (PathSegment a))))))"},
      {"a..", "(Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) ..))"},
      {"..", "(Expr (ExprRange ..))"},
      {"|x| x + 1",
       "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent x))) | (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment x)))) + (Expr (ExprLit 1))))))"},
      {"a = |x| x",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment a)))) = (Expr (ExprClosure | "
       "(ClosureParam (Pat (PatIdent x))) | (Expr (ExprPath (Path (PathSegment x))))))))"},
      {"x = return y",
       "(Expr (ExprAssign (Expr (ExprPath (Path (PathSegment x)))) = (Expr (ExprReturn return "
       "(Expr (ExprPath (Path (PathSegment y))))))))"},
      {"break 'a a + b",
       "(Expr (ExprBreak break 'a (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + "
       "(Expr (ExprPath (Path (PathSegment b))))))))"},
      {"if a { b } else if c {} else { e }",
       "(Expr (ExprIf if (Expr (ExprPath (Path (PathSegment a)))) (Block { (Stmt (StmtExpr (Expr "
       "(ExprPath (Path (PathSegment b)))))) }) else (Expr (ExprIf if (Expr (ExprPath (Path "
       "(PathSegment c)))) (Block { }) else (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr "
       "(ExprPath (Path (PathSegment e)))))) })))))))"},
      {"match x { A | B if c => 1, _ => {} C => 2 }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment x)))) { (Arm (Pat (PatOr (Pat "
       "(PatIdent A)) | (Pat (PatIdent B)))) if (Expr (ExprPath (Path (PathSegment c)))) => (Expr "
       "(ExprLit 1)) ,) (Arm (Pat (PatWild _)) => (Expr (ExprBlock (Block { })))) (Arm (Pat "
       "(PatIdent C)) => (Expr (ExprLit 2))) }))"},
      {"'a: loop { break 'a 1; }",
       "(Expr (ExprLoop (Label 'a :) loop (Block { (Stmt (StmtExpr (Expr (ExprBreak break 'a "
       "(Expr (ExprLit 1)))) ;)) })))"},
      {"while let Some(x) = it.next() && x > 0 {}",
       "(Expr (ExprWhile while (Expr (ExprBinary (Expr (ExprLet let (Pat (PatTupleStruct (Path "
       "(PathSegment Some)) ((Pat (PatIdent x)) ))) = (Expr (ExprMethodCall (Expr (ExprPath (Path "
       "(PathSegment it)))) . next ())))) && (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment "
       "x)))) > (Expr (ExprLit 0)))))) (Block { })))"},
      {"for x in 0..n {}",
       "(Expr (ExprForLoop for (Pat (PatIdent x)) in (Expr (ExprRange (Expr (ExprLit 0)) .. (Expr "
       "(ExprPath (Path (PathSegment n)))))) (Block { })))"},
      {"|a, b: T| -> R { a }",
       "(Expr (ExprClosure | (ClosureParam (Pat (PatIdent a))) , (ClosureParam (Pat (PatIdent b)) "
       ": (Type (TypePath (Path (PathSegment T))))) | (ReturnType -> (Type (TypePath (Path "
       "(PathSegment R))))) (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprPath (Path "
       "(PathSegment a)))))) })))))"},
      {"async move |x| x",
       "(Expr (ExprClosure async move | (ClosureParam (Pat (PatIdent x))) | (Expr (ExprPath (Path "
       "(PathSegment x))))))"},
      {"move || 1", "(Expr (ExprClosure move | | (Expr (ExprLit 1))))"},
      {"S { a, b: 1, ..base }",
       "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue (Member a)) , (FieldValue (Member "
       "b) : (Expr (ExprLit 1))) , .. (Expr (ExprPath (Path (PathSegment base)))) }))"},
      {"S { .. }", "(Expr (ExprStruct (Path (PathSegment S)) { .. }))"},
      {"<T as Tr>::C { 0: x }",
       "(Expr (ExprStruct (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr)) >) (Path :: (PathSegment C)) { (FieldValue (Member 0) : (Expr (ExprPath (Path "
       "(PathSegment x))))) }))"},
      {"m![1, 2]", "(Expr (ExprMacro (Macro (Path (PathSegment m)) ! [1 , 2])))"},
      {"[0u8; N * 2]",
       "(Expr (ExprRepeat [ (Expr (ExprLit 0u8)) ; (Expr (ExprBinary (Expr (ExprPath (Path "
       "(PathSegment N)))) * (Expr (ExprLit 2)))) ]))"},
      {"[a, b,]",
       "(Expr (ExprArray [ (Expr (ExprPath (Path (PathSegment a)))) , (Expr (ExprPath (Path "
       "(PathSegment b)))) , ]))"},
      {"(a,)", "(Expr (ExprTuple ((Expr (ExprPath (Path (PathSegment a)))) , )))"},
      {"()", "(Expr (ExprTuple ()))"},
      {"(a)", "(Expr (ExprParen ((Expr (ExprPath (Path (PathSegment a)))) )))"},
      {"async move { 1 }", "(Expr (ExprAsync async move (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))"},
      {"const { 3 }", "(Expr (ExprConst const (Block { (Stmt (StmtExpr (Expr (ExprLit 3)))) })))"},
      {"unsafe { x }",
       "(Expr (ExprUnsafe unsafe (Block { (Stmt (StmtExpr (Expr (ExprPath (Path (PathSegment "
       "x)))))) })))"},
      {"try { x? }",
       "(Expr (ExprTryBlock try (Block { (Stmt (StmtExpr (Expr (ExprTry (Expr (ExprPath (Path "
       "(PathSegment x)))) ?)))) })))"},
      {"size_of::<T>()",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment size_of (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >))))) ()))"},
      {"x.foo::<u8>(1)",
       "(Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment x)))) . foo (AngleBracketedArgs "
       ":: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >) ((Expr (ExprLit 1)) "
       ")))"},
      {"<T as Tr>::C",
       "(Expr (ExprPath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr)) >) (Path :: (PathSegment C))))"},
      {"f(#[a] x)",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment f)))) ((Expr (Attribute # [ (Path "
       "(PathSegment a)) ]) (ExprPath (Path (PathSegment x)))) )))"},
      {"true", "(Expr (ExprLit true))"},
      {"async + try",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment async)))) + (Expr (ExprPath (Path "
       "(PathSegment try))))))"},
      {"_", "(Expr (ExprInfer _))"},
      {"yield", "(Expr (ExprYield yield))"},
      {"return", "(Expr (ExprReturn return))"},
      {"continue 'a", "(Expr (ExprContinue continue 'a))"},
      {"if x == S {}",
       "(Expr (ExprIf if (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment x)))) == (Expr "
       "(ExprPath (Path (PathSegment S)))))) (Block { })))"},
      {"match S { _ => 1 }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment S)))) { (Arm (Pat (PatWild _)) "
       "=> (Expr (ExprLit 1))) }))"},
      {"for x in S {}",
       "(Expr (ExprForLoop for (Pat (PatIdent x)) in (Expr (ExprPath (Path (PathSegment S)))) "
       "(Block { })))"},
      {"while (S { a }).ok() {}",
       "(Expr (ExprWhile while (Expr (ExprMethodCall (Expr (ExprParen ((Expr (ExprStruct (Path "
       "(PathSegment S)) { (FieldValue (Member a)) })) ))) . ok ())) (Block { })))"},
      {"for x in 0.. {}",
       "(Expr (ExprForLoop for (Pat (PatIdent x)) in (Expr (ExprRange (Expr (ExprLit 0)) ..)) "
       "(Block { })))"},
      {"if break {}", "(Expr (ExprIf if (Expr (ExprBreak break)) (Block { })))"},
      {"a + b * c - d / e % f",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) * (Expr (ExprPath (Path (PathSegment c)))))) - (Expr "
       "(ExprBinary (Expr (ExprPath (Path (PathSegment d)))) / (Expr (ExprPath (Path (PathSegment "
       "e)))) % (Expr (ExprPath (Path (PathSegment f))))))))"},
      {"a <<= b >>= c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) <<= (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) >>= (Expr (ExprPath (Path (PathSegment c))))))))"},
      {"x as *const T as usize",
       "(Expr (ExprCast (Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type "
       "(TypePtr * const (Type (TypePath (Path (PathSegment T)))))))) as (Type (TypePath (Path "
       "(PathSegment usize))))))"},
      {"!-*x",
       "(Expr (ExprUnary ! (Expr (ExprUnary - (Expr (ExprUnary * (Expr (ExprPath (Path "
       "(PathSegment x))))))))))"},
      {"&raw const x.y",
       "(Expr (ExprRawAddr & raw const (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) "
       ". (Member y)))))"},
      {"x?.y.await?.z(1, 2,)",
       "(Expr (ExprMethodCall (Expr (ExprTry (Expr (ExprAwait (Expr (ExprField (Expr (ExprTry "
       "(Expr (ExprPath (Path (PathSegment x)))) ?)) . (Member y))) . await)) ?)) . z ((Expr "
       "(ExprLit 1)) , (Expr (ExprLit 2)) , )))"},
      {"x.foo::<u8, Vec<u8>>(a)[0]",
       "(Expr (ExprIndex (Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment x)))) . foo "
       "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) , "
       "(GenericArgument (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < "
       "(GenericArgument (Type (TypePath (Path (PathSegment u8))))) >)))))) >) ((Expr (ExprPath "
       "(Path (PathSegment a)))) ))) [ (Expr (ExprLit 0)) ]))"},
      {"a..=b",
       "(Expr (ExprRange (Expr (ExprPath (Path (PathSegment a)))) ..= (Expr (ExprPath (Path "
       "(PathSegment b))))))"},
      {"f(|| 1, |a, b: u8| -> u8 { a + b }, move |x| x, async move |x| x)",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment f)))) ((Expr (ExprClosure | | (Expr "
       "(ExprLit 1)))) , (Expr (ExprClosure | (ClosureParam (Pat (PatIdent a))) , (ClosureParam "
       "(Pat (PatIdent b)) : (Type (TypePath (Path (PathSegment u8))))) | (ReturnType -> (Type "
       "(TypePath (Path (PathSegment u8))))) (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr "
       "(ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprPath (Path (PathSegment "
       "b)))))))) }))))) , (Expr (ExprClosure move | (ClosureParam (Pat (PatIdent x))) | (Expr "
       "(ExprPath (Path (PathSegment x)))))) , (Expr (ExprClosure async move | (ClosureParam (Pat "
       "(PatIdent x))) | (Expr (ExprPath (Path (PathSegment x)))))) )))"},
      {"crate::S::<T> { #[cfg(x)] a: 1, 0: 2, }",
       "(Expr (ExprStruct (Path (PathSegment crate) :: (PathSegment S (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >))) { (FieldValue (Attribute "
       "# [ (Path (PathSegment cfg)) (x) ]) (Member a) : (Expr (ExprLit 1))) , (FieldValue "
       "(Member 0) : (Expr (ExprLit 2))) , }))"},
      {"<T as Tr<'a>>::C",
       "(Expr (ExprPath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr (AngleBracketedArgs < (GenericArgument 'a) >))) >) (Path :: (PathSegment C))))"},
      {"<[u8]>::len(x)",
       "(Expr (ExprCall (Expr (ExprPath (QSelf < (Type (TypeSlice [ (Type (TypePath (Path "
       "(PathSegment u8)))) ])) >) (Path :: (PathSegment len)))) ((Expr (ExprPath (Path "
       "(PathSegment x)))) )))"},
      {"m!{ a b c }", "(Expr (ExprMacro (Macro (Path (PathSegment m)) ! {a b c})))"},
      {"vec![1, 2, 3]", "(Expr (ExprMacro (Macro (Path (PathSegment vec)) ! [1 , 2 , 3])))"},
      {"[(a,), (), ((a))]",
       "(Expr (ExprArray [ (Expr (ExprTuple ((Expr (ExprPath (Path (PathSegment a)))) , ))) , "
       "(Expr (ExprTuple ())) , (Expr (ExprParen ((Expr (ExprParen ((Expr (ExprPath (Path "
       "(PathSegment a)))) ))) ))) ]))"},
      {"if let Some(x) = a && let Ok(y) = b && x == y { 1 } else if c { 2 } else { 3 }",
       "(Expr (ExprIf if (Expr (ExprBinary (Expr (ExprLet let (Pat (PatTupleStruct (Path "
       "(PathSegment Some)) ((Pat (PatIdent x)) ))) = (Expr (ExprPath (Path (PathSegment a)))))) "
       "&& (Expr (ExprLet let (Pat (PatTupleStruct (Path (PathSegment Ok)) ((Pat (PatIdent y)) "
       "))) = (Expr (ExprPath (Path (PathSegment b)))))) && (Expr (ExprBinary (Expr (ExprPath "
       "(Path (PathSegment x)))) == (Expr (ExprPath (Path (PathSegment y)))))))) (Block { (Stmt "
       "(StmtExpr (Expr (ExprLit 1)))) }) else (Expr (ExprIf if (Expr (ExprPath (Path "
       "(PathSegment c)))) (Block { (Stmt (StmtExpr (Expr (ExprLit 2)))) }) else (Expr (ExprBlock "
       "(Block { (Stmt (StmtExpr (Expr (ExprLit 3)))) })))))))"},
      {"match x { #[a] A | B if c => 1, C(d, ..) => {} | D { e, f: g, .. } => d, _ => m!(), }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment x)))) { (Arm (Attribute # [ "
       "(Path (PathSegment a)) ]) (Pat (PatOr (Pat (PatIdent A)) | (Pat (PatIdent B)))) if (Expr "
       "(ExprPath (Path (PathSegment c)))) => (Expr (ExprLit 1)) ,) (Arm (Pat (PatTupleStruct "
       "(Path (PathSegment C)) ((Pat (PatIdent d)) , (Pat (PatRest ..)) ))) => (Expr (ExprBlock "
       "(Block { })))) (Arm (Pat (PatOr | (Pat (PatStruct (Path (PathSegment D)) { (FieldPat (Pat "
       "(PatIdent e))) , (FieldPat (Member f) : (Pat (PatIdent g))) , .. })))) => (Expr (ExprPath "
       "(Path (PathSegment d)))) ,) (Arm (Pat (PatWild _)) => (Expr (ExprMacro (Macro (Path "
       "(PathSegment m)) ! ()))) ,) }))"},
      {"match x { 0..=9 | -3 | 'a'..'z' | X::Y.. => 1, [a, rest @ .., b] => 2, (&mut p, &&q) => 3 }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment x)))) { (Arm (Pat (PatOr (Pat "
       "(PatRange (Pat (PatLit 0)) ..= (Pat (PatLit 9)))) | (Pat (PatLit - 3)) | (Pat (PatRange "
       "(Pat (PatLit 'a')) .. (Pat (PatLit 'z')))) | (Pat (PatRange (Pat (PatPath (Path "
       "(PathSegment X) :: (PathSegment Y)))) ..)))) => (Expr (ExprLit 1)) ,) (Arm (Pat (PatSlice "
       "[ (Pat (PatIdent a)) , (Pat (PatIdent rest @ (Pat (PatRest ..)))) , (Pat (PatIdent b)) "
       "])) => (Expr (ExprLit 2)) ,) (Arm (Pat (PatTuple ((Pat (PatReference & mut (Pat (PatIdent "
       "p)))) , (Pat (PatReference & (Pat (PatReference & (Pat (PatIdent q)))))) ))) => (Expr "
       "(ExprLit 3))) }))"},
      {"'outer: for (i, x) in v.iter().enumerate() { continue 'outer; }",
       "(Expr (ExprForLoop (Label 'outer :) for (Pat (PatTuple ((Pat (PatIdent i)) , (Pat "
       "(PatIdent x)) ))) in (Expr (ExprMethodCall (Expr (ExprMethodCall (Expr (ExprPath (Path "
       "(PathSegment v)))) . iter ())) . enumerate ())) (Block { (Stmt (StmtExpr (Expr "
       "(ExprContinue continue 'outer)) ;)) })))"},
      {"'b: while x { break 'b; }",
       "(Expr (ExprWhile (Label 'b :) while (Expr (ExprPath (Path (PathSegment x)))) (Block { "
       "(Stmt (StmtExpr (Expr (ExprBreak break 'b)) ;)) })))"},
      {"'l: loop { break 'l x; }",
       "(Expr (ExprLoop (Label 'l :) loop (Block { (Stmt (StmtExpr (Expr (ExprBreak break 'l "
       "(Expr (ExprPath (Path (PathSegment x)))))) ;)) })))"},
      {"'c: { 1 }", "(Expr (ExprBlock (Label 'c :) (Block { (Stmt (StmtExpr (Expr (ExprLit 1)))) })))"},
      {"unsafe { f() }",
       "(Expr (ExprUnsafe unsafe (Block { (Stmt (StmtExpr (Expr (ExprCall (Expr (ExprPath (Path "
       "(PathSegment f)))) ())))) })))"},
      {"async { x.await }",
       "(Expr (ExprAsync async (Block { (Stmt (StmtExpr (Expr (ExprAwait (Expr (ExprPath (Path "
       "(PathSegment x)))) . await)))) })))"},
      {"const { N + 1 }",
       "(Expr (ExprConst const (Block { (Stmt (StmtExpr (Expr (ExprBinary (Expr (ExprPath (Path "
       "(PathSegment N)))) + (Expr (ExprLit 1)))))) })))"},
      {"", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"a +", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"(a b)", "error: expected `,` @ col 3..col 3"},
      {"f(1,,)", "error: expected expression @ col 4..col 4"},
      {"a == b == c", "error: unexpected token @ col 7..col 7"},
      {"a < b > c", "error: unexpected token @ col 6..col 6"},
      {"a.. == b", "error: unexpected token @ col 4..col 4"},
      {"x.", "error: unexpected end of input, expected identifier or integer @ call-site..call-site"},
      {"x.1e3", "error: expected identifier or integer @ col 2..col 2"},
      {"x.foo::<u8>", "error: unexpected end of input, expected parentheses @ call-site..call-site"},
      {"x as", "error: unexpected end of input, expected type @ call-site..call-site"},
      {"..=", "error: unexpected end of input, expected expression @ call-site..call-site"},
      {"let x = 1", "error: expected expression @ col 0..col 0"},
      {"a(let x = 1)", "error: expected expression @ col 2..col 2"},
      {"match x", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"match x { A 1 }", "error: expected `=>` @ col 12..col 12"},
      {"match x { A => 1 B => 2 }", "error: expected `,` @ col 17..col 17"},
      {"match x { S { + } => 1 }", "error: expected identifier or `..` @ col 14..col 14"},
      {"match x { 0..= => 1 }", "error: expected one of: literal, `-`, path @ col 15..col 15"},
      {"match x { & => 1 }", "error: expected pattern @ col 12..col 12"},
      {"if a", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"if a {} else b", "error: expected `if` or curly braces @ col 13..col 13"},
      {"'a: x", "error: expected one of: `loop`, `while`, `for`, curly braces @ col 4..col 4"},
      {"'a x", "error: expected `:` @ col 3..col 3"},
      {"for x y {}", "error: expected `in` @ col 6..col 6"},
      {"unsafe 1", "error: expected curly braces @ col 7..col 7"},
      {"|a b| a", "error: expected `,` or `|` @ col 3..col 3"},
      {"|| -> u8 1", "error: expected curly braces @ col 9..col 9"},
      {"m!x", "error: expected one of: parentheses, square brackets, curly braces @ col 2..col 2"},
      {"<T as A> + 1", "error: expected `::` @ col 9..col 9"},
      {"S { + }", "error: expected one of: identifier, integer, `..` @ col 4..col 4"},
      {"S { 0 }", "error: unexpected end of input, expected `:` @ col 6..col 6"},
      {"S { a, .., }", "error: expected expression @ col 9..col 9"},
      {"[1; ]", "error: unexpected end of input, expected expression @ col 4..col 4"},
      {"[1 2]", "error: expected `,` @ col 3..col 3"},
      {"{ a b }", "error: expected `;` @ col 4..col 4"},
      {"{ let x = 1 }", "error: unexpected end of input, expected `;` @ col 12..col 12"},
      {"{ let x }", "error: unexpected end of input, expected one of: `:`, `=`, `;` @ col 8..col 8"},
      {"{ fn f() }", "error: unexpected end of input, expected `;` or curly braces @ col 9..col 9"},
      {"{ use a }", "error: unexpected end of input, expected `;` @ col 8..col 8"},
      {"break 1 2", "error: unexpected token @ col 8..col 8"},
      {"a + b * -c",
       "(Expr (ExprBinary (Expr (ExprPath (Path (PathSegment a)))) + (Expr (ExprBinary (Expr "
       "(ExprPath (Path (PathSegment b)))) * (Expr (ExprUnary - (Expr (ExprPath (Path "
       "(PathSegment c))))))))))"},
      {"f::<Vec<&'a T>>(x, |y: u8| -> u8 { y }, [0; 4])",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment f (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < "
       "(GenericArgument (Type (TypeReference & 'a (Type (TypePath (Path (PathSegment T))))))) "
       ">)))))) >))))) ((Expr (ExprPath (Path (PathSegment x)))) , (Expr (ExprClosure | "
       "(ClosureParam (Pat (PatIdent y)) : (Type (TypePath (Path (PathSegment u8))))) | "
       "(ReturnType -> (Type (TypePath (Path (PathSegment u8))))) (Expr (ExprBlock (Block { (Stmt "
       "(StmtExpr (Expr (ExprPath (Path (PathSegment y)))))) }))))) , (Expr (ExprRepeat [ (Expr "
       "(ExprLit 0)) ; (Expr (ExprLit 4)) ])) )))"},
      {"match v { Some(ref x) if x > 0 => x, (a, ..) | [a, _] => a, _ => 0 }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment v)))) { (Arm (Pat "
       "(PatTupleStruct (Path (PathSegment Some)) ((Pat (PatIdent ref x)) ))) if (Expr "
       "(ExprBinary (Expr (ExprPath (Path (PathSegment x)))) > (Expr (ExprLit 0)))) => (Expr "
       "(ExprPath (Path (PathSegment x)))) ,) (Arm (Pat (PatOr (Pat (PatTuple ((Pat (PatIdent a)) "
       ", (Pat (PatRest ..)) ))) | (Pat (PatSlice [ (Pat (PatIdent a)) , (Pat (PatWild _)) ])))) "
       "=> (Expr (ExprPath (Path (PathSegment a)))) ,) (Arm (Pat (PatWild _)) => (Expr (ExprLit "
       "0))) }))"},
      {"async move { let S { a, b: [c, ..] } = s; for i in 0..n { x.m::<T>(i)?; } }",
       "(Expr (ExprAsync async move (Block { (Stmt (Local let (Pat (PatStruct (Path (PathSegment "
       "S)) { (FieldPat (Pat (PatIdent a))) , (FieldPat (Member b) : (Pat (PatSlice [ (Pat "
       "(PatIdent c)) , (Pat (PatRest ..)) ]))) })) = (Expr (ExprPath (Path (PathSegment s)))) "
       ";)) (Stmt (StmtExpr (Expr (ExprForLoop for (Pat (PatIdent i)) in (Expr (ExprRange (Expr "
       "(ExprLit 0)) .. (Expr (ExprPath (Path (PathSegment n)))))) (Block { (Stmt (StmtExpr (Expr "
       "(ExprTry (Expr (ExprMethodCall (Expr (ExprPath (Path (PathSegment x)))) . m "
       "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment T))))) >) "
       "((Expr (ExprPath (Path (PathSegment i)))) ))) ?)) ;)) }))))) })))"},
      {"<T as Tr<'a>>::C { f: if let Some(x) = y { x } else { loop { break 'l 1 } } }",
       "(Expr (ExprStruct (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Tr (AngleBracketedArgs < (GenericArgument 'a) >))) >) (Path :: (PathSegment C)) { "
       "(FieldValue (Member f) : (Expr (ExprIf if (Expr (ExprLet let (Pat (PatTupleStruct (Path "
       "(PathSegment Some)) ((Pat (PatIdent x)) ))) = (Expr (ExprPath (Path (PathSegment y)))))) "
       "(Block { (Stmt (StmtExpr (Expr (ExprPath (Path (PathSegment x)))))) }) else (Expr "
       "(ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprLoop loop (Block { (Stmt (StmtExpr (Expr "
       "(ExprBreak break 'l (Expr (ExprLit 1)))))) }))))) })))))) }))"},
      {"&raw const *p as *const [u8; N]",
       "(Expr (ExprCast (Expr (ExprRawAddr & raw const (Expr (ExprUnary * (Expr (ExprPath (Path "
       "(PathSegment p)))))))) as (Type (TypePtr * const (Type (TypeArray [ (Type (TypePath (Path "
       "(PathSegment u8)))) ; (Expr (ExprPath (Path (PathSegment N)))) ]))))))"},
      {"x as T",
       "(Expr (ExprCast (Expr (ExprPath (Path (PathSegment x)))) as (Type (TypePath (Path "
       "(PathSegment T))))))"},
      {"f::<A>(x).m::<B>()",
       "(Expr (ExprMethodCall (Expr (ExprCall (Expr (ExprPath (Path (PathSegment f "
       "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment A))))) "
       ">))))) ((Expr (ExprPath (Path (PathSegment x)))) ))) . m (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment B))))) >) ()))"},
      {"match x { S::<V> { .. } | <W>::K => () }",
       "(Expr (ExprMatch match (Expr (ExprPath (Path (PathSegment x)))) { (Arm (Pat (PatOr (Pat "
       "(PatStruct (Path (PathSegment S (AngleBracketedArgs :: < (GenericArgument (Type (TypePath "
       "(Path (PathSegment V))))) >))) { .. })) | (Pat (PatPath (QSelf < (Type (TypePath (Path "
       "(PathSegment W)))) >) (Path :: (PathSegment K)))))) => (Expr (ExprTuple ()))) }))"},
      {"Vec::<Option<I>>::new()",
       "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment Vec (AngleBracketedArgs :: < "
       "(GenericArgument (Type (TypePath (Path (PathSegment Option (AngleBracketedArgs < "
       "(GenericArgument (Type (TypePath (Path (PathSegment I))))) >)))))) >)) :: (PathSegment "
       "new)))) ()))"},
  });
}

}  // namespace
}  // namespace kl

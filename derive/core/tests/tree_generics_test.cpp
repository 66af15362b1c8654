// The flat tree's parsers of generics, attributes and visibility: each
// text's dump, or its error at its columns, as recorded from the node
// model's parser, and on success the input's tokens printed back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

auto generics = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_generics(c, b); };
auto generic_param = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_generic_param(c, b); };
auto type_param = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_param(c, b); };
auto bound = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_param_bound(c, b); };
auto bound_lifetimes = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_bound_lifetimes(c, b); };
auto where_clause = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_clause(c, b); };
auto predicate = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_predicate(c, b); };
auto visibility = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_visibility(c, b); };
auto outer_attrs = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_outer_attrs(c, b); };
auto inner_attrs = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_inner_attrs(c, b); };

// Every root node of the tree, one after the other (a list of attributes
// has no node of its own), or the error.
template <class F>
std::string tree_roots(const syn::Lexed& lexed, F&& parse) {
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  const syn::Status st = test::parse_status(parse, c, b);
  if (!st) return test::error_outcome(lexed, st.error());
  std::string out;
  for (syn::NodeId n = 0; n < tree.size(); n = tree.next(n))
    out += (out.empty() ? "" : " ") + syn::dump(tree, n);
  return out;
}

// The recorded outcome of each list of attributes and, when it parsed, the
// input's tokens printed back, root after root.
template <class F>
void expect_attrs(std::initializer_list<test::OutcomeCase> cases, F&& parse) {
  for (const test::OutcomeCase& tc : cases) {
    SCOPED_TRACE(tc.text);
    EXPECT_EQ(tree_roots(test::lex_for_compare(tc.text), parse), tc.outcome);
    if (tc.outcome.rfind("error: ", 0) == 0 || tc.text.find("$(") != std::string_view::npos) continue;
    const syn::Lexed lexed = test::lex_text(tc.text);
    syn::TokenBuffer buf(lexed.stream);
    syn::Tree tree(buf);
    syn::TreeBuilder b(tree);
    syn::Cursor c = buf.begin();
    ASSERT_TRUE(parse(c, b).ok());
    tok::TokenStream printed;
    for (syn::NodeId n = 0; n < tree.size(); n = tree.next(n)) syn::print_node(printed, tree, n);
    EXPECT_EQ(test::first_difference(lexed.stream, printed), std::nullopt);
  }
}

TEST(TreeGenerics, ParameterLists) {
  const test::OutcomeCase cases[] = {
      {"", "(Generics)"},
      {"<>", "(Generics < >)"},
      {"<'a>", "(Generics < (GenericParam (LifetimeParam 'a)) >)"},
      {"<'a: 'b + 'c, 'b, 'c,>",
       "(Generics < (GenericParam (LifetimeParam 'a : 'b + 'c)) , (GenericParam (LifetimeParam "
       "'b)) , (GenericParam (LifetimeParam 'c)) , >)"},
      {"<'a: 'b +>", "(Generics < (GenericParam (LifetimeParam 'a : 'b +)) >)"},
      {"<'a:>", "(Generics < (GenericParam (LifetimeParam 'a :)) >)"},
      {"<T>", "(Generics < (GenericParam (TypeParam T)) >)"},
      {"<T, U,>", "(Generics < (GenericParam (TypeParam T)) , (GenericParam (TypeParam U)) , >)"},
      {"<T: 'a + 'b, U: 'c +>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound 'a) + (TypeParamBound 'b))) , "
       "(GenericParam (TypeParam U : (TypeParamBound 'c) +)) >)"},
      {"<T: use<'a, T, Self>>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (PreciseCapture use < "
       "(GenericArgument 'a) , (GenericArgument (Type (TypePath (Path (PathSegment T))))) , "
       "(GenericArgument (Type (TypePath (Path (PathSegment Self))))) >)))) >)"},
      {"<T: use<>>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (PreciseCapture use < >)))) >)"},
      // Failures.
      {"<T U>", "error: expected `,` or `>` @ col 3..col 3"},
      {"<1>", "error: expected one of: lifetime, `const`, identifier, `>` @ col 1..col 1"},
      {"<T", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"},
      {"<'a", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"},
      {"<const N>", "error: expected `:` @ col 8..col 8"},
      {"<const 'a: u8>", "error: expected identifier @ col 7..col 7"},
      {"<'a: T>", "error: expected `,` or `>` @ col 5..col 5"},
      {"<T: ~Drop>", "error: expected `const` @ col 5..col 5"},
      {"<T: (~Drop)>", "error: expected `const` @ col 6..col 6"},
      {"<T: 'a 'b>", "error: expected `,` or `>` @ col 7..col 7"},
      {"<T: use<T U>>", "error: expected `,` or `>` @ col 10..col 10"},
      {"<T: use<1>>", "error: expected one of: lifetime, identifier, `>` @ col 8..col 8"},
      {"<T: use<'a", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"},
      {"<'a, $(1)>", "error: expected one of: lifetime, `const`, identifier, `>` @ col 7..col 7"},
      // With paths and types.
      {"<T: Bound + ?Sized = Default, const N: usize>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound (BoundModifier) "
       "(Path (PathSegment Bound)))) + (TypeParamBound (TraitBound (BoundModifier ?) (Path "
       "(PathSegment Sized)))) = (Type (TypePath (Path (PathSegment Default)))))) , (GenericParam "
       "(ConstParam const N : (Type (TypePath (Path (PathSegment usize)))))) >)"},
      {"<T: Iterator<Item = u8> + for<'x> Fn(&'x u8) -> &'x u8>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound (BoundModifier) "
       "(Path (PathSegment Iterator (AngleBracketedArgs < (GenericArgument (AssocType Item = "
       "(Type (TypePath (Path (PathSegment u8)))))) >))))) + (TypeParamBound (TraitBound "
       "(BoundLifetimes for < (GenericParam (LifetimeParam 'x)) >) (BoundModifier) (Path "
       "(PathSegment Fn (ParenthesizedArgs ((Type (TypeReference & 'x (Type (TypePath (Path "
       "(PathSegment u8)))))) ) (ReturnType -> (Type (TypeReference & 'x (Type (TypePath (Path "
       "(PathSegment u8)))))))))))))) >)"},
      {"<T: (?Sized) + ~const Drop + const Clone + async Fn()>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound ((BoundModifier ?) "
       "(Path (PathSegment Sized)) ))) + (TypeParamBound (TraitBound (BoundModifier ~ const) "
       "(Path (PathSegment Drop)))) + (TypeParamBound (TraitBound (BoundModifier const) (Path "
       "(PathSegment Clone)))) + (TypeParamBound (TraitBound (BoundModifier async) (Path "
       "(PathSegment Fn (ParenthesizedArgs () (ReturnType)))))))) >)"},
      {"<T: for<'a> (Tr<'a>)>", "error: expected identifier @ col 12..col 12"},
      {"<U: (for<'a> ~const Tr<'a>)>",
       "(Generics < (GenericParam (TypeParam U : (TypeParamBound (TraitBound ((BoundLifetimes for "
       "< (GenericParam (LifetimeParam 'a)) >) (BoundModifier ~ const) (Path (PathSegment Tr "
       "(AngleBracketedArgs < (GenericArgument 'a) >))) ))))) >)"},
      {"<#[kelplend(may_borrow)] T, #[cfg(x)] 'a, #[a] #[b] const N: usize>",
       "(Generics < (GenericParam (TypeParam (Attribute # [ (Path (PathSegment kelplend)) "
       "(may_borrow) ]) T)) , (GenericParam (LifetimeParam (Attribute # [ (Path (PathSegment "
       "cfg)) (x) ]) 'a)) , (GenericParam (ConstParam (Attribute # [ (Path (PathSegment a)) ]) "
       "(Attribute # [ (Path (PathSegment b)) ]) const N : (Type (TypePath (Path (PathSegment "
       "usize)))))) >)"},
      {"<T: A +, U>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound (BoundModifier) "
       "(Path (PathSegment A)))) +)) , (GenericParam (TypeParam U)) >)"},
      {"<T: Vec<u8>>>", "error: unexpected token @ col 12..col 12"},
      {"<T = Vec<u8>>",
       "(Generics < (GenericParam (TypeParam T = (Type (TypePath (Path (PathSegment Vec "
       "(AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) "
       ">))))))) >)"},
      {"<T: ?Sized,>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound (BoundModifier ?) "
       "(Path (PathSegment Sized)))))) , >)"},
      {"<T = >", "error: expected type @ col 5..col 5"},
      {"<T: ?>", "error: expected identifier @ col 5..col 5"},
      {"<T: (?Sized + Send)>", "error: unexpected token @ col 12..col 12"},
      {"<T: ()>", "error: unexpected end of input, expected identifier @ col 5..col 5"},
      {"<#[a] >", "error: expected one of: lifetime, `const`, identifier @ col 6..col 6"},
      {"<#[a] 1>", "error: expected one of: lifetime, `const`, identifier @ col 6..col 6"},
      {"<#[] T>", "error: unexpected end of input, expected identifier @ col 3..col 3"},
      {"<const N: u8 U>", "error: expected `,` or `>` @ col 13..col 13"},
      {"<T: $(Copy) + $($(?Sized)) + $('a)>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound <none> "
       "(BoundModifier) (Path (PathSegment Copy)) </none>)) + (TypeParamBound (TraitBound <none> "
       "<none> (BoundModifier ?) (Path (PathSegment Sized)) </none> </none>)) + (TypeParamBound "
       "'a))) >)"},
      {"<T: $(Copy + Send)>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound (BoundModifier) "
       "(Path (PathSegment Copy)))) + (TypeParamBound (TraitBound (BoundModifier) (Path "
       "(PathSegment Send)))))) >)"},
      {"<T: $((?Sized))>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound <none> "
       "((BoundModifier ?) (Path (PathSegment Sized)) ) </none>)))) >)"},
      {"<T: $($(for<'a> Tr<'a>) + Send)>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound <none> "
       "(BoundLifetimes for < (GenericParam (LifetimeParam 'a)) >) (BoundModifier) (Path "
       "(PathSegment Tr (AngleBracketedArgs < (GenericArgument 'a) >))) </none>)) + "
       "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send)))))) >)"},
      // With expressions.
      {"<T: Bound + ?Sized = Default, const N: usize = 3,>",
       "(Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound (BoundModifier) "
       "(Path (PathSegment Bound)))) + (TypeParamBound (TraitBound (BoundModifier ?) (Path "
       "(PathSegment Sized)))) = (Type (TypePath (Path (PathSegment Default)))))) , (GenericParam "
       "(ConstParam const N : (Type (TypePath (Path (PathSegment usize)))) = (Expr (ExprLit 3)))) "
       ", >)"},
      {"<const N: [u8; 2] = 5>",
       "(Generics < (GenericParam (ConstParam const N : (Type (TypeArray [ (Type (TypePath (Path "
       "(PathSegment u8)))) ; (Expr (ExprLit 2)) ])) = (Expr (ExprLit 5)))) >)"},
      {"<const N: u8 = -1, const M: bool = true, const K: u8 = N>",
       "(Generics < (GenericParam (ConstParam const N : (Type (TypePath (Path (PathSegment u8)))) "
       "= (Expr (ExprUnary - (Expr (ExprLit 1)))))) , (GenericParam (ConstParam const M : (Type "
       "(TypePath (Path (PathSegment bool)))) = (Expr (ExprLit true)))) , (GenericParam "
       "(ConstParam const K : (Type (TypePath (Path (PathSegment u8)))) = (Expr (ExprPath (Path "
       "(PathSegment N)))))) >)"},
      {"<const N: u8 = >", "error: expected expression @ col 15..col 15"},
      {"<const N: u8 = 1 + 2>", "error: expected `,` or `>` @ col 17..col 17"},
      {"<const N: u8 = a::B>",
       "(Generics < (GenericParam (ConstParam const N : (Type (TypePath (Path (PathSegment u8)))) "
       "= (Expr (ExprPath (Path (PathSegment a) :: (PathSegment B)))))) >)"},
      {"<const N: u8 == 1>", "error: expected `,` or `>` @ col 13..col 13"},
      {"<const N: u8 = { 1 + 2 }>",
       "(Generics < (GenericParam (ConstParam const N : (Type (TypePath (Path (PathSegment u8)))) "
       "= (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprBinary (Expr (ExprLit 1)) + (Expr "
       "(ExprLit 2)))))) }))))) >)"},
      {"<const N: u8 = { let x = 1; x }, T>",
       "(Generics < (GenericParam (ConstParam const N : (Type (TypePath (Path (PathSegment u8)))) "
       "= (Expr (ExprBlock (Block { (Stmt (Local let (Pat (PatIdent x)) = (Expr (ExprLit 1)) ;)) "
       "(Stmt (StmtExpr (Expr (ExprPath (Path (PathSegment x)))))) }))))) , (GenericParam "
       "(TypeParam T)) >)"},
  };
  test::expect_outcomes(cases, generics);
}

TEST(TreeGenerics, OneParameterAndBinders) {
  test::expect_outcomes(
      {{"'a: 'b", "(GenericParam (LifetimeParam 'a : 'b))"},
       {"T", "(GenericParam (TypeParam T))"},
       {"T: 'a", "(GenericParam (TypeParam T : (TypeParamBound 'a)))"},
       {"'a:", "(GenericParam (LifetimeParam 'a :))"},
       {"1", "error: expected one of: lifetime, `const`, identifier @ col 0..col 0"},
       {"",
        "error: unexpected end of input, expected one of: lifetime, `const`, identifier @ "
        "call-site..call-site"},
       {"const", "error: unexpected end of input, expected identifier @ call-site..call-site"},
       {"const N", "error: unexpected end of input, expected `:` @ call-site..call-site"}},
      generic_param);
  test::expect_outcomes(
      {{"T", "(TypeParam T)"},
       {"T: 'a + use<'a>",
        "(TypeParam T : (TypeParamBound 'a) + (TypeParamBound (PreciseCapture use < (GenericArgument "
        "'a) >)))"},
       {"#[a] #[b(c)] T: Copy = u8",
        "(TypeParam (Attribute # [ (Path (PathSegment a)) ]) (Attribute # [ (Path (PathSegment b)) (c) "
        "]) T : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Copy)))) = (Type "
        "(TypePath (Path (PathSegment u8)))))"},
       {"'a", "error: expected identifier @ col 0..col 0"},
       {"T U", "error: unexpected token @ col 2..col 2"},
       {"#[a] 'a", "error: expected identifier @ col 5..col 5"}},
      type_param);
  test::expect_outcomes(
      {{"for<>", "(BoundLifetimes for < >)"},
       {"for<'a>", "(BoundLifetimes for < (GenericParam (LifetimeParam 'a)) >)"},
       {"for<'a, 'b: 'a,>",
        "(BoundLifetimes for < (GenericParam (LifetimeParam 'a)) , (GenericParam (LifetimeParam 'b : "
        "'a)) , >)"},
       {"for<'a: 'b + 'c>", "(BoundLifetimes for < (GenericParam (LifetimeParam 'a : 'b + 'c)) >)"},
       {"for<T>", "error: expected lifetime or `>` @ col 4..col 4"},
       {"for<'a 'b>", "error: expected `,` or `>` @ col 7..col 7"},
       {"for", "error: unexpected end of input, expected `<` @ call-site..call-site"},
       {"for<",
        "error: unexpected end of input, expected lifetime or `>` @ "
        "call-site..call-site"},
       {"fore<'a>", "error: expected `for` @ col 0..col 0"}},
      bound_lifetimes);
}

TEST(TreeGenerics, Bounds) {
  const test::OutcomeCase cases[] = {
      {"use<T,>",
       "(TypeParamBound (PreciseCapture use < (GenericArgument (Type (TypePath (Path (PathSegment "
       "T))))) , >))"},
      {"$('a)", "(TypeParamBound 'a)"},
      {"$($('a))", "(TypeParamBound 'a)"},
      {"$(use<'a>)", "(TypeParamBound (PreciseCapture use < (GenericArgument 'a) >))"},
      {"", "error: unexpected end of input, expected bound @ call-site..call-site"},
      {"~", "error: unexpected end of input, expected `const` @ call-site..call-site"},
      {"~Drop", "error: expected `const` @ col 1..col 1"},
      {"(~Drop)", "error: expected `const` @ col 2..col 2"},
      {"use<T U>", "error: expected `,` or `>` @ col 6..col 6"},
      {"use<1>", "error: expected one of: lifetime, identifier, `>` @ col 4..col 4"},
      {"use", "error: unexpected end of input, expected `<` @ call-site..call-site"},
      {"$()", "error: unexpected end of input, expected bound @ call-site..call-site"},
      {"()", "error: unexpected end of input, expected identifier @ col 1..col 1"},
      {"async ?Fn()",
       "(TypeParamBound (TraitBound (BoundModifier async ?) (Path (PathSegment Fn "
       "(ParenthesizedArgs () (ReturnType))))))"},
      {"const ~Drop", "error: expected identifier @ col 6..col 6"},
      {"for<'a> for<'b> Tr", "error: expected identifier @ col 8..col 8"},
      {"?", "error: unexpected end of input, expected identifier @ call-site..call-site"},
      {"::a::B<'c>",
       "(TypeParamBound (TraitBound (BoundModifier) (Path :: (PathSegment a) :: (PathSegment B "
       "(AngleBracketedArgs < (GenericArgument 'c) >)))))"},
      {"$(Copy)", "(TypeParamBound (TraitBound <none> (BoundModifier) (Path (PathSegment Copy)) </none>))"},
      {"$((?Sized))",
       "(TypeParamBound (TraitBound <none> ((BoundModifier ?) (Path (PathSegment Sized)) ) "
       "</none>))"},
      {"$($(for<'a> Tr<'a>))",
       "(TypeParamBound (TraitBound <none> <none> (BoundLifetimes for < (GenericParam "
       "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment Tr (AngleBracketedArgs < "
       "(GenericArgument 'a) >))) </none> </none>))"},
      {"$($(Tr) )",
       "(TypeParamBound (TraitBound <none> <none> (BoundModifier) (Path (PathSegment Tr)) </none> "
       "</none>))"},
      {"$(Tr) + Send", "error: unexpected token @ col 6..col 6"},
  };
  test::expect_outcomes(cases, bound);
}

TEST(TreeGenerics, WhereClauses) {
  const test::OutcomeCase cases[] = {
      {"where", "(WhereClause where)"},
      {"where 'a: 'b + 'c", "(WhereClause where (WherePredicate (PredicateLifetime 'a : 'b + 'c)))"},
      {"where 'a: 'b, 'b:,",
       "(WhereClause where (WherePredicate (PredicateLifetime 'a : 'b)) , (WherePredicate "
       "(PredicateLifetime 'b :)) ,)"},
      {"where 'a:", "(WhereClause where (WherePredicate (PredicateLifetime 'a :)))"},
      {"where 'a 'b", "error: expected `:` @ col 9..col 9"},
      {"where for<T> T: Copy", "error: expected lifetime or `>` @ col 10..col 10"},
      {"where for<'a 'b> T: Copy", "error: expected `,` or `>` @ col 13..col 13"},
      {"where 'a: 'b 'c: 'd", "error: unexpected token @ col 13..col 13"},
      {"wher", "error: expected `where` @ col 0..col 0"},
      {"where T: Trait<'a>, for<'b> F: Fn(&'b u8), 'a: 'b + 'c, Vec<T>: Clone,",
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Trait "
       "(AngleBracketedArgs < (GenericArgument 'a) >))))))) , (WherePredicate (PredicateType "
       "(BoundLifetimes for < (GenericParam (LifetimeParam 'b)) >) (Type (TypePath (Path "
       "(PathSegment F)))) : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Fn "
       "(ParenthesizedArgs ((Type (TypeReference & 'b (Type (TypePath (Path (PathSegment u8)))))) "
       ") (ReturnType)))))))) , (WherePredicate (PredicateLifetime 'a : 'b + 'c)) , "
       "(WherePredicate (PredicateType (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs "
       "< (GenericArgument (Type (TypePath (Path (PathSegment T))))) >))))) : (TypeParamBound "
       "(TraitBound (BoundModifier) (Path (PathSegment Clone)))))) ,)"},
      {"where (u8, T): Copy",
       "(WhereClause where (WherePredicate (PredicateType (Type (TypeTuple ((Type (TypePath (Path "
       "(PathSegment u8)))) , (Type (TypePath (Path (PathSegment T)))) ))) : (TypeParamBound "
       "(TraitBound (BoundModifier) (Path (PathSegment Copy)))))))"},
      {"where T:",
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) :)))"},
      {"where T:,",
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) :)) ,)"},
      {"where T: ?Sized + 'a + use<'a>",
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) : (TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment Sized)))) + "
       "(TypeParamBound 'a) + (TypeParamBound (PreciseCapture use < (GenericArgument 'a) >)))))"},
      {"where for<'a> &'a T: Tr<'a>",
       "(WhereClause where (WherePredicate (PredicateType (BoundLifetimes for < (GenericParam "
       "(LifetimeParam 'a)) >) (Type (TypeReference & 'a (Type (TypePath (Path (PathSegment "
       "T)))))) : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Tr "
       "(AngleBracketedArgs < (GenericArgument 'a) >))))))))"},
      {"where $(T): $(Copy)",
       "(WhereClause where (WherePredicate (PredicateType (Type (TypeGroup <none> (Type (TypePath "
       "(Path (PathSegment T)))) </none>)) : (TypeParamBound (TraitBound <none> (BoundModifier) "
       "(Path (PathSegment Copy)) </none>)))))"},
      {"where T Copy", "error: expected `:` @ col 8..col 8"},
      {"where T: Copy U: Copy", "error: unexpected token @ col 14..col 14"},
      {"where T: 1", "error: unexpected token @ col 9..col 9"},
      {"where for<'a> 1: Copy", "error: expected type @ col 14..col 14"},
  };
  test::expect_outcomes(cases, where_clause);
  test::expect_outcomes(
      {{"'a: 'b", "(WherePredicate (PredicateLifetime 'a : 'b))"},
       {"'a", "error: unexpected end of input, expected `:` @ call-site..call-site"},
       {"'a: 'b +", "(WherePredicate (PredicateLifetime 'a : 'b +))"},
       {"for<'a:", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"},
       {"for<'a> T: 'a",
        "(WherePredicate (PredicateType (BoundLifetimes for < (GenericParam (LifetimeParam 'a)) >) "
        "(Type (TypePath (Path (PathSegment T)))) : (TypeParamBound 'a)))"},
       {"for<'a>", "error: unexpected end of input, expected type @ call-site..call-site"},
       {"T", "error: unexpected end of input, expected `:` @ call-site..call-site"},
       {"T: +", "error: unexpected token @ col 3..col 3"}},
      predicate);
}

// The model printed a type parameter's `:` only before bounds; the tree
// shows and prints the input.
TEST(TreeGenerics, ColonWithoutBoundsIsPrinted) {
  test::expect_outcomes({{"<T:>", "(Generics < (GenericParam (TypeParam T :)) >)"}}, generics);
  test::expect_outcomes({{"T: = u8", "(TypeParam T : = (Type (TypePath (Path (PathSegment u8)))))"}},
                        type_param);
}

TEST(TreeVisibility, Forms) {
  const test::OutcomeCase cases[] = {
      {"", "(Visibility)"},
      {"pub", "(Visibility pub)"},
      {"pub(crate)", "(Visibility (VisRestricted pub ((Path (PathSegment crate)) )))"},
      {"pub(self)", "(Visibility (VisRestricted pub ((Path (PathSegment self)) )))"},
      {"pub(super)", "(Visibility (VisRestricted pub ((Path (PathSegment super)) )))"},
      {"pub (crate)", "(Visibility (VisRestricted pub ((Path (PathSegment crate)) )))"},
      {"$()", "(Visibility <none> </none>)"},
      {"$(pub)", "(Visibility <none> pub </none>)"},
      {"$($())", "(Visibility <none> <none> </none> </none>)"},
      {"$($(pub(crate)))",
       "(Visibility <none> <none> (VisRestricted pub ((Path (PathSegment crate)) )) </none> "
       "</none>)"},
      {"$(pub(self))", "(Visibility <none> (VisRestricted pub ((Path (PathSegment self)) )) </none>)"},
      {"$(pub)(crate)", "(Visibility (VisRestricted pub ((Path (PathSegment crate)) )))"},
      {"$($(pub) )", "(Visibility <none> <none> pub </none> </none>)"},
      // Failures: parentheses that are no restriction are left over.
      {"pub (A, B)", "error: unexpected token @ col 4..col 4"},
      {"pub(crate x)", "error: unexpected token @ col 3..col 3"},
      {"$(u8)", "error: unexpected token @ col 2..col 2"},
      {"$(pub u8)", "error: unexpected token @ col 6..col 6"},
      {"pub()", "error: unexpected token @ col 3..col 3"},
      {"pub(in)", "error: unexpected end of input, expected identifier @ col 6..col 6"},
      {"pub(in a::b)", "(Visibility (VisRestricted pub (in (Path (PathSegment a) :: (PathSegment b)) )))"},
      {"pub(in crate::a)",
       "(Visibility (VisRestricted pub (in (Path (PathSegment crate) :: (PathSegment a)) )))"},
      {"pub(in ::a)", "(Visibility (VisRestricted pub (in (Path :: (PathSegment a)) )))"},
      {"pub(in $(a::b))",
       "(Visibility (VisRestricted pub (in <none> (Path (PathSegment a) :: (PathSegment b)) "
       "</none> )))"},
      {"$(pub(in $(a::b)))",
       "(Visibility <none> (VisRestricted pub (in <none> (Path (PathSegment a) :: (PathSegment "
       "b)) </none> )) </none>)"},
      {"pub(in $($(a)))",
       "(Visibility (VisRestricted pub (in <none> <none> (Path (PathSegment a)) </none> </none> "
       ")))"},
      {"pub(in a b)", "error: unexpected token @ col 9..col 9"},
      {"pub(in a<T>)", "error: unexpected token @ col 8..col 8"},
      {"pub(in a::)", "error: unexpected end of input, expected identifier @ col 10..col 10"},
  };
  test::expect_outcomes(cases, visibility);
}

// An empty visibility stands before the invisible groups that open where
// it is: they belong to what follows (a field's type, kept as a TypeGroup).
TEST(TreeVisibility, EmptyBeforeAGroupThatFollows) {
  const auto field = [](syn::Cursor& c, syn::TreeBuilder& b) -> syn::Parsed {
    const syn::NodeId n = b.open(syn::NodeKind::Field, c);
    if (!syn::read_visibility(c, b) || !syn::parse_type(c, b)) return false;
    b.close(n, c);
    return true;
  };
  EXPECT_EQ(
      test::tree_outcome("$(u8)", field),
      "(Field (Visibility) (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) </none>)))");
  EXPECT_EQ(
      test::tree_outcome("$() $(u8)", field),
      "(Field (Visibility <none> </none>) (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) "
      "</none>)))");
}

TEST(TreeAttr, FormsAndFailures) {
  const test::OutcomeCase outer[] = {
      {"", ""},
      {"#(a)", "error: expected square brackets @ col 1..col 1"},
      {"#", "error: unexpected end of input, expected square brackets @ call-site..call-site"},
      {"#![a]", "error: expected square brackets @ col 1..col 1"},
      {"#[]", "error: unexpected end of input, expected identifier @ col 2..col 2"},
      {"#[inline]", "(Attribute # [ (Path (PathSegment inline)) ])"},
      {"#[a::b::c]", "(Attribute # [ (Path (PathSegment a) :: (PathSegment b) :: (PathSegment c)) ])"},
      {"#[::a]", "(Attribute # [ (Path :: (PathSegment a)) ])"},
      {"#[r#path]", "(Attribute # [ (Path (PathSegment r#path)) ])"},
      {"#[repr(C, align(8))]", "(Attribute # [ (Path (PathSegment repr)) (C , align (8)) ])"},
      {"#[a[b c]]", "(Attribute # [ (Path (PathSegment a)) [b c] ])"},
      {"#[a{ b = c; }]", "(Attribute # [ (Path (PathSegment a)) {b = c ;} ])"},
      {"#[unsafe(no_mangle)]", "(Attribute # [ (Path (PathSegment unsafe)) (no_mangle) ])"},
      {"#[crate::kelplend(may_borrow(A, B))]",
       "(Attribute # [ (Path (PathSegment crate) :: (PathSegment kelplend)) (may_borrow (A , B)) "
       "])"},
      {"#[a] #[b(c)] #[d::e[$(f)]]",
       "(Attribute # [ (Path (PathSegment a)) ]) (Attribute # [ (Path (PathSegment b)) (c) ]) "
       "(Attribute # [ (Path (PathSegment d) :: (PathSegment e)) [f] ])"},
      {"#[a b]", "error: unexpected token @ col 4..col 4"},
      {"#[a(b) c]", "error: unexpected token @ col 7..col 7"},
      {"#[a(b)(c)]", "error: unexpected token @ col 6..col 6"},
      {"#[a::b c]", "error: unexpected token @ col 7..col 7"},
      {"#[a<T>]", "error: unexpected token @ col 3..col 3"},
      {"#[$(repr(C))]", "(Attribute # [ <none> (Path (PathSegment repr)) (C) </none> ])"},
      {"#[$(a::b)]", "(Attribute # [ <none> (Path (PathSegment a) :: (PathSegment b)) </none> ])"},
      {"#[$($(a)(b))]", "(Attribute # [ <none> (Path (PathSegment a)) (b) </none> ])"},
      {"#[$(repr)(C)]", "(Attribute # [ (Path (PathSegment repr)) (C) ])"},
      {"#[$(a) b]", "error: unexpected token @ col 7..col 7"},
      {"#[a] #(b)", "error: expected square brackets @ col 6..col 6"},
      {"#[doc = \"text\"]",
       "(Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit \"text\"))) ])"},
      {"#[path = 1]", "(Attribute # [ (Path (PathSegment path)) (MetaNameValue = (Expr (ExprLit 1))) ])"},
      {"#[path = -1 + a::b * (c)]",
       "(Attribute # [ (Path (PathSegment path)) (MetaNameValue = (Expr (ExprBinary (Expr "
       "(ExprUnary - (Expr (ExprLit 1)))) + (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment "
       "a) :: (PathSegment b)))) * (Expr (ExprParen ((Expr (ExprPath (Path (PathSegment c)))) "
       ")))))))) ])"},
      {"/// Hi.\n/** Block. */",
       "(Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit \" Hi.\"))) ]) "
       "(Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit \" Block. \"))) ])"},
      {"#[a = \"x\" y]", "error: unexpected token @ col 10..col 10"},
      {"#[$(doc = \"x\")]",
       "(Attribute # [ <none> (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit \"x\"))) "
       "</none> ])"},
      {"#[$($(a) = 1)]",
       "(Attribute # [ <none> (Path (PathSegment a)) (MetaNameValue = (Expr (ExprLit 1))) </none> "
       "])"},
      {"#[a = $(1)]",
       "(Attribute # [ (Path (PathSegment a)) (MetaNameValue = (Expr (ExprGroup <none> (Expr "
       "(ExprLit 1)) </none>))) ])"},
      {"#[a =]", "error: unexpected end of input, expected expression @ col 5..col 5"},
      {"#[a == 1]", "error: expected expression @ col 5..col 5"},
      {"#[a = b => c]", "error: unexpected token @ col 8..col 8"},
      {"#[a = { 1 }]",
       "(Attribute # [ (Path (PathSegment a)) (MetaNameValue = (Expr (ExprBlock (Block { (Stmt "
       "(StmtExpr (Expr (ExprLit 1)))) })))) ])"},
      {"#[a = { let x = 1; x }]",
       "(Attribute # [ (Path (PathSegment a)) (MetaNameValue = (Expr (ExprBlock (Block { (Stmt "
       "(Local let (Pat (PatIdent x)) = (Expr (ExprLit 1)) ;)) (Stmt (StmtExpr (Expr (ExprPath "
       "(Path (PathSegment x)))))) })))) ])"},
  };
  for (const test::OutcomeCase& tc : outer) expect_attrs({tc}, outer_attrs);
  expect_attrs(
      {{"", ""},
       {"#[a]", "error: unexpected token @ col 0..col 0"},
       {"#![a] #!(b)", "error: expected square brackets @ col 8..col 8"},
       {"#![a] #!", "error: unexpected end of input, expected square brackets @ call-site..call-site"},
       {"# !x", "error: expected square brackets @ col 3..col 3"},
       {"#![a] #![b(c)]",
        "(Attribute # ! [ (Path (PathSegment a)) ]) (Attribute # ! [ (Path (PathSegment b)) (c) ])"},
       {"#![a::b c]", "error: unexpected token @ col 8..col 8"},
       {"#![$(a)]", "(Attribute # ! [ <none> (Path (PathSegment a)) </none> ])"}},
      inner_attrs);
}

// Invisible groups nested around one node that keeps them, each a level:
// 256 are accepted, more are one error at the node's first token.
tok::TokenStream in_groups(tok::TokenStream s, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    tok::TokenStream wrapped;
    wrapped.push(tok::make_group(tok::Delimiter::None, std::move(s)));
    s = std::move(wrapped);
  }
  return s;
}

syn::Lexed nested_groups(std::string_view text, std::uint32_t n) {
  syn::Lexed lexed = test::lex_text(text);
  lexed.stream = in_groups(std::move(lexed.stream), n);
  return lexed;
}

// `#[...]` with what the brackets hold in `n` groups.
syn::Lexed nested_attr_contents(std::string_view text, std::uint32_t n) {
  syn::Lexed lexed = test::lex_text(text);
  const auto& brackets = get<tok::Group>(lexed.stream[1]);
  tok::TokenStream attr;
  attr.push(lexed.stream[0]);
  attr.push(tok::Group{brackets.delimiter, tok::GroupStream(in_groups(brackets.inner(), n)), brackets.span,
                       brackets.span_open, brackets.span_close});
  lexed.stream = std::move(attr);
  return lexed;
}

// `one` with each `<none>` and `</none>` repeated `n` times.
std::string with_groups(std::string one, std::uint32_t n) {
  std::string open, close;
  for (std::uint32_t i = 0; i < n; ++i) {
    open += (i ? " " : "") + std::string("<none>");
    close += (i ? " " : "") + std::string("</none>");
  }
  std::string out;
  for (std::size_t i = 0; i < one.size();) {
    if (one.compare(i, 6, "<none>") == 0) {
      out += open;
      i += 6;
    } else if (one.compare(i, 7, "</none>") == 0) {
      out += close;
      i += 7;
    } else {
      out += one[i++];
    }
  }
  return out;
}

TEST(TreeGenerics, NestedGroups) {
  // The dump in one group; in more, each group kept at every level. Past
  // the limit the one error, at the first token.
  const test::OutcomeCase bounds[] = {
      {"'a", "(TypeParamBound 'a)"},
      {"Copy", "(TypeParamBound (TraitBound <none> (BoundModifier) (Path (PathSegment Copy)) </none>))"},
      {"(?Sized)",
       "(TypeParamBound (TraitBound <none> ((BoundModifier ?) (Path (PathSegment Sized)) ) </none>))"},
      {"use<'a>", "(TypeParamBound (PreciseCapture use < (GenericArgument 'a) >))"},
  };
  const test::OutcomeCase visibilities[] = {
      {"pub(crate)", "(Visibility <none> (VisRestricted pub ((Path (PathSegment crate)) )) </none>)"},
      {"pub", "(Visibility <none> pub </none>)"},
      {"", "(Visibility <none> </none>)"},
  };
  const std::string too_deep = "error: nested too deeply: more than 256 levels @ ";
  for (const std::uint32_t n : {1u, 255u, 256u, 257u, 100'000u}) {
    SCOPED_TRACE(n);
    for (const test::OutcomeCase& tc : bounds) {
      SCOPED_TRACE(tc.text);
      EXPECT_EQ(tree_roots(nested_groups(tc.text, n), bound),
                n > 256 ? too_deep + "col 0..col 0" : with_groups(std::string(tc.outcome), n));
    }
    for (const test::OutcomeCase& tc : visibilities) {
      SCOPED_TRACE(tc.text);
      const std::string at = tc.text.empty() ? "call-site..call-site" : "col 0..col 0";
      EXPECT_EQ(tree_roots(nested_groups(tc.text, n), visibility),
                n > 256 ? too_deep + at : with_groups(std::string(tc.outcome), n));
    }
    EXPECT_EQ(tree_roots(nested_attr_contents("#[repr(C)]", n), outer_attrs),
              n > 256 ? too_deep + "col 2..col 2"
                      : with_groups("(Attribute # [ <none> (Path (PathSegment repr)) (C) </none> ])", n));
  }
}

// Bounds whose paths nest generic arguments: each argument list a level.
TEST(TreeGenerics, NestedBoundArguments) {
  for (const std::uint32_t n : {255u, 256u, 257u, 100'000u}) {
    SCOPED_TRACE(n);
    std::string text = "where T: ";
    for (std::uint32_t i = 0; i < n; ++i) text += "A<";
    text += "u8";
    text.append(n, '>');
    const std::string outcome = test::tree_outcome(text, where_clause);
    if (n > 256) {
      EXPECT_EQ(outcome, "error: nested too deeply: more than 256 levels @ col 522..col 522");
    } else {
      EXPECT_EQ(outcome.rfind("(WhereClause where (WherePredicate", 0), 0u) << outcome.substr(0, 100);
      EXPECT_EQ(test::printed_difference(text, where_clause), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace kl

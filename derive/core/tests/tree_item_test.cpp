// The flat tree's parser of the derive input: each text's dump, or its
// error with both spans, as recorded from the node model's parser, and on
// success the input's tokens printed back.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

// Spans as "line:column", or "call-site".
std::string located(const syn::Lexed& lexed, tok::Span span) {
  if (span.is_call_site()) return "call-site";
  const std::uint32_t i = span.input_index();
  if (i >= lexed.locations.size()) return "span #" + std::to_string(i);
  return std::to_string(lexed.locations[i].line) + ":" + std::to_string(lexed.locations[i].column);
}

// The derive input's dump, or its error with both spans; and, when it
// parsed, the first difference between the input and what the tree prints.
struct ItemOutcome {
  std::string text;
  std::optional<std::string> printed_difference;
};

ItemOutcome item_outcome(const syn::Lexed& lexed) {
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  if (syn::Status st = syn::parse_derive_input(buf.begin(), b); !st) {
    const tok::Error& e = st.error();
    return {"error: " + e.text() + " @ " + located(lexed, e.start()) + ".." + located(lexed, e.end()),
            std::nullopt};
  }
  return {syn::dump(tree, 0), test::first_difference(lexed.stream, syn::printed(tree, 0))};
}

// Each text's recorded outcome and, when it parsed, its tokens printed back
// (those looked through, in invisible groups that `$( ... )` stands for, as
// their contents).
void expect_items(std::span<const test::OutcomeCase> cases) {
  for (const test::OutcomeCase& tc : cases) {
    SCOPED_TRACE(tc.text);
    const ItemOutcome outcome = item_outcome(test::lex_for_compare(tc.text));
    EXPECT_EQ(outcome.text, tc.outcome);
    if (tc.text.find("$(") == std::string_view::npos) {
      EXPECT_EQ(outcome.printed_difference, std::nullopt);
    }
  }
}

TEST(TreeItem, BodyForms) {
  const test::OutcomeCase texts[] = {
      {"struct S;", "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields) ;))"},
      {"struct S {}",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { }))))"},
      {"struct S();",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ())) ;))"},
      {"struct S { a: u8, b: u16 }",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { (Field "
       "(Visibility) a : (Type (TypePath (Path (PathSegment u8))))) , (Field (Visibility) b : "
       "(Type (TypePath (Path (PathSegment u16))))) }))))"},
      {"struct S { a: u8, }",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { (Field "
       "(Visibility) a : (Type (TypePath (Path (PathSegment u8))))) , }))))"},
      {"struct S(u8, u16,);",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypePath (Path (PathSegment u8))))) , (Field (Visibility) (Type "
       "(TypePath (Path (PathSegment u16))))) , ))) ;))"},
      {"pub struct S(pub u8, u16);",
       "(DeriveItem (Visibility pub) struct S (Generics) (StructBody (Fields (FieldsUnnamed "
       "((Field (Visibility pub) (Type (TypePath (Path (PathSegment u8))))) , (Field (Visibility) "
       "(Type (TypePath (Path (PathSegment u16))))) ))) ;))"},
      {"struct r#type { r#fn: u8, pub r#struct: u8 }",
       "(DeriveItem (Visibility) struct r#type (Generics) (StructBody (Fields (FieldsNamed { "
       "(Field (Visibility) r#fn : (Type (TypePath (Path (PathSegment u8))))) , (Field "
       "(Visibility pub) r#struct : (Type (TypePath (Path (PathSegment u8))))) }))))"},
      {"enum E {}", "(DeriveItem (Visibility) enum E (Generics) (EnumBody { }))"},
      {"enum E { A }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields)) "
       "}))"},
      {"enum E { A, B, C, }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields)) "
       ", (Variant (Visibility) B (Fields)) , (Variant (Visibility) C (Fields)) , }))"},
      {"enum E { A(), B {}, C(u8, u16), D { x: u8, y: u8, } }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields "
       "(FieldsUnnamed ()))) , (Variant (Visibility) B (Fields (FieldsNamed { }))) , (Variant "
       "(Visibility) C (Fields (FieldsUnnamed ((Field (Visibility) (Type (TypePath (Path "
       "(PathSegment u8))))) , (Field (Visibility) (Type (TypePath (Path (PathSegment u16))))) "
       ")))) , (Variant (Visibility) D (Fields (FieldsNamed { (Field (Visibility) x : (Type "
       "(TypePath (Path (PathSegment u8))))) , (Field (Visibility) y : (Type (TypePath (Path "
       "(PathSegment u8))))) , }))) }))"},
      {"pub enum E { pub A, pub B(u8) }",
       "(DeriveItem (Visibility pub) enum E (Generics) (EnumBody { (Variant (Visibility pub) A "
       "(Fields)) , (Variant (Visibility pub) B (Fields (FieldsUnnamed ((Field (Visibility) (Type "
       "(TypePath (Path (PathSegment u8))))) )))) }))"},
      {"union U { a: u32 }",
       "(DeriveItem (Visibility) union U (Generics) (UnionBody (FieldsNamed { (Field (Visibility) "
       "a : (Type (TypePath (Path (PathSegment u32))))) })))"},
      {"union U { a: u32, pub b: f32, }",
       "(DeriveItem (Visibility) union U (Generics) (UnionBody (FieldsNamed { (Field (Visibility) "
       "a : (Type (TypePath (Path (PathSegment u32))))) , (Field (Visibility pub) b : (Type "
       "(TypePath (Path (PathSegment f32))))) , })))"},
      {"pub union U {}", "(DeriveItem (Visibility pub) union U (Generics) (UnionBody (FieldsNamed { })))"},
      // Through the other families' parsers.
      {"#[repr(C)] #[a::b(c)] pub(crate) struct S<'a, T: Copy + 'a, const N: usize>(pub &'a T, (T, u8)) "
       "where "
       "T: Clone;",
       "(DeriveItem (Attribute # [ (Path (PathSegment repr)) (C) ]) (Attribute # [ (Path (PathSegment "
       "a) :: (PathSegment b)) (c) ]) (Visibility (VisRestricted pub ((Path (PathSegment crate)) ))) "
       "struct S (Generics < (GenericParam (LifetimeParam 'a)) , (GenericParam (TypeParam T : "
       "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Copy)))) + (TypeParamBound 'a))) "
       ", (GenericParam (ConstParam const N : (Type (TypePath (Path (PathSegment usize)))))) >) "
       "(StructBody (Fields (FieldsUnnamed ((Field (Visibility pub) (Type (TypeReference & 'a (Type "
       "(TypePath (Path (PathSegment T))))))) , (Field (Visibility) (Type (TypeTuple ((Type (TypePath "
       "(Path (PathSegment T)))) , (Type (TypePath (Path (PathSegment u8)))) )))) ))) (WhereClause "
       "where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment T)))) : (TypeParamBound "
       "(TraitBound (BoundModifier) (Path (PathSegment Clone))))))) ;))"},
      {"struct S<T> where T: Copy { a: T }",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (TypeParam T)) >) (StructBody "
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Copy))))))) "
       "(Fields (FieldsNamed { (Field (Visibility) a : (Type (TypePath (Path (PathSegment T))))) "
       "}))))"},
      {"struct S<T> where T: Copy;",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (TypeParam T)) >) (StructBody "
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Copy))))))) "
       "(Fields) ;))"},
      {"struct S(u8) where u8: Copy;",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypePath (Path (PathSegment u8))))) ))) (WhereClause where "
       "(WherePredicate (PredicateType (Type (TypePath (Path (PathSegment u8)))) : "
       "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Copy))))))) ;))"},
      {"pub(in crate::a) enum E<T> { A, B(T,), C { x: T }, #[cfg(x)] D }",
       "(DeriveItem (Visibility (VisRestricted pub (in (Path (PathSegment crate) :: (PathSegment "
       "a)) ))) enum E (Generics < (GenericParam (TypeParam T)) >) (EnumBody { (Variant "
       "(Visibility) A (Fields)) , (Variant (Visibility) B (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypePath (Path (PathSegment T))))) , )))) , (Variant (Visibility) C "
       "(Fields (FieldsNamed { (Field (Visibility) x : (Type (TypePath (Path (PathSegment T))))) "
       "}))) , (Variant (Attribute # [ (Path (PathSegment cfg)) (x) ]) (Visibility) D (Fields)) "
       "}))"},
      {"enum E where Self: Sized { A }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody (WhereClause where (WherePredicate "
       "(PredicateType (Type (TypePath (Path (PathSegment Self)))) : (TypeParamBound (TraitBound "
       "(BoundModifier) (Path (PathSegment Sized))))))) { (Variant (Visibility) A (Fields)) }))"},
      {"union U<T> where T: Copy { a: T, b: f32, }",
       "(DeriveItem (Visibility) union U (Generics < (GenericParam (TypeParam T)) >) (UnionBody "
       "(WhereClause where (WherePredicate (PredicateType (Type (TypePath (Path (PathSegment "
       "T)))) : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Copy))))))) "
       "(FieldsNamed { (Field (Visibility) a : (Type (TypePath (Path (PathSegment T))))) , (Field "
       "(Visibility) b : (Type (TypePath (Path (PathSegment f32))))) , })))"},
      {"struct S { pub(self) a: u8, pub(super) b: Vec<Vec<u8>>, pub(in super::m) c: <T as Tr>::A }",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { (Field "
       "(Visibility (VisRestricted pub ((Path (PathSegment self)) ))) a : (Type (TypePath (Path "
       "(PathSegment u8))))) , (Field (Visibility (VisRestricted pub ((Path (PathSegment super)) "
       "))) b : (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument "
       "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
       "(TypePath (Path (PathSegment u8))))) >)))))) >)))))) , (Field (Visibility (VisRestricted "
       "pub (in (Path (PathSegment super) :: (PathSegment m)) ))) c : (Type (TypePath (QSelf < "
       "(Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment Tr)) >) (Path :: "
       "(PathSegment A))))) }))))"},
      {"struct S(pub (A, B), pub (crate) u8);",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility pub) (Type (TypeTuple ((Type (TypePath (Path (PathSegment A)))) , (Type "
       "(TypePath (Path (PathSegment B)))) )))) , (Field (Visibility (VisRestricted pub ((Path "
       "(PathSegment crate)) ))) (Type (TypePath (Path (PathSegment u8))))) ))) ;))"},
      {"#[doc = \"x\"] struct S { #[doc = \"y\"] a: [u8; N], b: [u8; { let a = 1; a }] }",
       "(DeriveItem (Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit "
       "\"x\"))) ]) (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { (Field "
       "(Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit \"y\"))) ]) "
       "(Visibility) a : (Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr "
       "(ExprPath (Path (PathSegment N)))) ]))) , (Field (Visibility) b : (Type (TypeArray [ "
       "(Type (TypePath (Path (PathSegment u8)))) ; (Expr (ExprBlock (Block { (Stmt (Local let "
       "(Pat (PatIdent a)) = (Expr (ExprLit 1)) ;)) (Stmt (StmtExpr (Expr (ExprPath (Path "
       "(PathSegment a)))))) }))) ]))) }))))"},
  };
  expect_items(texts);
}

TEST(TreeItem, Discriminants) {
  const test::OutcomeCase texts[] = {
      {"enum E { A = 1, B(u8) = 2, C { x: u8 } = 3, }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields) "
       "(Discriminant = (Expr (ExprLit 1)))) , (Variant (Visibility) B (Fields (FieldsUnnamed "
       "((Field (Visibility) (Type (TypePath (Path (PathSegment u8))))) ))) (Discriminant = (Expr "
       "(ExprLit 2)))) , (Variant (Visibility) C (Fields (FieldsNamed { (Field (Visibility) x : "
       "(Type (TypePath (Path (PathSegment u8))))) })) (Discriminant = (Expr (ExprLit 3)))) , }))"},
      {"enum E { A = 1 << 0, B = -1, C = { 2 * N } as isize, D = match x { _ => 1 } }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields) "
       "(Discriminant = (Expr (ExprBinary (Expr (ExprLit 1)) << (Expr (ExprLit 0)))))) , (Variant "
       "(Visibility) B (Fields) (Discriminant = (Expr (ExprUnary - (Expr (ExprLit 1)))))) , "
       "(Variant (Visibility) C (Fields) (Discriminant = (Expr (ExprCast (Expr (ExprBlock (Block "
       "{ (Stmt (StmtExpr (Expr (ExprBinary (Expr (ExprLit 2)) * (Expr (ExprPath (Path "
       "(PathSegment N)))))))) }))) as (Type (TypePath (Path (PathSegment isize)))))))) , "
       "(Variant (Visibility) D (Fields) (Discriminant = (Expr (ExprMatch match (Expr (ExprPath "
       "(Path (PathSegment x)))) { (Arm (Pat (PatWild _)) => (Expr (ExprLit 1))) })))) }))"},
      {"enum E { A = $(1), B = $(-1) + 2, C = $($(N)) }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields) "
       "(Discriminant = (Expr (ExprGroup <none> (Expr (ExprLit 1)) </none>)))) , (Variant "
       "(Visibility) B (Fields) (Discriminant = (Expr (ExprBinary (Expr (ExprGroup <none> (Expr "
       "(ExprUnary - (Expr (ExprLit 1)))) </none>)) + (Expr (ExprLit 2)))))) , (Variant "
       "(Visibility) C (Fields) (Discriminant = (Expr (ExprGroup <none> (Expr (ExprGroup <none> "
       "(Expr (ExprPath (Path (PathSegment N)))) </none>)) </none>)))) }))"},
      {"enum E { A = == }", "error: expected expression @ 1:13..1:13"},
      {"enum E { A = }", "error: unexpected end of input, expected expression @ 1:13..1:13"},
      {"enum E { A = 1 B }", "error: expected `,` @ 1:15..1:15"},
      {"enum E { A = 1 2 }", "error: expected `,` @ 1:15..1:15"},
      {"enum E { A = (1 2) }", "error: expected `,` @ 1:16..1:16"},
  };
  expect_items(texts);
}

TEST(TreeItem, FailuresHaveTheirMessageAndSpans) {
  const test::OutcomeCase texts[] = {
      {"",
       "error: unexpected end of input, expected one of: `struct`, `enum`, `union` @ "
       "call-site..call-site"},
      {"fn f() {}", "error: expected one of: `struct`, `enum`, `union` @ 1:0..1:0"},
      {"pub trait T {}", "error: expected one of: `struct`, `enum`, `union` @ 1:4..1:4"},
      {"struct fn;", "error: expected identifier @ 1:7..1:7"},
      {"struct", "error: unexpected end of input, expected identifier @ call-site..call-site"},
      {"struct S",
       "error: unexpected end of input, expected one of: `where`, parentheses, curly braces, `;` "
       "@ call-site..call-site"},
      {"struct S = 1;", "error: expected one of: `where`, parentheses, curly braces, `;` @ 1:9..1:9"},
      {"struct S; x", "error: unexpected token @ 1:10..1:10"},
      {"struct S; {}", "error: unexpected token @ 1:10..1:10"},
      {"struct S {} ;", "error: unexpected token @ 1:12..1:12"},
      {"struct S(u8) {}", "error: expected `where` or `;` @ 1:13..1:13"},
      {"struct S(u8)", "error: unexpected end of input, expected `where` or `;` @ call-site..call-site"},
      {"struct S(u8) u8;", "error: expected `where` or `;` @ 1:13..1:13"},
      {"enum E;", "error: expected curly braces @ 1:6..1:6"},
      {"enum E", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"enum E { A } ;", "error: unexpected token @ 1:13..1:13"},
      {"union U(u32);", "error: expected curly braces @ 1:7..1:7"},
      {"union U;", "error: expected curly braces @ 1:7..1:7"},
      {"union U", "error: unexpected end of input, expected curly braces @ call-site..call-site"},
      {"struct S { a: u8 b: u8 }", "error: expected `,` @ 1:17..1:17"},
      {"struct S { a }", "error: unexpected end of input, expected `:` @ 1:13..1:13"},
      {"struct S { a u8 }", "error: expected `:` @ 1:13..1:13"},
      {"struct S { fn: u8 }", "error: expected identifier @ 1:11..1:11"},
      {"struct S { , }", "error: expected identifier @ 1:11..1:11"},
      {"struct S(u8 u8);", "error: expected `,` @ 1:12..1:12"},
      {"enum E { A B }", "error: expected `,` @ 1:11..1:11"},
      {"enum E { A(u8) (u8) }", "error: expected `,` @ 1:15..1:15"},
      {"enum E { A {} {} }", "error: expected `,` @ 1:14..1:14"},
      {"enum E { A, , }", "error: expected identifier @ 1:12..1:12"},
      {"enum E { 1 }", "error: expected identifier @ 1:9..1:9"},
      {"union U { a: u32 b: u32 }", "error: expected `,` @ 1:17..1:17"},
      {"union U { a }", "error: unexpected end of input, expected `:` @ 1:12..1:12"},
      // Through the other families' parsers.
      {"#[a] pub(crate) trait T {}", "error: expected one of: `struct`, `enum`, `union` @ 1:16..1:16"},
      {"pub(crate x) struct S;", "error: expected one of: `struct`, `enum`, `union` @ 1:3..1:3"},
      {"pub(in a b) struct S;", "error: unexpected token @ 1:9..1:9"},
      {"# struct S;", "error: expected square brackets @ 1:2..1:2"},
      {"struct S<T;", "error: expected `,` or `>` @ 1:10..1:10"},
      {"struct S where T: Copy [u8];", "error: expected curly braces or `;` @ 1:23..1:23"},
      {"struct S where T: Copy",
       "error: unexpected end of input, expected curly braces or `;` @ call-site..call-site"},
      {"struct S(u8) where u8: Copy {}", "error: expected `;` @ 1:28..1:28"},
      {"enum E where T: X;", "error: expected curly braces @ 1:17..1:17"},
      {"union U where T: X (u8);", "error: expected curly braces @ 1:23..1:23"},
      {"struct S { a: u8, b: Vec<u8 }", "error: unexpected end of input, expected `,` or `>` @ 1:28..1:28"},
      {"#[a = 1 2] struct S;", "error: unexpected token @ 1:8..1:8"},
  };
  expect_items(texts);
}

// Where the node model, which the tree replaced, printed what the input
// does not hold, the tree shows and prints the input: a type parameter's
// `:` without bounds, a tuple index read from a float literal.
TEST(TreeItem, PrintsTheInputWhereTheModelDoesNot) {
  const test::OutcomeCase texts[] = {
      {"struct S<T:>(T);",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (TypeParam T :)) >) (StructBody (Fields "
       "(FieldsUnnamed ((Field (Visibility) (Type (TypePath (Path (PathSegment T))))) ))) ;))"},
      {"enum E { A = x.0.1 }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields) "
       "(Discriminant = "
       "(Expr (ExprField (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . (Member 0.1))))))) }))"},
  };
  expect_items(texts);
}

// An item handed over by a macro arrives inside invisible groups, one in the
// other; they print back around it. Groups elsewhere are looked through.
TEST(TreeItem, InvisibleGroups) {
  const test::OutcomeCase texts[] = {
      {"$(struct S;)",
       "(DeriveItem <none> (Visibility) struct S (Generics) (StructBody (Fields) ;) </none>)"},
      {"$($(struct S { a: u8 }))",
       "(DeriveItem <none> <none> (Visibility) struct S (Generics) (StructBody (Fields "
       "(FieldsNamed { (Field (Visibility) a : (Type (TypePath (Path (PathSegment u8))))) }))) "
       "</none> </none>)"},
      {"$($($(enum E { A, B })))",
       "(DeriveItem <none> <none> <none> (Visibility) enum E (Generics) (EnumBody { (Variant "
       "(Visibility) A (Fields)) , (Variant (Visibility) B (Fields)) }) </none> </none> </none>)"},
      {"$(union U { a: u32 })",
       "(DeriveItem <none> (Visibility) union U (Generics) (UnionBody (FieldsNamed { (Field "
       "(Visibility) a : (Type (TypePath (Path (PathSegment u32))))) })) </none>)"},
      {"enum E { $(A), $(B), C(u8) }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields)) "
       ", (Variant (Visibility) B (Fields)) , (Variant (Visibility) C (Fields (FieldsUnnamed "
       "((Field (Visibility) (Type (TypePath (Path (PathSegment u8))))) )))) }))"},
      {"struct S $(;)", "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields) ;))"},
      {"$(struct S) ;", "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields) ;))"},
      {"struct S { a $(:) u8 $(,) }",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { (Field "
       "(Visibility) a : (Type (TypePath (Path (PathSegment u8))))) , }))))"},
      {"$(pub struct S(u8);)",
       "(DeriveItem <none> (Visibility pub) struct S (Generics) (StructBody (Fields "
       "(FieldsUnnamed ((Field (Visibility) (Type (TypePath (Path (PathSegment u8))))) ))) ;) "
       "</none>)"},
      {"$()",
       "error: unexpected end of input, expected one of: `struct`, `enum`, `union` @ "
       "call-site..call-site"},
      {"$($())",
       "error: unexpected end of input, expected one of: `struct`, `enum`, `union` @ "
       "call-site..call-site"},
      {"$(struct S;) x", "error: unexpected token @ 1:13..1:13"},
      {"$($(struct S;) x)", "error: unexpected token @ 1:15..1:15"},
      {"$(struct S) {}",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { }))))"},
      {"$(enum E { A B })", "error: expected `,` @ 1:13..1:13"},
      {"$(struct S)",
       "error: unexpected end of input, expected one of: `where`, parentheses, curly braces, `;` "
       "@ call-site..call-site"},
      {"$($(struct S<T>(T)))",
       "error: unexpected end of input, expected `where` or `;` @ call-site..call-site"},
      {"$(struct S { a: u8 b })", "error: expected `,` @ 1:19..1:19"},
      // Groups the other families keep.
      {"struct S($(u8), $() u16, $(pub) u32);",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) </none>))) "
       ", (Field (Visibility <none> </none>) (Type (TypePath (Path (PathSegment u16))))) , (Field "
       "(Visibility <none> pub </none>) (Type (TypePath (Path (PathSegment u32))))) ))) ;))"},
      {"$() struct S<$(T)>($(T));",
       "(DeriveItem (Visibility <none> </none>) struct S (Generics < (GenericParam (TypeParam T)) "
       ">) (StructBody (Fields (FieldsUnnamed ((Field (Visibility) (Type (TypeGroup <none> (Type "
       "(TypePath (Path (PathSegment T)))) </none>))) ))) ;))"},
      {"$(#[repr(C)]) struct S { $(pub(crate)) a: $(Vec<u8>) }",
       "(DeriveItem (Attribute # [ (Path (PathSegment repr)) (C) ]) (Visibility) struct S "
       "(Generics) (StructBody (Fields (FieldsNamed { (Field (Visibility <none> (VisRestricted "
       "pub ((Path (PathSegment crate)) )) </none>) a : (Type (TypeGroup <none> (Type (TypePath "
       "(Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
       "(PathSegment u8))))) >))))) </none>))) }))))"},
      {"$($(#[repr(C)] struct S<T: $(Copy)>(T);))",
       "(DeriveItem <none> <none> (Attribute # [ (Path (PathSegment repr)) (C) ]) (Visibility) "
       "struct S (Generics < (GenericParam (TypeParam T : (TypeParamBound (TraitBound <none> "
       "(BoundModifier) (Path (PathSegment Copy)) </none>)))) >) (StructBody (Fields "
       "(FieldsUnnamed ((Field (Visibility) (Type (TypePath (Path (PathSegment T))))) ))) ;) "
       "</none> </none>)"},
      {"struct N($(u8) u8);", "error: expected `,` @ 1:15..1:15"},
  };
  expect_items(texts);
}

// Fragments a macro hands over, kept by the parsers of every family.
TEST(TreeItem, FragmentsOfEveryFamily) {
  const test::OutcomeCase texts[] = {
      {"struct N(#[doc = \"x\"] $() $(u8), $() u16);",
       "(DeriveItem (Visibility) struct N (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprLit \"x\"))) ]) "
       "(Visibility <none> </none>) (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment "
       "u8)))) </none>))) , (Field (Visibility <none> </none>) (Type (TypePath (Path (PathSegment "
       "u16))))) ))) ;))"},
      {"enum E { A($() $(u8)), $() B { $() a: u8 } }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields "
       "(FieldsUnnamed ((Field (Visibility <none> </none>) (Type (TypeGroup <none> (Type "
       "(TypePath (Path (PathSegment u8)))) </none>))) )))) , (Variant (Visibility <none> "
       "</none>) B (Fields (FieldsNamed { (Field (Visibility <none> </none>) a : (Type (TypePath "
       "(Path (PathSegment u8))))) }))) }))"},
      {"#[repr(C)] $() struct N(pub u8);",
       "(DeriveItem (Attribute # [ (Path (PathSegment repr)) (C) ]) (Visibility <none> </none>) "
       "struct N (Generics) (StructBody (Fields (FieldsUnnamed ((Field (Visibility pub) (Type "
       "(TypePath (Path (PathSegment u8))))) ))) ;))"},
      {"struct S<T: $(Copy) + $(for<'a> Fn(&'a u8) -> u8)>(T) where T: $(Clone);",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (TypeParam T : "
       "(TypeParamBound (TraitBound <none> (BoundModifier) (Path (PathSegment Copy)) </none>)) + "
       "(TypeParamBound (TraitBound <none> (BoundLifetimes for < (GenericParam (LifetimeParam "
       "'a)) >) (BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type (TypeReference & "
       "'a (Type (TypePath (Path (PathSegment u8)))))) ) (ReturnType -> (Type (TypePath (Path "
       "(PathSegment u8)))))))) </none>)))) >) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypePath (Path (PathSegment T))))) ))) (WhereClause where "
       "(WherePredicate (PredicateType (Type (TypePath (Path (PathSegment T)))) : (TypeParamBound "
       "(TraitBound <none> (BoundModifier) (Path (PathSegment Clone)) </none>))))) ;))"},
      {"struct S<'a>(&'a $(u8), Box<dyn $(A) + $(B)>, Foo<$(1), $(-1), $({ 1 })>);",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (LifetimeParam 'a)) >) "
       "(StructBody (Fields (FieldsUnnamed ((Field (Visibility) (Type (TypeReference & 'a (Type "
       "(TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) </none>))))) , (Field "
       "(Visibility) (Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < "
       "(GenericArgument (Type (TypeTraitObject dyn (TypeParamBound (TraitBound <none> "
       "(BoundModifier) (Path (PathSegment A)) </none>)) + (TypeParamBound (TraitBound <none> "
       "(BoundModifier) (Path (PathSegment B)) </none>))))) >)))))) , (Field (Visibility) (Type "
       "(TypePath (Path (PathSegment Foo (AngleBracketedArgs < (GenericArgument (ConstArg (Expr "
       "(ExprGroup <none> (Expr (ExprLit 1)) </none>)))) , (GenericArgument (ConstArg (Expr "
       "(ExprGroup <none> (Expr (ExprUnary - (Expr (ExprLit 1)))) </none>)))) , (GenericArgument "
       "(ConstArg (Expr (ExprGroup <none> (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr "
       "(ExprLit 1)))) }))) </none>)))) >)))))) ))) ;))"},
      {"#[doc = $(\"x\")] enum E { A = $(1), B = $(-1) + 2, C = $(..2).len() * $(-x)[0] }",
       "(DeriveItem (Attribute # [ (Path (PathSegment doc)) (MetaNameValue = (Expr (ExprGroup "
       "<none> (Expr (ExprLit \"x\")) </none>))) ]) (Visibility) enum E (Generics) (EnumBody { "
       "(Variant (Visibility) A (Fields) (Discriminant = (Expr (ExprGroup <none> (Expr (ExprLit "
       "1)) </none>)))) , (Variant (Visibility) B (Fields) (Discriminant = (Expr (ExprBinary "
       "(Expr (ExprGroup <none> (Expr (ExprUnary - (Expr (ExprLit 1)))) </none>)) + (Expr "
       "(ExprLit 2)))))) , (Variant (Visibility) C (Fields) (Discriminant = (Expr (ExprBinary "
       "(Expr (ExprMethodCall (Expr (ExprGroup <none> (Expr (ExprRange .. (Expr (ExprLit 2)))) "
       "</none>)) . len ())) * (Expr (ExprIndex (Expr (ExprGroup <none> (Expr (ExprUnary - (Expr "
       "(ExprPath (Path (PathSegment x)))))) </none>)) [ (Expr (ExprLit 0)) ])))))) }))"},
      {"struct S<T: $(a::Tr<u8>)>(<T as $(Tr)>::B, <T as $(a::Tr)>::C<u8>);",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (TypeParam T : "
       "(TypeParamBound (TraitBound <none> (BoundModifier) (Path (PathSegment a) :: (PathSegment "
       "Tr (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >))) "
       "</none>)))) >) (StructBody (Fields (FieldsUnnamed ((Field (Visibility) (Type (TypePath "
       "(QSelf < (Type (TypePath (Path (PathSegment T)))) as <none> (Path (PathSegment Tr)) "
       "</none> >) (Path :: (PathSegment B))))) , (Field (Visibility) (Type (TypePath (QSelf < "
       "(Type (TypePath (Path (PathSegment T)))) as <none> (Path (PathSegment a) :: (PathSegment "
       "Tr)) </none> >) (Path :: (PathSegment C (AngleBracketedArgs < (GenericArgument (Type "
       "(TypePath (Path (PathSegment u8))))) >)))))) ))) ;))"},
      {"#[$(doc = \"x\")] #[$(repr(C))] #[$(a::b)] struct S($(pub(in $(a::b))) u8);",
       "(DeriveItem (Attribute # [ <none> (Path (PathSegment doc)) (MetaNameValue = (Expr "
       "(ExprLit \"x\"))) </none> ]) (Attribute # [ <none> (Path (PathSegment repr)) (C) </none> "
       "]) (Attribute # [ <none> (Path (PathSegment a) :: (PathSegment b)) </none> ]) "
       "(Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field (Visibility "
       "<none> (VisRestricted pub (in <none> (Path (PathSegment a) :: (PathSegment b)) </none> )) "
       "</none>) (Type (TypePath (Path (PathSegment u8))))) ))) ;))"},
      {"$(pub) struct S($(pub) u8, $(pub(crate)) u16, $($(pub(super))) $($(u32)));",
       "(DeriveItem (Visibility <none> pub </none>) struct S (Generics) (StructBody (Fields "
       "(FieldsUnnamed ((Field (Visibility <none> pub </none>) (Type (TypePath (Path (PathSegment "
       "u8))))) , (Field (Visibility <none> (VisRestricted pub ((Path (PathSegment crate)) )) "
       "</none>) (Type (TypePath (Path (PathSegment u16))))) , (Field (Visibility <none> <none> "
       "(VisRestricted pub ((Path (PathSegment super)) )) </none> </none>) (Type (TypeGroup "
       "<none> (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u32)))) </none>)) "
       "</none>))) ))) ;))"},
      {"enum E { A { $(pub) a: u8, #[doc = \"x\"] $($()) b: u8 } }",
       "(DeriveItem (Visibility) enum E (Generics) (EnumBody { (Variant (Visibility) A (Fields "
       "(FieldsNamed { (Field (Visibility <none> pub </none>) a : (Type (TypePath (Path "
       "(PathSegment u8))))) , (Field (Attribute # [ (Path (PathSegment doc)) (MetaNameValue = "
       "(Expr (ExprLit \"x\"))) ]) (Visibility <none> <none> </none> </none>) b : (Type (TypePath "
       "(Path (PathSegment u8))))) }))) }))"},
      {"struct S<'a, T: $($((Copy)))>(&'a $($(Box<dyn $($(Fn(u8) -> u8))>)), <T as $($(Tr))>::B);",
       "(DeriveItem (Visibility) struct S (Generics < (GenericParam (LifetimeParam 'a)) , "
       "(GenericParam (TypeParam T : (TypeParamBound (TraitBound <none> <none> ((BoundModifier) "
       "(Path (PathSegment Copy)) ) </none> </none>)))) >) (StructBody (Fields (FieldsUnnamed "
       "((Field (Visibility) (Type (TypeReference & 'a (Type (TypeGroup <none> (Type (TypeGroup "
       "<none> (Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < (GenericArgument "
       "(Type (TypeTraitObject dyn (TypeParamBound (TraitBound <none> <none> (BoundModifier) "
       "(Path (PathSegment Fn (ParenthesizedArgs ((Type (TypePath (Path (PathSegment u8)))) ) "
       "(ReturnType -> (Type (TypePath (Path (PathSegment u8)))))))) </none> </none>))))) >))))) "
       "</none>)) </none>))))) , (Field (Visibility) (Type (TypePath (QSelf < (Type (TypePath "
       "(Path (PathSegment T)))) as <none> <none> (Path (PathSegment Tr)) </none> </none> >) "
       "(Path :: (PathSegment B))))) ))) ;))"},
      {"struct S(extern $(\"C\") fn(), [u8; match 1 { $($(1 | 2)) => 1, Some($(_)) => 2 }]);",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypeBareFn (Abi extern <none> \"C\" </none>) fn () (ReturnType)))) , "
       "(Field (Visibility) (Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr "
       "(ExprMatch match (Expr (ExprLit 1)) { (Arm (Pat <none> <none> (PatOr (Pat (PatLit 1)) | "
       "(Pat (PatLit 2))) </none> </none>) => (Expr (ExprLit 1)) ,) (Arm (Pat (PatTupleStruct "
       "(Path (PathSegment Some)) ((Pat <none> (PatWild _) </none>) ))) => (Expr (ExprLit 2))) "
       "})) ]))) ))) ;))"},
      {"struct S([u8; { let $((a, $(b))) = (1, 2); a }], [u8; { let f = |$(x): u8| x; 1 }]);",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr "
       "(ExprBlock (Block { (Stmt (Local let (Pat <none> (PatTuple ((Pat (PatIdent a)) , (Pat "
       "<none> (PatIdent b) </none>) )) </none>) = (Expr (ExprTuple ((Expr (ExprLit 1)) , (Expr "
       "(ExprLit 2)) ))) ;)) (Stmt (StmtExpr (Expr (ExprPath (Path (PathSegment a)))))) }))) ]))) "
       ", (Field (Visibility) (Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; "
       "(Expr (ExprBlock (Block { (Stmt (Local let (Pat (PatIdent f)) = (Expr (ExprClosure | "
       "(ClosureParam (Pat <none> (PatIdent x) </none>) : (Type (TypePath (Path (PathSegment "
       "u8))))) | (Expr (ExprPath (Path (PathSegment x)))))) ;)) (Stmt (StmtExpr (Expr (ExprLit "
       "1)))) }))) ]))) ))) ;))"},
      {"struct S([u8; unsafe $($({ 1 }))], [u8; { $(let a = 1;) $(a) }]);",
       "(DeriveItem (Visibility) struct S (Generics) (StructBody (Fields (FieldsUnnamed ((Field "
       "(Visibility) (Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr "
       "(ExprUnsafe unsafe (Block <none> <none> { (Stmt (StmtExpr (Expr (ExprLit 1)))) } </none> "
       "</none>))) ]))) , (Field (Visibility) (Type (TypeArray [ (Type (TypePath (Path "
       "(PathSegment u8)))) ; (Expr (ExprBlock (Block { (Stmt <none> (Local let (Pat (PatIdent "
       "a)) = (Expr (ExprLit 1)) ;) </none>) (Stmt (StmtExpr (Expr (ExprGroup <none> (Expr "
       "(ExprPath (Path (PathSegment a)))) </none>)))) }))) ]))) ))) ;))"},
  };
  expect_items(texts);
  // Not yet: "struct S<T: $(Fn(u8))>(T);", where the types' parser puts
  // the empty ReturnType after the group's end, the model inside it.
}

// The invisible groups around the whole item: as many as the limit parse,
// one more is the one error, at any depth.
TEST(TreeItem, NestedItemGroups) {
  const std::string body =
      "(Visibility) struct S (Generics) (StructBody (Fields (FieldsNamed { (Field (Visibility) a : (Type "
      "(TypePath (Path (PathSegment u8))))) })))";
  for (const std::uint32_t levels : {1u, 256u, 257u, 100'000u}) {
    SCOPED_TRACE(levels);
    syn::Lexed lexed = test::lex_for_compare("struct S { a: u8 }");
    for (std::uint32_t i = 0; i < levels; ++i) {
      tok::TokenStream wrapped;
      wrapped.push(tok::make_group(tok::Delimiter::None, std::move(lexed.stream)));
      lexed.stream = std::move(wrapped);
    }
    const ItemOutcome outcome = item_outcome(lexed);
    if (levels > 256) {
      EXPECT_EQ(outcome.text, "error: nested too deeply: more than 256 levels @ call-site..call-site");
      continue;
    }
    std::string groups_open, groups_close;
    for (std::uint32_t i = 0; i < levels; ++i) {
      groups_open += "<none> ";
      groups_close += " </none>";
    }
    EXPECT_EQ(outcome.text, "(DeriveItem " + groups_open + body + groups_close + ")");
    EXPECT_EQ(outcome.printed_difference, std::nullopt);
  }
}

}  // namespace
}  // namespace kl

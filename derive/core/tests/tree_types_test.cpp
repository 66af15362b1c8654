// The flat tree's parsers of paths and types: each text's dump, or its
// error at its columns, as recorded from the node model's parser, and on
// success the input's tokens printed back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

using syn::PathStyle;

struct PathCase {
  PathStyle style;
  test::OutcomeCase c;
};

auto path_parser(PathStyle style) {
  return [style](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_path(c, b, style); };
}
syn::Parsed type_parser(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type(c, b); }

TEST(TreeTypes, Paths) {
  using S = PathStyle;
  const PathCase cases[] = {
      {S::Type, {"a", "(Path (PathSegment a))"}},
      {S::Type, {"::a::b::c", "(Path :: (PathSegment a) :: (PathSegment b) :: (PathSegment c))"}},
      {S::Type,
       {"self::super::crate::Self",
        "(Path (PathSegment self) :: (PathSegment super) :: (PathSegment crate) :: (PathSegment "
        "Self))"}},
      {S::Type, {"r#type::r#fn", "(Path (PathSegment r#type) :: (PathSegment r#fn))"}},
      {S::Type,
       {"Vec<u8>::new",
        "(Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment u8))))) >)) :: (PathSegment new))"}},
      {S::Type,
       {"a::b::<c>::d",
        "(Path (PathSegment a) :: (PathSegment b (AngleBracketedArgs :: < (GenericArgument (Type "
        "(TypePath (Path (PathSegment c))))) >)) :: (PathSegment d))"}},
      {S::Type,
       {"Fn(u8) -> u8",
        "(Path (PathSegment Fn (ParenthesizedArgs ((Type (TypePath (Path (PathSegment u8)))) ) "
        "(ReturnType -> (Type (TypePath (Path (PathSegment u8))))))))"}},
      {S::Type,
       {"Fn(A, B,) -> (C,)",
        "(Path (PathSegment Fn (ParenthesizedArgs ((Type (TypePath (Path (PathSegment A)))) , "
        "(Type (TypePath (Path (PathSegment B)))) , ) (ReturnType -> (Type (TypeTuple ((Type "
        "(TypePath (Path (PathSegment C)))) , )))))))"}},
      {S::Type, {"Fn()", "(Path (PathSegment Fn (ParenthesizedArgs () (ReturnType))))"}},
      {S::Type,
       {"X<'a, 'b>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument 'a) , (GenericArgument 'b) "
        ">)))"}},
      {S::Type,
       {"Vec<Vec<u8>>",
        "(Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment u8))))) >)))))) >)))"}},  // `>>` closes two lists
      {S::Type,
       {"A<B<C<D>>>",
        "(Path (PathSegment A (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment B (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment "
        "C (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment D))))) "
        ">)))))) >)))))) >)))"}},
      {S::Type,
       {"X<T, Item = u8, Item<'b> = Vec<T>, Vec<u8>::Iter>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment T))))) , (GenericArgument (AssocType Item = (Type (TypePath (Path "
        "(PathSegment u8)))))) , (GenericArgument (AssocType Item (AngleBracketedArgs < "
        "(GenericArgument 'b) >) = (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < "
        "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >))))))) , (GenericArgument "
        "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
        "(TypePath (Path (PathSegment u8))))) >)) :: (PathSegment Iter))))) >)))"}},
      {S::Type,
       {"X<Item<T>>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment Item (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment T))))) >)))))) >)))"}},
      {S::Type,
       {"X<Item<T>::A>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment Item (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
        "(PathSegment T))))) >)) :: (PathSegment A))))) >)))"}},
      {S::Type,
       {"X<m!(a), [u8], &'a T>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Type (TypeMacro (Macro (Path "
        "(PathSegment m)) ! (a))))) , (GenericArgument (Type (TypeSlice [ (Type (TypePath (Path "
        "(PathSegment u8)))) ]))) , (GenericArgument (Type (TypeReference & 'a (Type (TypePath "
        "(Path (PathSegment T))))))) >)))"}},
      {S::Expr,
       {"Vec::<u8>::new",
        "(Path (PathSegment Vec (AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path "
        "(PathSegment u8))))) >)) :: (PathSegment new))"}},
      {S::Expr,
       {"a::<b<c>>",
        "(Path (PathSegment a (AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path "
        "(PathSegment b (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment "
        "c))))) >)))))) >)))"}},
      {S::Expr, {"a::b", "(Path (PathSegment a) :: (PathSegment b))"}},
      {S::Mod, {"unsafe", "(Path (PathSegment unsafe))"}},
      {S::Mod,
       {"::core::r#type::fn", "(Path :: (PathSegment core) :: (PathSegment r#type) :: (PathSegment fn))"}},
      // Errors.
      {S::Type, {"", "error: unexpected end of input, expected identifier @ call-site..call-site"}},
      {S::Type, {"1", "error: expected identifier @ col 0..col 0"}},
      {S::Type, {"::", "error: unexpected end of input, expected identifier @ call-site..call-site"}},
      {S::Type, {"a::", "error: unexpected end of input, expected identifier @ call-site..call-site"}},
      {S::Type, {"a::unsafe", "error: expected identifier @ col 3..col 3"}},
      {S::Mod, {"a::<b>", "error: expected identifier @ col 3..col 3"}},
      {S::Type, {"Vec<,>", "error: expected generic argument or `>` @ col 4..col 4"}},
      {S::Type, {"Vec<u8 u16>", "error: expected `,` or `>` @ col 7..col 7"}},
      {S::Type,
       {"Vec<", "error: unexpected end of input, expected generic argument or `>` @ call-site..call-site"}},
      {S::Type, {"Vec<u8", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"}},
      {S::Type, {"Fn(u8 u16)", "error: expected `,` @ col 6..col 6"}},
      {S::Type, {"Fn(u8) ->", "error: unexpected end of input, expected type @ call-site..call-site"}},
      {S::Type, {"I<Item = >", "error: expected type @ col 9..col 9"}},
      {S::Type, {"I<Item<T> = >", "error: expected type @ col 12..col 12"}},
      {S::Expr, {"a::<b", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"}},
      {S::Expr, {"a < b", "error: unexpected token @ col 2..col 2"}},  // `<` left over
      {S::Type, {"X<'a 'b>", "error: expected `,` or `>` @ col 5..col 5"}},
      // Invisible groups: looked through in a path.
      {S::Type,
       {"$(a)::$(b<u8>)",
        "(Path (PathSegment a) :: (PathSegment b (AngleBracketedArgs < (GenericArgument (Type "
        "(TypePath (Path (PathSegment u8))))) >)))"}},
      {S::Type, {"X<$(Item) = u8>", "error: expected `,` or `>` @ col 10..col 10"}},
      {S::Type,
       {"X<$(u8)>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Type (TypeGroup <none> (Type "
        "(TypePath (Path (PathSegment u8)))) </none>))) >)))"}},
      {S::Type,
       {"X<$(&'a u8), $($(T))>",
        "(Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Type (TypeGroup <none> (Type "
        "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) </none>))) , "
        "(GenericArgument (Type (TypeGroup <none> (Type (TypeGroup <none> (Type (TypePath (Path "
        "(PathSegment T)))) </none>)) </none>))) >)))"}},
      {S::Type, {"X<$(u8 u16)>", "error: unexpected token @ col 7..col 7"}},
  };
  for (const auto& tc : cases) test::expect_outcomes({tc.c}, path_parser(tc.style));
}

TEST(TreeTypes, QualifiedSelf) {
  auto qself = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_qself(c, b); };
  test::expect_outcomes(
      {{"<T as Iterator>",
        "(QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment Iterator)) >)"},
       {"<T>", "(QSelf < (Type (TypePath (Path (PathSegment T)))) >)"},
       {"<Vec<T> as a::IntoIterator<'a>>",
        "(QSelf < (Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
        "(TypePath (Path (PathSegment T))))) >))))) as (Path (PathSegment a) :: (PathSegment "
        "IntoIterator (AngleBracketedArgs < (GenericArgument 'a) >))) >)"},
       {"<<T as A>::B as C>",
        "(QSelf < (Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path "
        "(PathSegment A)) >) (Path :: (PathSegment B)))) as (Path (PathSegment C)) >)"},
       {"<T as $(Tr)>",
        "(QSelf < (Type (TypePath (Path (PathSegment T)))) as <none> (Path "
        "(PathSegment Tr)) </none> >)"},
       {"<T as $($(a::Tr))>",
        "(QSelf < (Type (TypePath (Path (PathSegment T)))) as <none> <none> "
        "(Path (PathSegment a) :: (PathSegment Tr)) </none> </none> >)"},
       {"<T as $(Tr) ::X>",
        "(QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path "
        "(PathSegment Tr) :: (PathSegment X)) >)"},
       {"<T Trait>", "error: expected `as` or `>` @ col 3..col 3"},
       {"<T as>", "error: expected identifier @ col 5..col 5"},
       {"<T as Trait", "error: unexpected end of input, expected `>` @ call-site..call-site"},
       {"<>", "error: expected type @ col 1..col 1"},
       {"<T as $(Tr X)>", "error: expected `>` @ col 11..col 11"}},
      qself);
}

// An argument list alone, as a method call's turbofish uses it.
TEST(TreeTypes, AngleBracketedArgs) {
  auto args = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_angle_bracketed_args(c, b); };
  test::expect_outcomes(
      {{"::<u8>", "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >)"},
       {"<'a, T,>",
        "(AngleBracketedArgs < (GenericArgument 'a) , (GenericArgument (Type (TypePath (Path "
        "(PathSegment T))))) , >)"},
       {"::<Vec<u8>>",
        "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment Vec "
        "(AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >)))))) >)"},
       {"<>", "(AngleBracketedArgs < >)"},
       {"::<", "error: unexpected end of input, expected generic argument or `>` @ call-site..call-site"},
       {":: <u8>", "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >)"},
       {"<u8>>", "error: unexpected token @ col 4..col 4"},
       {"u8>", "error: expected `<` @ col 0..col 0"}},
      args);
}

// The type forms; those with bounds or expressions follow.
const test::OutcomeCase type_cases[] = {
    {"Vec<Vec<Vec<u8>>>",
     "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
     "(TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath "
     "(Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path "
     "(PathSegment u8))))) >)))))) >)))))) >)))))"},
    {"std::collections::HashMap<&'static str, Vec<(u8, [u16])>>",
     "(Type (TypePath (Path (PathSegment std) :: (PathSegment collections) :: (PathSegment "
     "HashMap (AngleBracketedArgs < (GenericArgument (Type (TypeReference & 'static (Type "
     "(TypePath (Path (PathSegment str))))))) , (GenericArgument (Type (TypePath (Path "
     "(PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypeTuple ((Type (TypePath "
     "(Path (PathSegment u8)))) , (Type (TypeSlice [ (Type (TypePath (Path (PathSegment u16)))) "
     "])) )))) >)))))) >)))))"},
    {"<T>::Name::Deeper",
     "(Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) >) (Path :: (PathSegment "
     "Name) :: (PathSegment Deeper))))"},
    {"<<T as A>::B as C<'a>>::D",
     "(Type (TypePath (QSelf < (Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) "
     "as (Path (PathSegment A)) >) (Path :: (PathSegment B)))) as (Path (PathSegment C "
     "(AngleBracketedArgs < (GenericArgument 'a) >))) >) (Path :: (PathSegment D))))"},
    {"<T as $(Tr)>::A",
     "(Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) as <none> (Path "
     "(PathSegment Tr)) </none> >) (Path :: (PathSegment A))))"},
    {"<T as $(a::Tr<u8>)>::A::B",
     "(Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) as <none> (Path "
     "(PathSegment a) :: (PathSegment Tr (AngleBracketedArgs < (GenericArgument (Type (TypePath "
     "(Path (PathSegment u8))))) >))) </none> >) (Path :: (PathSegment A) :: (PathSegment B))))"},
    {"Vec::<u8>",
     "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs :: < (GenericArgument (Type "
     "(TypePath (Path (PathSegment u8))))) >)))))"},
    {"fn()", "(Type (TypeBareFn fn () (ReturnType)))"},
    {"fn(u8) -> !",
     "(Type (TypeBareFn fn ((BareFnArg (Type (TypePath (Path (PathSegment u8))))) ) (ReturnType "
     "-> (Type (TypeNever !)))))"},
    {"extern \"C\" fn(fmt: *const u8, args: ...) -> i32",
     "(Type (TypeBareFn (Abi extern \"C\") fn ((BareFnArg fmt : (Type (TypePtr * const (Type "
     "(TypePath (Path (PathSegment u8))))))) , (BareVariadic args : ...) ) (ReturnType -> (Type "
     "(TypePath (Path (PathSegment i32)))))))"},
    {"extern \"C\" fn(...,)",
     "(Type (TypeBareFn (Abi extern \"C\") fn ((BareVariadic ... ,) ) (ReturnType)))"},
    {"extern fn()", "(Type (TypeBareFn (Abi extern) fn () (ReturnType)))"},
    {"extern $(\"C\") fn()", "(Type (TypeBareFn (Abi extern <none> \"C\" </none>) fn () (ReturnType)))"},
    {"unsafe fn(_: u8, x: &mut [u8],) -> !",
     "(Type (TypeBareFn unsafe fn ((BareFnArg _ : (Type (TypePath (Path (PathSegment u8))))) , "
     "(BareFnArg x : (Type (TypeReference & mut (Type (TypeSlice [ (Type (TypePath (Path "
     "(PathSegment u8)))) ]))))) , ) (ReturnType -> (Type (TypeNever !)))))"},
    {"fn(a::b: u8)", "error: expected `,` @ col 7..col 7"},
    {"fn(#[a] x: u8, #[b(c)] _: u16, #[d] ...)",
     "(Type (TypeBareFn fn ((BareFnArg (Attribute # [ (Path (PathSegment a)) ]) x : (Type "
     "(TypePath (Path (PathSegment u8))))) , (BareFnArg (Attribute # [ (Path (PathSegment b)) (c) "
     "]) _ : (Type (TypePath (Path (PathSegment u16))))) , (BareVariadic (Attribute # [ (Path "
     "(PathSegment d)) ]) ...) ) (ReturnType)))"},  // attributes of the attribute family
    {"fn(#[a])", "error: unexpected end of input, expected type @ col 7..col 7"},
    {"fn() -> fn() -> u8",
     "(Type (TypeBareFn fn () (ReturnType -> (Type (TypeBareFn fn () (ReturnType -> (Type "
     "(TypePath (Path (PathSegment u8))))))))))"},
    {"((T))", "(Type (TypeParen ((Type (TypeParen ((Type (TypePath (Path (PathSegment T)))) ))) )))"},
    {"(A, B, C,)",
     "(Type (TypeTuple ((Type (TypePath (Path (PathSegment A)))) , (Type (TypePath (Path "
     "(PathSegment B)))) , (Type (TypePath (Path (PathSegment C)))) , )))"},
    {"*const *mut T",
     "(Type (TypePtr * const (Type (TypePtr * mut (Type (TypePath (Path (PathSegment T))))))))"},
    {"&&&'a mut T",
     "(Type (TypeReference & (Type (TypeReference & (Type (TypeReference & 'a mut (Type (TypePath "
     "(Path (PathSegment T))))))))))"},
    {"& $('a) u8", "(Type (TypeReference & 'a (Type (TypePath (Path (PathSegment u8))))))"},
    {"Option<_>",
     "(Type (TypePath (Path (PathSegment Option (AngleBracketedArgs < (GenericArgument (Type "
     "(TypeInfer _))) >)))))"},
    {"std::m!{ x }", "(Type (TypeMacro (Macro (Path (PathSegment std) :: (PathSegment m)) ! {x})))"},
    {"$(u8)", "(Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) </none>))"},
    {"Vec<$(&'a u8)>",
     "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
     "(TypeGroup <none> (Type (TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) "
     "</none>))) >)))))"},
    {"$($(Vec<u8>))",
     "(Type (TypeGroup <none> (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment Vec "
     "(AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) >))))) "
     "</none>)) </none>))"},
    {"($(u8),)",
     "(Type (TypeTuple ((Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) "
     "</none>)) , )))"},
    // Errors.
    {"", "error: unexpected end of input, expected type @ call-site..call-site"},
    {"&'a", "error: unexpected end of input, expected type @ call-site..call-site"},
    {"(&)", "error: unexpected end of input, expected type @ col 2..col 2"},
    {"1", "error: expected type @ col 0..col 0"},
    {"*u8", "error: expected `const` or `mut` @ col 1..col 1"},
    {"(A B)", "error: expected `,` @ col 3..col 3"},
    {"[u8 u8]", "error: expected `;` @ col 4..col 4"},
    {"[]", "error: unexpected end of input, expected type @ col 1..col 1"},
    {"unsafe u8", "error: expected `extern` or `fn` @ col 7..col 7"},
    {"extern \"C\" u8", "error: expected `fn` @ col 11..col 11"},
    {"fn", "error: unexpected end of input, expected parentheses @ call-site..call-site"},
    {"fn(u8) u8", "error: unexpected token @ col 7..col 7"},
    {"fn(..., u8)", "error: unexpected token @ col 8..col 8"},
    {"fn(x: ...,,)", "error: unexpected token @ col 10..col 10"},
    {"<T as Trait>", "error: unexpected end of input, expected `::` @ call-site..call-site"},
    {"<T as Trait>:", "error: expected `::` @ col 12..col 12"},
    {"Vec<u8", "error: unexpected end of input, expected `,` or `>` @ call-site..call-site"},
    {"a::", "error: unexpected end of input, expected identifier @ call-site..call-site"},
    {"a::fn", "error: expected identifier @ col 3..col 3"},
    {"m!", "error: unexpected token @ col 1..col 1"},
    {"m!$(x)", "error: unexpected token @ col 1..col 1"},
    {"a<b>!(x)", "error: unexpected token @ col 4..col 4"},  // arguments: no macro
    {"<T>::m!(x)", "error: unexpected token @ col 6..col 6"},
    {"&dyn", "(Type (TypeReference & (Type (TypePath (Path (PathSegment dyn))))))"},
    {"fn() -> u8 + Send", "error: unexpected token @ col 11..col 11"},
    {"$(u8 u16)", "error: unexpected token @ col 5..col 5"},
    {"&T + 'a", "error: unexpected token @ col 3..col 3"},
};

// Forms that reach the bounds of the generics family.
const test::OutcomeCase bound_cases[] = {
                                                                                            // object
    {"(u8) + Send",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound ((BoundModifier) (Path (PathSegment u8)) "
     "))) + (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send))))))"},
    {"&'a dyn Fn(u8) -> u8 + Send", "error: unexpected token @ col 21..col 21"},
    {"&dyn A + B", "error: unexpected token @ col 7..col 7"},
    {"Result<(), Box<dyn std::error::Error + Send + Sync + 'static>>",
     "(Type (TypePath (Path (PathSegment Result (AngleBracketedArgs < (GenericArgument (Type "
     "(TypeTuple ()))) , (GenericArgument (Type (TypePath (Path (PathSegment Box "
     "(AngleBracketedArgs < (GenericArgument (Type (TypeTraitObject dyn (TypeParamBound "
     "(TraitBound (BoundModifier) (Path (PathSegment std) :: (PathSegment error) :: (PathSegment "
     "Error)))) + (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send)))) + "
     "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Sync)))) + (TypeParamBound "
     "'static)))) >)))))) >)))))"},
    {"Box<dyn for<'a> Fn(&'a u8) -> &'a u8 + Send + 'static>",
     "(Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < (GenericArgument (Type "
     "(TypeTraitObject dyn (TypeParamBound (TraitBound (BoundLifetimes for < (GenericParam "
     "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type "
     "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) ) (ReturnType -> (Type "
     "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))))))))) + (TypeParamBound "
     "(TraitBound (BoundModifier) (Path (PathSegment Send)))) + (TypeParamBound 'static)))) >)))))"},
    {"dyn ::a::B",
     "(Type (TypeTraitObject dyn (TypeParamBound (TraitBound (BoundModifier) (Path :: "
     "(PathSegment a) :: (PathSegment B))))))"},
    {"dyn", "(Type (TypePath (Path (PathSegment dyn))))"},  // a name
    {"dyn::X",
     "(Type (TypeTraitObject dyn (TypeParamBound (TraitBound (BoundModifier) (Path :: "
     "(PathSegment X))))))"},
    {"Vec<dyn>",
     "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
     "(TypePath (Path (PathSegment dyn))))) >)))))"},
    {"dyn + A",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment "
     "dyn)))) + (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment A))))))"},
    {"for<'a> unsafe extern \"C\" fn(&'a u8)",
     "(Type (TypeBareFn (BoundLifetimes for < (GenericParam (LifetimeParam 'a)) >) unsafe (Abi "
     "extern \"C\") fn ((BareFnArg (Type (TypeReference & 'a (Type (TypePath (Path (PathSegment "
     "u8))))))) ) (ReturnType)))"},
    {"for<'a> Fn(&'a u8) + Send",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound (BoundLifetimes for < (GenericParam "
     "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type "
     "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) ) (ReturnType)))))) + "
     "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send))))))"},
    {"for<'a> a::Tr<'a> + 'a",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound (BoundLifetimes for < (GenericParam "
     "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment a) :: (PathSegment Tr "
     "(AngleBracketedArgs < (GenericArgument 'a) >))))) + (TypeParamBound 'a)))"},
    {"impl Iterator<Item = &'a str> + Clone + 'a",
     "(Type (TypeImplTrait impl (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment "
     "Iterator (AngleBracketedArgs < (GenericArgument (AssocType Item = (Type (TypeReference & 'a "
     "(Type (TypePath (Path (PathSegment str)))))))) >))))) + (TypeParamBound (TraitBound "
     "(BoundModifier) (Path (PathSegment Clone)))) + (TypeParamBound 'a)))"},
    {"impl Fn(u8) -> u8 + use<'a, T, Self>",
     "(Type (TypeImplTrait impl (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Fn "
     "(ParenthesizedArgs ((Type (TypePath (Path (PathSegment u8)))) ) (ReturnType -> (Type "
     "(TypePath (Path (PathSegment u8)))))))))) + (TypeParamBound (PreciseCapture use < "
     "(GenericArgument 'a) , (GenericArgument (Type (TypePath (Path (PathSegment T))))) , "
     "(GenericArgument (Type (TypePath (Path (PathSegment Self))))) >))))"},
    {"impl ?Sized",
     "(Type (TypeImplTrait impl (TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment "
     "Sized))))))"},
    {"&impl A + B", "error: unexpected token @ col 8..col 8"},
    {"(A +) + B", "error: unexpected token @ col 6..col 6"},
    {"A + B +",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment A)))) "
     "+ (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment B)))) +))"},
    {"(dyn A) + B", "error: unexpected token @ col 8..col 8"},
    {"((A)) + B", "error: unexpected token @ col 6..col 6"},
    {"(?Sized) + A", "error: expected type @ col 1..col 1"},
    {"(for<'a> Fn(&'a u8)) + Send",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound ((BoundLifetimes for < (GenericParam "
     "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type "
     "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) ) (ReturnType)))) ))) + "
     "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send))))))"},
    {"(for<'a> A + B) + C", "error: unexpected token @ col 16..col 16"},
    {"(<T as A>::B) + C", "error: unexpected token @ col 14..col 14"},
    {"(a::B<C>::D) + E + 'a",
     "(Type (TypeTraitObject (TypeParamBound (TraitBound ((BoundModifier) (Path (PathSegment a) "
     ":: (PathSegment B (AngleBracketedArgs < (GenericArgument (Type (TypePath (Path (PathSegment "
     "C))))) >)) :: (PathSegment D)) ))) + (TypeParamBound (TraitBound (BoundModifier) (Path "
     "(PathSegment E)))) + (TypeParamBound 'a)))"},
    {"((A) + B) + C", "error: unexpected token @ col 10..col 10"},
    {"Box<$(A) + B>", "error: expected `,` or `>` @ col 9..col 9"},
    {"dyn $(A) + $(B)",
     "(Type (TypeTraitObject dyn (TypeParamBound (TraitBound <none> (BoundModifier) (Path "
     "(PathSegment A)) </none>)) + (TypeParamBound (TraitBound <none> (BoundModifier) (Path "
     "(PathSegment B)) </none>))))"},
    {"X<Item: Bound + 'a, Item<T>: Copy>",
     "(Type (TypePath (Path (PathSegment X (AngleBracketedArgs < (GenericArgument (Constraint "
     "Item : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Bound)))) + "
     "(TypeParamBound 'a))) , (GenericArgument (Constraint Item (AngleBracketedArgs < "
     "(GenericArgument (Type (TypePath (Path (PathSegment T))))) >) : (TypeParamBound (TraitBound "
     "(BoundModifier) (Path (PathSegment Copy)))))) >)))))"},
    {"Iterator<Item: Iterator<Item: Copy>>",
     "(Type (TypePath (Path (PathSegment Iterator (AngleBracketedArgs < (GenericArgument "
     "(Constraint Item : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Iterator "
     "(AngleBracketedArgs < (GenericArgument (Constraint Item : (TypeParamBound (TraitBound "
     "(BoundModifier) (Path (PathSegment Copy)))))) >))))))) >)))))"},
    {"I<Item: Deref<Target = &'t V>>",
     "(Type (TypePath (Path (PathSegment I (AngleBracketedArgs < (GenericArgument (Constraint "
     "Item : (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Deref "
     "(AngleBracketedArgs < (GenericArgument (AssocType Target = (Type (TypeReference & 't (Type "
     "(TypePath (Path (PathSegment V)))))))) >))))))) >)))))"},
    // Errors.
    {"for<'a> 'a", "error: expected one of: `unsafe`, `extern`, `fn`, trait @ col 8..col 8"},
    {"for<T> fn()", "error: expected lifetime or `>` @ col 4..col 4"},
    {"for<'a>",
     "error: unexpected end of input, expected one of: `unsafe`, `extern`, `fn`, trait @ "
     "call-site..call-site"},
    {"impl", "error: unexpected end of input, expected bound @ call-site..call-site"},
    {"impl 1", "error: expected bound @ col 5..col 5"},
    {"dyn 1", "error: unexpected token @ col 4..col 4"},
    {"I<Item: >", "error: expected bound @ col 8..col 8"},
    {"A + 1", "error: unexpected token @ col 4..col 4"},
    {"(A) + 1", "error: unexpected token @ col 6..col 6"},
};

TEST(TreeTypes, Types) { test::expect_outcomes(type_cases, type_parser); }

// Const arguments and array lengths reach the expression family.
const test::OutcomeCase expr_cases[] = {
    {"[str; core::mem::size_of::<u64>()]",
     "(Type (TypeArray [ (Type (TypePath (Path (PathSegment str)))) ; (Expr (ExprCall (Expr "
     "(ExprPath (Path (PathSegment core) :: (PathSegment mem) :: (PathSegment size_of "
     "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment u64))))) "
     ">))))) ())) ]))"},
    {"X<{ N + 1 }, Item<'b> = 3, N = -1>",
     "(Type (TypePath (Path (PathSegment X (AngleBracketedArgs < (GenericArgument (ConstArg (Expr "
     "(ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprBinary (Expr (ExprPath (Path (PathSegment "
     "N)))) + (Expr (ExprLit 1)))))) }))))) , (GenericArgument (AssocConst Item "
     "(AngleBracketedArgs < (GenericArgument 'b) >) = (Expr (ExprLit 3)))) , (GenericArgument "
     "(AssocConst N = (Expr (ExprUnary - (Expr (ExprLit 1)))))) >)))))"},
    {"fn([u8; 4]) -> [u8; N]",
     "(Type (TypeBareFn fn ((BareFnArg (Type (TypeArray [ (Type (TypePath (Path (PathSegment "
     "u8)))) ; (Expr (ExprLit 4)) ]))) ) (ReturnType -> (Type (TypeArray [ (Type (TypePath (Path "
     "(PathSegment u8)))) ; (Expr (ExprPath (Path (PathSegment N)))) ])))))"},
    {"[[u8; 2]; N]",
     "(Type (TypeArray [ (Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr "
     "(ExprLit 2)) ])) ; (Expr (ExprPath (Path (PathSegment N)))) ]))"},
    {"[u8; 1 + 2]",
     "(Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr (ExprBinary (Expr "
     "(ExprLit 1)) + (Expr (ExprLit 2)))) ]))"},
    {"X<3, -1, {N}, true, \"s\">",
     "(Type (TypePath (Path (PathSegment X (AngleBracketedArgs < (GenericArgument (ConstArg (Expr "
     "(ExprLit 3)))) , (GenericArgument (ConstArg (Expr (ExprUnary - (Expr (ExprLit 1)))))) , "
     "(GenericArgument (ConstArg (Expr (ExprBlock (Block { (Stmt (StmtExpr (Expr (ExprPath (Path "
     "(PathSegment N)))))) }))))) , (GenericArgument (ConstArg (Expr (ExprLit true)))) , "
     "(GenericArgument (ConstArg (Expr (ExprLit \"s\")))) >)))))"},
    {"X<N = 3, Item = { 2 }>",
     "(Type (TypePath (Path (PathSegment X (AngleBracketedArgs < (GenericArgument (AssocConst N = "
     "(Expr (ExprLit 3)))) , (GenericArgument (AssocConst Item = (Expr (ExprBlock (Block { (Stmt "
     "(StmtExpr (Expr (ExprLit 2)))) }))))) >)))))"},
    {"[u8; ]", "error: unexpected end of input, expected expression @ col 5..col 5"},
    {"[u8; 4 4]", "error: unexpected token @ col 7..col 7"},
    {"X<N = >", "error: expected type @ col 6..col 6"},
};

TEST(TreeTypes, TypesWithExpressions) { test::expect_outcomes(expr_cases, type_parser); }

TEST(TreeTypes, TypesWithBounds) { test::expect_outcomes(bound_cases, type_parser); }

// `+` joins bounds only where the grammar allows it: after `&`, `*` and
// `->` the caller finds it.
TEST(TreeTypes, NoPlus) {
  auto no_plus = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_no_plus(c, b); };
  auto ret = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_return_type(c, b); };
  test::expect_outcomes({{"A + B", "error: unexpected token @ col 2..col 2"},
                         {"(A) + B", "error: unexpected token @ col 4..col 4"},
                         {"Fn() -> u8 + Send", "error: unexpected token @ col 11..col 11"},
                         {"u8", "(Type (TypePath (Path (PathSegment u8))))"},
                         {"m!(x) + A", "error: unexpected token @ col 6..col 6"}},
                        no_plus);
  test::expect_outcomes({{"", "(ReturnType)"},
                         {"-> u8", "(ReturnType -> (Type (TypePath (Path (PathSegment u8)))))"},
                         {"-> A + B", "error: unexpected token @ col 5..col 5"},
                         {"->", "error: unexpected end of input, expected type @ call-site..call-site"},
                         {"- > u8", "error: unexpected token @ col 0..col 0"}},
                        ret);
}

// 256 levels are accepted; past them, and far past them, the one error.
TEST(TreeTypes, Nesting) {
  struct Form {
    const char* open;
    const char* inner;
    const char* close;
    int error_column;  // of the opening that is one too many
  };
  const Form forms[] = {
      {"&", "u8", "", 256},          {"Vec<", "u8", ">", 1027},   {"(", "u8", ")", 256},
      {"[", "u8", "]", 256},         {"*const ", "u8", "", 1792}, {"fn() -> ", "u8", "", 2048},
      {"<", "u8", " as A>::B", 256}, {"Fn(", "u8", ")", 770},     {"$(", "u8", ")", 514},
  };
  for (const Form& f : forms) {
    for (int depth : {255, 256, 257, 100'000}) {
      // The test's reading of `$(` recurses: not that deep.
      if (f.open[0] == '$' && depth > 257) continue;
      std::string text;
      for (int i = 0; i < depth; ++i) text += f.open;
      text += f.inner;
      for (int i = 0; i < depth; ++i) text += f.close;
      const std::string outcome = test::tree_outcome(text, type_parser);
      if (depth > 256) {
        const std::string col = "col " + std::to_string(f.error_column);
        EXPECT_EQ(outcome, "error: nested too deeply: more than 256 levels @ " + col + ".." + col)
            << f.open << " x" << depth;
      } else {
        EXPECT_EQ(outcome.rfind("(Type ", 0), 0u) << f.open << " x" << depth;
        EXPECT_EQ(test::printed_difference(text, type_parser), std::nullopt) << f.open << " x" << depth;
      }
    }
  }
}

}  // namespace
}  // namespace kl

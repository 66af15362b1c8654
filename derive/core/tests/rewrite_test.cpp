// Restating field types at `'kl` and `'kl_inner`, and the scan of field
// types that decides how a field converts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/rewrite.hpp"
#include "support/parsed_tree.hpp"
#include "support/token_diff.hpp"
#include "syntax/parse_back.hpp"
#include "syntax/tree_walk.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {
namespace {

// An index far beyond what the short test inputs produce, so a token carrying this span can only
// have come from the map.
constexpr tok::Span replacement_span = tok::Span::input(901);

// `T` ordinary, `M` may-borrow with replacement `MKLParamC`.
BorrowParamMap params() {
  std::vector<BorrowParamMap::value_type> entries;
  entries.emplace_back(tok::Ident{"T", false, tok::Span::input(900)}, std::nullopt);
  entries.emplace_back(tok::Ident{"M", false, tok::Span::input(901)},
                       tok::Ident{"MKLParamC", false, replacement_span});
  return BorrowParamMap(std::move(entries));
}

TEST(CustomLt, MakesACallSiteLifetime) {
  const Lifetime lt = custom_lt("'kl_inner");
  EXPECT_EQ(lt.ident.printed(), "kl_inner");
  EXPECT_TRUE(lt.apostrophe.is_call_site());
  EXPECT_TRUE(lt.ident.span.is_call_site());
  const test::ParsedType ty("&'a u8");
  const tok::TokenStream s = replace_lifetime(ty.tree(), ty.root, lt);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(get<tok::Punct>(s[1]).spacing, tok::Spacing::Joint);
  EXPECT_EQ(s.to_string(), "& 'kl_inner u8");
}

struct RewriteCase {
  const char* declared;
  const char* at_kl;        // replace_lifetime with 'kl
  const char* at_kl_inner;  // replace_lifetime_and_type with 'kl_inner
};

TEST(Rewrite, Table) {
  const RewriteCase cases[] = {
      {"&'a str", "& 'kl str", "& 'kl_inner str"},
      {"&'static str", "& 'kl str", "& 'kl_inner str"},
      {"&'_ mut u8", "& 'kl mut u8", "& 'kl_inner mut u8"},
      {"Cow<'a, [T]>", "Cow < 'kl , [T] >", "Cow < 'kl_inner , [T] >"},
      {"T", "T", "T"},
      {"M", "M", "MKLParamC"},
      {"Vec<&'a M>", "Vec < & 'kl M >", "Vec < & 'kl_inner MKLParamC >"},
      {"<M as Trait>::Assoc", "< M as Trait > :: Assoc", "< MKLParamC as Trait > :: Assoc"},
      {"M::Assoc", "M :: Assoc", "M :: Assoc"},
      {"<M>::Assoc", "< M > :: Assoc", "< MKLParamC > :: Assoc"},
      {"Box<dyn Trait<'a> + 'b>", "Box < dyn Trait < 'kl > + 'kl >",
       "Box < dyn Trait < 'kl_inner > + 'kl_inner >"},
      {"for<'b> fn(&'b u8) -> &'b u8", "for < 'kl > fn (& 'kl u8) -> & 'kl u8",
       "for < 'kl_inner > fn (& 'kl_inner u8) -> & 'kl_inner u8"},
      {"fn(&u8)", "fn (& u8)", "fn (& u8)"},
      {"m!(M, 'a)", "m ! (M , 'a)", "m ! (M , 'a)"},
      {"Option<(M, [M; 2], *const M)>", "Option < (M , [M ; 2] , * const M) >",
       "Option < (MKLParamC , [MKLParamC ; 2] , * const MKLParamC) >"},
      {"Box<dyn Fn(M) -> M + 'a>", "Box < dyn Fn (M) -> M + 'kl >",
       "Box < dyn Fn (MKLParamC) -> MKLParamC + 'kl_inner >"},
      {"dyn Iterator<Item = M>", "dyn Iterator < Item = M >", "dyn Iterator < Item = MKLParamC >"},
      {"M<u8>", "M < u8 >", "M < u8 >"},
      {"[u8; Size::<'a, M>::N]", "[u8 ; Size :: < 'kl , M > :: N]", "[u8 ; Size :: < 'kl_inner , MKLParamC > :: N]"},
      {"::M", ":: M", ":: M"},
      // A float literal read as two tuple indices prints as the two.
      {"[u8; x.0.1]", "[u8 ; x . 0 . 1]", "[u8 ; x . 0 . 1]"},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    const test::ParsedType ty(c.declared);
    EXPECT_EQ(replace_lifetime(ty.tree(), ty.root, custom_lt("'kl")).to_string(), c.at_kl) << c.declared;
    EXPECT_EQ(replace_lifetime_and_type(ty.tree(), ty.root, custom_lt("'kl_inner"), map).to_string(), c.at_kl_inner)
        << c.declared;
  }
}

struct RecordedCase {
  const char* declared;
  const char* at_kl;        // replace_lifetime with 'kl
  const char* at_kl_inner;  // replace_lifetime_and_type with 'kl_inner
  bool type_param;          // the scan's findings
  bool lifetime;
};

// Every form of type, as the node model's rewriters restated it when both
// were compared, spacing shown by `to_string`.
TEST(Rewrite, EveryFormAsRecorded) {
  const RecordedCase cases[] = {
      // Plain paths.
      {"u8", "u8", "u8", false, false},
      {"T", "T", "T", true, false},
      {"M", "M", "MKLParamC", true, true},
      {"::M", ":: M", ":: M", false, false},
      {"self::M", "self :: M", "self :: M", false, false},
      {"crate::a::M", "crate :: a :: M", "crate :: a :: M", false, false},
      {"Self", "Self", "Self", false, false},
      {"r#M", "r#M", "r#M", false, false},
      {"M::Assoc", "M :: Assoc", "M :: Assoc", false, false},
      {"T::Assoc", "T :: Assoc", "T :: Assoc", false, false},
      {"M<u8>", "M < u8 >", "M < u8 >", false, false},
      {"Vec<u8>::Iter", "Vec < u8 > :: Iter", "Vec < u8 > :: Iter", false, false},
      {"a::<M>::b", "a :: < M > :: b", "a :: < MKLParamC > :: b", true, true},
      // References, pointers, `'static`, elided lifetimes.
      {"&'a str", "& 'kl str", "& 'kl_inner str", false, true},
      {"&'static str", "& 'kl str", "& 'kl_inner str", false, false},
      {"&'_ mut M", "& 'kl mut M", "& 'kl_inner mut MKLParamC", true, true},
      {"&M", "& M", "& MKLParamC", true, true},
      {"&'a &'b M", "& 'kl & 'kl M", "& 'kl_inner & 'kl_inner MKLParamC", true, true},
      {"*const M", "* const M", "* const MKLParamC", true, true},
      {"*mut [M; 2]", "* mut [M ; 2]", "* mut [MKLParamC ; 2]", true, true},
      // Generic arguments: lifetimes, types, bindings, constraints, constants.
      {"Cow<'a, [T]>", "Cow < 'kl , [T] >", "Cow < 'kl_inner , [T] >", true, true},
      {"Vec<&'a M>", "Vec < & 'kl M >", "Vec < & 'kl_inner MKLParamC >", true, true},
      {"Option<&'a [u8]>", "Option < & 'kl [u8] >", "Option < & 'kl_inner [u8] >", false, true},
      {"Vec<Vec<&'static M>>", "Vec < Vec < & 'kl M > >", "Vec < Vec < & 'kl_inner MKLParamC > >", true, true},
      {"HashMap<M, Vec<(T, M)>>", "HashMap < M , Vec < (T , M) > >", "HashMap < MKLParamC , Vec < (T , MKLParamC) > >",
       true, true},
      {"Foo<{ N }, 'a, M, Item = M, C: Bound<'a>>", "Foo < {N} , 'kl , M , Item = M , C : Bound < 'kl > >",
       "Foo < {N} , 'kl_inner , MKLParamC , Item = MKLParamC , C : Bound < 'kl_inner > >", true, true},
      {"dyn Iterator<Item = M>", "dyn Iterator < Item = M >", "dyn Iterator < Item = MKLParamC >", true, true},
      {"X<Item<'b> = &'b M>", "X < Item < 'kl > = & 'kl M >", "X < Item < 'kl_inner > = & 'kl_inner MKLParamC >", true,
       true},
      {"Foo<3, -1, true, 'x'>", "Foo < 3 , - 1 , true , 'x' >", "Foo < 3 , - 1 , true , 'x' >", false, false},
      {"Foo<N, { N + 1 }, { size_of::<M>() }>", "Foo < N , {N + 1} , {size_of :: < M > ()} >",
       "Foo < N , {N + 1} , {size_of :: < MKLParamC > ()} >", true, true},
      // Qualified self.
      {"<M as Trait>::Assoc", "< M as Trait > :: Assoc", "< MKLParamC as Trait > :: Assoc", true, true},
      {"<M>::Assoc", "< M > :: Assoc", "< MKLParamC > :: Assoc", true, true},
      {"<M as Trait<'a>>::Assoc", "< M as Trait < 'kl > > :: Assoc", "< MKLParamC as Trait < 'kl_inner > > :: Assoc",
       true, true},
      {"<Vec<M> as a::Tr<M>>::X<'a, M>", "< Vec < M > as a :: Tr < M > > :: X < 'kl , M >",
       "< Vec < MKLParamC > as a :: Tr < MKLParamC > > :: X < 'kl_inner , MKLParamC >", true, true},
      {"<<M as A>::B as C<'a>>::D", "< < M as A > :: B as C < 'kl > > :: D",
       "< < MKLParamC as A > :: B as C < 'kl_inner > > :: D", true, true},
      {"<F as Fn(&'a M) -> M>::Output", "< F as Fn (& 'kl M) -> M > :: Output",
       "< F as Fn (& 'kl_inner MKLParamC) -> MKLParamC > :: Output", true, true},
      // Tuples, slices, parentheses, never, infer.
      {"()", "()", "()", false, false},
      {"(M,)", "(M ,)", "(MKLParamC ,)", true, true},
      {"(M, T, &'a M)", "(M , T , & 'kl M)", "(MKLParamC , T , & 'kl_inner MKLParamC)", true, true},
      {"[M]", "[M]", "[MKLParamC]", true, true},
      {"&'a [([u8; 4],)]", "& 'kl [([u8 ; 4] ,)]", "& 'kl_inner [([u8 ; 4] ,)]", false, true},
      {"(!, _, ((M)))", "(! , _ , ((M)))", "(! , _ , ((MKLParamC)))", true, true},
      {"(&'a str, (u8, [T]))", "(& 'kl str , (u8 , [T]))", "(& 'kl_inner str , (u8 , [T]))", true, true},
      // Arrays with length expressions.
      {"[u8; N]", "[u8 ; N]", "[u8 ; N]", false, false},
      {"[M; 2]", "[M ; 2]", "[MKLParamC ; 2]", true, true},
      {"[u8; M]", "[u8 ; M]", "[u8 ; M]", false, false},
      {"[u8; Size::<'a, M>::N]", "[u8 ; Size :: < 'kl , M > :: N]", "[u8 ; Size :: < 'kl_inner , MKLParamC > :: N]",
       true, true},
      {"[u8; { 'x: loop { break 'x size_of::<&'a M>() } }]",
       "[u8 ; {'kl : loop {break 'kl size_of :: < & 'kl M > ()}}]",
       "[u8 ; {'kl_inner : loop {break 'kl_inner size_of :: < & 'kl_inner MKLParamC > ()}}]", true, true},
      {"[(u8, [u8; { size_of::<M>() }])]", "[(u8 , [u8 ; {size_of :: < M > ()}])]",
       "[(u8 , [u8 ; {size_of :: < MKLParamC > ()}])]", true, true},
      {"[u8; <M as Tr>::N * 2]", "[u8 ; < M as Tr > :: N * 2]", "[u8 ; < MKLParamC as Tr > :: N * 2]", true, true},
      {"[u8; { let x: &'a M = y; 1 }]", "[u8 ; {let x : & 'kl M = y ; 1}]",
       "[u8 ; {let x : & 'kl_inner MKLParamC = y ; 1}]", true, true},
      {"[u8; |x: M| -> &'a M { x }]", "[u8 ; | x : M | -> & 'kl M {x}]",
       "[u8 ; | x : MKLParamC | -> & 'kl_inner MKLParamC {x}]", true, true},
      {"[u8; match x { M::A => 1, _ => 2 }]", "[u8 ; match x {M :: A => 1 , _ => 2}]",
       "[u8 ; match x {M :: A => 1 , _ => 2}]", false, false},
      // An item statement's tokens as written: its lifetimes kept, its
      // literals not split.
      {"[u8; { fn f<T: 'a>(x: &'a M) {} 0 }]", "[u8 ; {fn f < T : 'a > (x : & 'a M) {} 0}]",
       "[u8 ; {fn f < T : 'a > (x : & 'a M) {} 0}]", false, false},
      {"[&'a M; { struct S<'b>(&'b M); 0 }]", "[& 'kl M ; {struct S < 'b > (& 'b M) ; 0}]",
       "[& 'kl_inner MKLParamC ; {struct S < 'b > (& 'b M) ; 0}]", true, true},
      {"[u8; { struct S([u8; x.0.1]); y.2.3 }]", "[u8 ; {struct S ([u8 ; x . 0.1]) ; y . 2 . 3}]",
       "[u8 ; {struct S ([u8 ; x . 0.1]) ; y . 2 . 3}]", false, false},
      // Function pointers and `for<'a>` binders.
      {"fn(&u8)", "fn (& u8)", "fn (& u8)", false, false},
      {"fn(M) -> M", "fn (M) -> M", "fn (MKLParamC) -> MKLParamC", true, true},
      {"for<'b> fn(&'b u8) -> &'b u8", "for < 'kl > fn (& 'kl u8) -> & 'kl u8",
       "for < 'kl_inner > fn (& 'kl_inner u8) -> & 'kl_inner u8", false, true},
      {"unsafe extern \"C\" fn(x: M, ...) -> (M,)", "unsafe extern \"C\" fn (x : M , ...) -> (M ,)",
       "unsafe extern \"C\" fn (x : MKLParamC , ...) -> (MKLParamC ,)", true, true},
      {"for<'b: 'a> unsafe extern \"C\" fn(#[a] x: &'b M, ...) -> (M,)",
       "for < 'kl : 'kl > unsafe extern \"C\" fn (# [a] x : & 'kl M , ...) -> (M ,)",
       "for < 'kl_inner : 'kl_inner > unsafe extern \"C\" fn (# [a] x : & 'kl_inner MKLParamC , ...) -> (MKLParamC ,)",
       true, true},
      {"extern fn() -> !", "extern fn () -> !", "extern fn () -> !", false, false},
      {"for<'b:> fn(&'b M)", "for < 'kl : > fn (& 'kl M)", "for < 'kl_inner : > fn (& 'kl_inner MKLParamC)", true,
       true},
      // Trait objects and `impl Trait` with lifetimes.
      {"Box<dyn Trait<'a> + 'b>", "Box < dyn Trait < 'kl > + 'kl >", "Box < dyn Trait < 'kl_inner > + 'kl_inner >",
       false, true},
      {"Box<dyn Fn(M) -> M + 'a>", "Box < dyn Fn (M) -> M + 'kl >",
       "Box < dyn Fn (MKLParamC) -> MKLParamC + 'kl_inner >", true, true},
      {"Box<dyn Fn(&M) -> M + Send + 'a>", "Box < dyn Fn (& M) -> M + Send + 'kl >",
       "Box < dyn Fn (& MKLParamC) -> MKLParamC + Send + 'kl_inner >", true, true},
      {"&'a (dyn for<'b> Tr<'b, Output = M> + 'a)", "& 'kl (dyn for < 'kl > Tr < 'kl , Output = M > + 'kl)",
       "& 'kl_inner (dyn for < 'kl_inner > Tr < 'kl_inner , Output = MKLParamC > + 'kl_inner)", true, true},
      {"dyn Trait<Assoc: Bound<M>>", "dyn Trait < Assoc : Bound < M > >", "dyn Trait < Assoc : Bound < MKLParamC > >",
       true, true},
      {"dyn ?Sized + M", "dyn ? Sized + M", "dyn ? Sized + M", false, false},
      {"impl Iterator<Item = &'a M>", "impl Iterator < Item = & 'kl M >",
       "impl Iterator < Item = & 'kl_inner MKLParamC >", true, true},
      {"impl Tr + use<'a, M>", "impl Tr + use < 'kl , M >", "impl Tr + use < 'kl_inner , MKLParamC >", true, true},
      {"impl for<'b> Fn(&'b M) + 'a", "impl for < 'kl > Fn (& 'kl M) + 'kl",
       "impl for < 'kl_inner > Fn (& 'kl_inner MKLParamC) + 'kl_inner", true, true},
      {"Tr + 'a", "Tr + 'kl", "Tr + 'kl_inner", false, true},
      {"dyn 'a + Tr", "dyn 'kl + Tr", "dyn 'kl_inner + Tr", false, true},
      {"dyn (Tr) + 'static", "dyn (Tr) + 'kl", "dyn (Tr) + 'kl_inner", false, false},
      // Macros: their tokens as they came.
      {"m!(M, 'a)", "m ! (M , 'a)", "m ! (M , 'a)", false, false},
      {"a::m![&'a M]", "a :: m ! [& 'a M]", "a :: m ! [& 'a M]", false, false},
      {"m! { M }", "m ! {M}", "m ! {M}", false, false},
      // Invisible groups, as a macro hands over its fragments.
      {"$(M)", "M", "MKLParamC", true, true},
      {"$(&'a M)", "& 'kl M", "& 'kl_inner MKLParamC", true, true},
      {"Vec<$(&'a M)>", "Vec < & 'kl M >", "Vec < & 'kl_inner MKLParamC >", true, true},
      {"&'a $(Option<$(M)>)", "& 'kl Option < M >", "& 'kl_inner Option < MKLParamC >", true, true},
      {"Box<dyn $(Tr<'a>) + $('a)>", "Box < dyn Tr < 'kl > + 'kl >", "Box < dyn Tr < 'kl_inner > + 'kl_inner >", false,
       true},
      {"Foo<$(M), $(1), $({ N })>", "Foo < M , 1 , {N} >", "Foo < MKLParamC , 1 , {N} >", true, true},
      {"a::$(M)", "a :: M", "a :: M", false, false},
      {"a::$(M<&'a T>)::b", "a :: M < & 'kl T > :: b", "a :: M < & 'kl_inner T > :: b", true, true},
      {"<T as $(Tr<'a>)>::X", "< T as Tr < 'kl > > :: X", "< T as Tr < 'kl_inner > > :: X", true, true},
      {"<$(M) as Tr>::X", "< M as Tr > :: X", "< MKLParamC as Tr > :: X", true, true},
      {"[$(M); $(N)]", "[M ; N]", "[MKLParamC ; N]", true, true},
      {"$($(M))", "M", "MKLParamC", true, true},
      {"fn($(M)) -> $(&'a M)", "fn (M) -> & 'kl M", "fn (MKLParamC) -> & 'kl_inner MKLParamC", true, true},
      {"$(a::M)", "a :: M", "a :: M", false, false},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    const test::ParsedType ty(c.declared);
    EXPECT_EQ(replace_lifetime(ty.tree(), ty.root, custom_lt("'kl")).to_string(), c.at_kl) << c.declared;
    EXPECT_EQ(replace_lifetime_and_type(ty.tree(), ty.root, custom_lt("'kl_inner"), map).to_string(), c.at_kl_inner)
        << c.declared;
    const TypeFacts facts = scan_field_type(ty.tree(), ty.root, map);
    EXPECT_EQ(std::make_pair(facts.type_param, facts.lifetime), std::make_pair(c.type_param, c.lifetime)) << c.declared;
  }
}

// Lifetimes carry the given lifetime's spans, the replacement name the span
// from the map; every other token keeps its source span.
TEST(Rewrite, Spans) {
  const test::ParsedType ty("Vec<&'a M>");
  const tok::TokenStream declared = syn::printed(ty.tree(), ty.root);
  const tok::TokenStream out = replace_lifetime_and_type(ty.tree(), ty.root, custom_lt("'kl_inner"), params());
  ASSERT_EQ(out.size(), 7u);  // the lifetime prints as two trees
  ASSERT_EQ(declared.size(), 7u);
  EXPECT_EQ(out.to_string(), "Vec < & 'kl_inner MKLParamC >");
  for (std::size_t i : {0u, 1u, 2u, 6u})
    EXPECT_EQ(tok::span_of_tree(out[i]), tok::span_of_tree(declared[i])) << i;
  EXPECT_TRUE(tok::span_of_tree(out[3]).is_call_site());
  EXPECT_TRUE(tok::span_of_tree(out[4]).is_call_site());
  EXPECT_EQ(tok::span_of_tree(out[5]), replacement_span);
  EXPECT_FALSE(tok::span_of_tree(declared[0]).is_call_site());
}

// A restated type parses back as a type that prints exactly as restated
// (texts, spacing and spans, invisible groups included), the emitting and
// the returning forms agree, and the scan's count is the restated size.
TEST(Rewrite, RestatedFormsAreTypesOfTheCountedSize) {
  const char* const types[] = {
      "&'a str",
      "Cow<'a, [T]>",
      "Vec<Vec<&'static M>>",
      "<M as Trait<'a>>::Assoc",
      "<M>::Assoc",
      "M<'a>",
      "&'a (dyn for<'b> Tr<'b, Output = M> + 'a)",
      "impl Tr + use<'a, M>",
      "for<'b: 'a> unsafe extern \"C\" fn(#[a] x: &'b M, ...) -> (M,)",
      "*mut [M; 2]",
      "m!(M, 'a)",
      "[u8; { 'x: loop { break 'x size_of::<&'a M>() } }]",
      "Foo<{ N }, 'a, M, Item = M, C: Bound<'a>>",
      "Box<dyn Fn(&M) -> M + Send + 'a>",
      "(!, _, ((M)))",
      "<F as Fn(&'a M) -> M>::Output",
      "Vec<[&'a M; 4]>",
      // `$( ... )`: invisible groups, as a macro hands over its fragments.
      "Vec<$(&'a M)>",
      "&'a $(Option<$(M)>)",
      "Box<dyn $(Tr<'a>) + $('a)>",
      "Foo<$(M), $(1), $({ N })>",
  };
  const BorrowParamMap map = params();
  Lifetime kl = custom_lt("'kl");
  kl.apostrophe = tok::Span::input(500);
  const Lifetime kl_inner = custom_lt("'kl_inner");
  for (const char* text : types) {
    const test::ParsedType ty(text);
    const auto reparses = [&](const tok::TokenStream& restated) {
      const syn::ParsedBack back = syn::parse_back(restated, syn::parse_type);
      const tok::TokenStream again = syn::printed(back.tree(), back.root);
      EXPECT_EQ(again.to_string(), restated.to_string()) << text;
      EXPECT_EQ(test::first_difference(restated, again, test::Spacing::Exact), std::nullopt) << text;
    };
    tok::TokenStream target;
    emit_replace_lifetime(target, ty.tree(), ty.root, kl);
    reparses(target);
    EXPECT_EQ(test::first_difference(replace_lifetime(ty.tree(), ty.root, kl), target), std::nullopt) << text;
    tok::TokenStream source;
    emit_replace_lifetime_and_type(source, ty.tree(), ty.root, kl_inner, map);
    reparses(source);
    EXPECT_EQ(test::first_difference(replace_lifetime_and_type(ty.tree(), ty.root, kl_inner, map), source),
              std::nullopt)
        << text;
    const std::size_t restated = scan_field_type(ty.tree(), ty.root, map).restated_trees;
    EXPECT_EQ(restated, target.size()) << text;
    EXPECT_EQ(restated, source.size()) << text;
  }
}

// The groups of a type's target and source forms, in printing order.
std::vector<const tok::Group*> groups_in(const tok::TokenStream& s, std::vector<const tok::Group*> out = {}) {
  // An outer group is added before the groups inside it, and the expected flags below follow that
  // order. The result holds pointers into the streams, so it must not outlive `s`.
  for (const auto& tree : s) {
    if (const auto* g = get_if<tok::Group>(&tree)) {
      out.push_back(g);
      out = groups_in(g->inner(), std::move(out));
    }
  }
  return out;
}

// Restatements of one type with shared groups print what they print alone;
// a group prints alike in both forms exactly when it holds no lifetime and
// no may-borrow parameter, and then both forms hold the same contents (one
// block).
TEST(Rewrite, SharedGroupsAreThoseThatPrintAlike) {
  const struct {
    const char* ty;
    std::vector<bool> shared;  // per group, in printing order
  } cases[] = {
      {"Option<&'a [u8]>", {true}},
      {"&'a [&'a u8]", {false}},
      {"&'a [M]", {false}},
      {"&'a [T]", {true}},
      {"(&'a str, (u8, [T]))", {false, true, true}},
      {"&'a [([u8; 4],)]", {true, true, true}},
      {"&'a ([u8], [u16], [u32], [u64], [i8])", {false, true, true, true, true, false}},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    const test::ParsedType ty(c.ty);
    tok::TokenStream alone_target, alone_source;
    emit_replace_lifetime(alone_target, ty.tree(), ty.root, custom_lt("'kl"));
    emit_replace_lifetime_and_type(alone_source, ty.tree(), ty.root, custom_lt("'kl_inner"), map);
    SharedGroups shared(map);
    tok::TokenStream target, source;
    emit_replace_lifetime(target, ty.tree(), ty.root, custom_lt("'kl"), &shared);
    emit_replace_lifetime_and_type(source, ty.tree(), ty.root, custom_lt("'kl_inner"), map, &shared);
    EXPECT_EQ(target.to_string(), alone_target.to_string()) << c.ty;
    EXPECT_EQ(source.to_string(), alone_source.to_string()) << c.ty;
    EXPECT_EQ(test::first_difference(alone_source, source), std::nullopt) << c.ty;
    const auto in_target = groups_in(target);
    const auto in_source = groups_in(source);
    ASSERT_EQ(in_target.size(), c.shared.size()) << c.ty;
    ASSERT_EQ(in_source.size(), c.shared.size()) << c.ty;
    for (std::size_t i = 0; i < c.shared.size(); ++i) {
      const bool same_block = in_target[i]->inner().begin() == in_source[i]->inner().begin();
      EXPECT_EQ(same_block, c.shared[i]) << c.ty << " group " << i;
    }
  }
}

// The scan of a field type finds what `TypeVisitor`'s walk finds and counts
// what the restating prints, for every form: plain, nested, in groups, with
// expressions inside.
TEST(Rewrite, FieldTypeScanAgreesWithTheWalkAndTheCount) {
  const char* const types[] = {
      "u8", "T", "M", "::T", "T<u8>", "T::Assoc", "Self", "&'static str", "&'a str", "&'_ T",
      "Cow<'a, [T]>", "[&'a u8]", "Option<&'a [u8]>", "([M],)", "(u8, [T; 4])", "Vec<Vec<&'static M>>",
      "<T as Trait>::Assoc", "<u8 as Trait<'a>>::Assoc", "<M>::Assoc", "Box<dyn Trait + 'a>",
      "&'a (dyn for<'b> Tr<'b, Output = M> + 'a)", "impl Iterator<Item = &'a u8>", "for<'b> fn(&'b u8)",
      "fn(&u8) -> u8", "Box<dyn Fn(T) -> &'static u8>", "m!(T, 'a)", "[u8; Size::<T>::N]",
      "[u8; Size::<'a>::N]", "[(u8, [u8; { size_of::<M>() }])]", "[u8; N]",
      "Foo<{ N }, 'a, M, Item = M, C: Bound<'a>>", "dyn Trait<Assoc: Bound<T>>", "*const M",
  };
  const BorrowParamMap map = params();
  const BorrowParamMap none;
  for (const char* text : types) {
    const test::ParsedType ty(text);
    tok::TokenStream target;
    emit_replace_lifetime(target, ty.tree(), ty.root, custom_lt("'kl"));
    for (const BorrowParamMap* m : {&map, &none}) {
      TypeVisitor walked(*m);
      walked.visit(ty.tree(), ty.root);
      const TypeFacts facts = scan_field_type(ty.tree(), ty.root, *m);
      EXPECT_EQ(facts.type_param, walked.saw_type_param) << text;
      EXPECT_EQ(facts.lifetime, walked.saw_lifetime) << text;
      EXPECT_EQ(check_type_for_parameters(ty.tree(), ty.root, *m), std::make_pair(facts.type_param, facts.lifetime))
          << text;
      EXPECT_EQ(facts.restated_trees, target.size()) << text;
    }
  }
}

TEST(Rewrite, GivenLifetimeSpansAreKept) {
  const test::ParsedType ty("Cow<'a, str>");
  Lifetime lt = custom_lt("'kl");
  lt.apostrophe = tok::Span::input(500);
  lt.ident.span = tok::Span::input(501);
  const tok::TokenStream out = replace_lifetime(ty.tree(), ty.root, lt);
  ASSERT_EQ(out.to_string(), "Cow < 'kl , str >");
  EXPECT_EQ(tok::span_of_tree(out[2]), tok::Span::input(500));
  EXPECT_EQ(tok::span_of_tree(out[3]), tok::Span::input(501));
}

// The views read types and paths as the scan and the restating need.
TEST(Rewrite, PlainPathTypeName) {
  const struct {
    const char* text;
    const char* plain;  // the name of a plain path type, or null
  } cases[] = {{"M", "M"},          {"$(M)", nullptr}, {"::M", nullptr},   {"M<u8>", nullptr}, {"M::A", nullptr},
               {"<M>::A", nullptr}, {"&M", nullptr},   {"r#type", "type"}, {"Self", "Self"}};
  for (const auto& c : cases) {
    const test::ParsedType ty(c.text);
    const tok::Ident* id =
        syn::is_plain_path_type(ty.tree(), ty.root) ? syn::type_path_ident(ty.tree(), ty.root + 1) : nullptr;
    EXPECT_EQ(id ? std::optional<std::string>(std::string(id->text.view())) : std::nullopt,
              c.plain ? std::optional<std::string>(c.plain) : std::nullopt)
        << c.text;
  }
}

}  // namespace
}  // namespace kl

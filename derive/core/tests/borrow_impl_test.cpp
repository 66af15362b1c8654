// The borrowing implementation, from item text to output tokens.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/kl_derive.hpp"
#include "support/rust_text.hpp"

namespace kl {
namespace {

std::string derive(std::string_view item) { return kl_derive(test::tokens(item)).to_string(); }

struct Case {
  const char* item;
  const char* output;
};

TEST(BorrowImpl, Outputs) {
  const Case cases[] = {
      {"struct Text<'a> { s: Cow<'a, str>, n: u32 }",
       "impl < 'kl , 'kl_inner , > kelplend :: KelpLend < 'kl , Text < 'kl_inner , >> for Text < 'kl , > where "
       "{fn kelp_lend (this : & 'kl Text < 'kl_inner , >) -> Self {match * this {Text {s : ref __binding_0 , n "
       ": ref __binding_1 ,} => {Text {s : < Cow < 'kl , str > as kelplend :: KelpLend < 'kl , Cow < 'kl_inner "
       ", str > >> :: kelp_lend (__binding_0) , n : * __binding_1 ,}}}}}"},
      {"#[kelplend(may_borrow(T))] struct Wrap<T> { inner: T }",
       "impl < 'kl , 'kl_inner , T , TKLParamC > kelplend :: KelpLend < 'kl , Wrap < TKLParamC >> for Wrap < T "
       "> where T : kelplend :: KelpLend < 'kl , TKLParamC > , TKLParamC : kelplend :: KelpLend < 'kl_inner , T "
       "> , {fn kelp_lend (this : & 'kl Wrap < TKLParamC >) -> Self {match * this {Wrap {inner : ref "
       "__binding_0 ,} => {Wrap {inner : < T as kelplend :: KelpLend < 'kl , TKLParamC >> :: kelp_lend "
       "(__binding_0) ,}}}}}"},
      // No fields to convert: `where` runs straight into the method; no arms.
      {"enum Never<'a> {}",
       "impl < 'kl , 'kl_inner , > kelplend :: KelpLend < 'kl , Never < 'kl_inner , >> for Never < 'kl , > "
       "where {fn kelp_lend (this : & 'kl Never < 'kl_inner , >) -> Self {match * this {}}}"},
      // Field predicates variant by variant, then the replacement's; an
      // ordinary parameter keeps its name on both sides.
      {"#[kelplend(may_borrow(M))] enum Shape<'a, T, M> { Circle { r: T }, Pair(&'a str, M), Empty = 3 }",
       "impl < 'kl , 'kl_inner , T , M , MKLParamC > kelplend :: KelpLend < 'kl , Shape < 'kl_inner , T , "
       "MKLParamC >> for Shape < 'kl , T , M > where T : kelplend :: KelpLend < 'kl , T > , M : kelplend :: "
       "KelpLend < 'kl , MKLParamC > , MKLParamC : kelplend :: KelpLend < 'kl_inner , M > , {fn kelp_lend "
       "(this : & 'kl Shape < 'kl_inner , T , MKLParamC >) -> Self {match * this {Shape :: Circle {r : ref "
       "__binding_0 ,} => {Shape :: Circle {r : < T as kelplend :: KelpLend < 'kl , T >> :: kelp_lend "
       "(__binding_0) ,}} Shape :: Pair (ref __binding_0 , ref __binding_1 ,) => {Shape :: Pair (< & 'kl str "
       "as kelplend :: KelpLend < 'kl , & 'kl_inner str >> :: kelp_lend (__binding_0) , < M as kelplend :: "
       "KelpLend < 'kl , MKLParamC >> :: kelp_lend (__binding_1) ,)} Shape :: Empty => {Shape :: Empty}}}}"},
      // No lifetime: none on either type, `'kl_inner` still declared; the
      // replacements follow every item parameter, `?Sized` dropped.
      {"#[kelplend(may_borrow(A, B))] struct Two<A: ?Sized + Debug, B = u8>(Box<A>, B, u32, #[kelplend(clone)] "
       "Vec<B>);",
       "impl < 'kl , 'kl_inner , A : Debug , B , AKLParamC , BKLParamC > kelplend :: KelpLend < 'kl , Two < "
       "AKLParamC , BKLParamC >> for Two < A , B > where Box < A > : kelplend :: KelpLend < 'kl , Box < "
       "AKLParamC > > , B : kelplend :: KelpLend < 'kl , BKLParamC > , AKLParamC : kelplend :: KelpLend < "
       "'kl_inner , A > , BKLParamC : kelplend :: KelpLend < 'kl_inner , B > , {fn kelp_lend (this : & 'kl Two "
       "< AKLParamC , BKLParamC >) -> Self {match * this {Two (ref __binding_0 , ref __binding_1 , ref "
       "__binding_2 , ref __binding_3 ,) => {Two (< Box < A > as kelplend :: KelpLend < 'kl , Box < AKLParamC "
       "> >> :: kelp_lend (__binding_0) , < B as kelplend :: KelpLend < 'kl , BKLParamC >> :: kelp_lend "
       "(__binding_1) , * __binding_2 , __binding_3 . clone () ,)}}}}"},
      // Const parameters stand among the type parameters, by name on both sides.
      {"struct Arr<'a, T, const N: usize = 4> { a: [&'a T; N] }",
       "impl < 'kl , 'kl_inner , T , const N : usize > kelplend :: KelpLend < 'kl , Arr < 'kl_inner , T , N >> "
       "for Arr < 'kl , T , N > where [& 'kl T ; N] : kelplend :: KelpLend < 'kl , [& 'kl_inner T ; N] > , {fn "
       "kelp_lend (this : & 'kl Arr < 'kl_inner , T , N >) -> Self {match * this {Arr {a : ref __binding_0 ,} "
       "=> {Arr {a : < [& 'kl T ; N] as kelplend :: KelpLend < 'kl , [& 'kl_inner T ; N] >> :: kelp_lend "
       "(__binding_0) ,}}}}}"},
      // One lifetime, nothing may borrow: the two types differ only in their lifetime.
      {"struct Unit<'a>;",
       "impl < 'kl , 'kl_inner , > kelplend :: KelpLend < 'kl , Unit < 'kl_inner , >> for Unit < 'kl , > where "
       "{fn kelp_lend (this : & 'kl Unit < 'kl_inner , >) -> Self {match * this {Unit => {Unit}}}}"},
  };
  for (const auto& c : cases) EXPECT_EQ(derive(c.item), c.output) << c.item;
}

// The replacement name carries the span of the parameter's name, the names
// keep theirs, the field type's `T` its own; made tokens are at the call site.
TEST(BorrowImpl, ReplacementSpans) {
  const tok::TokenStream input = test::tokens("struct Wrap<#[kelplend(may_borrow)] T> { inner: T }");
  // struct Wrap < # [..] T > { inner : T }
  const tok::Span t_span = get<tok::Ident>(input[5]).span;
  const tok::Span field_t_span = get<tok::Ident>(get<tok::Group>(input[7]).inner()[2]).span;
  ASSERT_FALSE(t_span.is_call_site());
  ASSERT_NE(t_span, field_t_span);
  const tok::TokenStream out = kl_derive(input);
  std::vector<tok::Span> replacement_spans;
  std::vector<tok::Span> name_spans;
  for (const tok::TokenTree& tree : out) {  // the header: everything but the method's group
    if (const auto* id = get_if<tok::Ident>(&tree)) {
      if (id->text == "TKLParamC") {
        replacement_spans.push_back(id->span);
      } else if (id->text == "T") {
        name_spans.push_back(id->span);
      } else if (id->text == "impl" || id->text == "where" || id->text == "KelpLend") {
        EXPECT_TRUE(id->span.is_call_site()) << id->text.view();
      }
    }
  }
  // impl<.., T, TKLParamC> KelpLend<'kl, Wrap<TKLParamC>> for Wrap<T>
  // where T: KelpLend<'kl, TKLParamC>, TKLParamC: KelpLend<'kl_inner, T>,
  EXPECT_EQ(replacement_spans, std::vector<tok::Span>(4, t_span));
  EXPECT_EQ(name_spans, (std::vector<tok::Span>{t_span, t_span, field_t_span, t_span}));
  // The replacement parameter is its name alone, the predicate list ends in a comma.
  const std::string text = out.to_string();
  EXPECT_NE(text.find("T , TKLParamC > kelplend :: KelpLend < 'kl , Wrap < TKLParamC >> for Wrap < T > where"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("TKLParamC : kelplend :: KelpLend < 'kl_inner , T > , {fn kelp_lend"), std::string::npos)
      << text;
}

// The spans of every invisible group in `s`, in order, nested ones after
// the group that holds them.
void invisible_groups(const tok::TokenStream& s, std::vector<std::pair<tok::Span, tok::Span>>& out) {
  for (const tok::TokenTree& tree : s) {
    const auto* g = get_if<tok::Group>(&tree);
    if (!g) continue;
    if (g->delimiter == tok::Delimiter::None) out.emplace_back(g->span_open, g->span_close);
    invisible_groups(g->inner(), out);
  }
}

// Fragments of the field types and bounds come back in their invisible
// groups wherever the implementation restates them.
TEST(BorrowImpl, FragmentsKeepTheirGroups) {
  const tok::TokenStream input = test::tokens_with_invisible_groups(
      "struct P<'a, T: $($(Tr))>($(pub) &'a str, <T as $(Tr)>::B, $($(Vec<T>)));");
  std::vector<std::pair<tok::Span, tok::Span>> in;
  invisible_groups(input, in);
  ASSERT_EQ(in.size(), 6u);
  const auto bound = {in[0], in[1]};
  const auto trait = {in[3]};
  const auto vec = {in[4], in[5]};
  // The parameter's bound; then `<T as Tr>::B` and `Vec<T>` as the source
  // and target of each field's predicate and of each field's conversion.
  std::vector<std::pair<tok::Span, tok::Span>> expected(bound);
  for (int i = 0; i < 2; ++i)
    for (const auto& part : {trait, trait, vec, vec}) expected.insert(expected.end(), part);
  std::vector<std::pair<tok::Span, tok::Span>> out;
  invisible_groups(kl_derive(input), out);
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace kl

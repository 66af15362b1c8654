// Inputs that once broke the core, found by fuzzing (fuzz/corpus keeps them
// too), checked here without the fuzzer.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "lib/kl_derive.hpp"
#include "support/rust_text.hpp"
#include "support/tree_text.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "tokens/panic.hpp"

namespace kl {
namespace {

// A raw lifetime naming a path keyword made a raw identifier `self`,
// `Self`, `crate` or `super`, which no host can represent.
TEST(Regression, RawLifetimeOfAPathKeywordIsALexError) {
  for (const char* word : {"self", "Self", "crate", "super"}) {
    const std::string source = "struct S<'a, 'r#" + std::string(word) + "> {}";
    const auto lexed = syn::lex(source);
    const auto* e = get_if<syn::LexError>(&lexed);
    ASSERT_NE(e, nullptr) << source;
    EXPECT_EQ(e->message, "`'" + std::string(word) + "` cannot be a raw lifetime");
    EXPECT_EQ(e->at.column, 13u) << source;
  }
  // Other raw lifetimes stay lifetimes.
  EXPECT_TRUE(holds_alternative<syn::Lexed>(syn::lex("struct S<'r#fn, 'r#a> {}")));
}

// A type parameter named `dyn` (older code) made the copying impl's
// predicate `dyn: Copy + 'static`, which failed to parse back as a trait
// object: the derive panicked with "expected bound".
TEST(Regression, DynAsATypeParameterName) {
  struct Case {
    const char* item;
    const char* expected;
  };
  const Case cases[] = {
      {"struct W<dyn>;",
       "impl < 'kl , dyn > kelplend :: KelpLend < 'kl , W < dyn >> for W < dyn > where dyn : Copy "
       "+ "
       "'static {fn kelp_lend (this : & 'kl Self) -> Self {* this}}"},
      {"struct W<#[kelplend(may_borrow)] dyn>(dyn);",
       "impl < 'kl , 'kl_inner , dyn , dynKLParamC > kelplend :: KelpLend < 'kl , W < dynKLParamC "
       ">> "
       "for W < dyn > where dyn : kelplend :: KelpLend < 'kl , dynKLParamC > , dynKLParamC : "
       "kelplend "
       ":: KelpLend < 'kl_inner , dyn > , {fn kelp_lend (this : & 'kl W < dynKLParamC >) -> Self "
       "{match * this {W (ref __binding_0 ,) => {W (< dyn as kelplend :: KelpLend < 'kl , "
       "dynKLParamC "
       ">> :: kelp_lend (__binding_0) ,)}}}}"},
  };
  for (const auto& tc : cases) {
    std::string out;
    try {
      out = kl_derive(test::tokens(tc.item)).to_string();
    } catch (const Panic& p) {
      out = "panic: " + p.message();
    }
    EXPECT_EQ(out, tc.expected) << tc.item;
  }
}

syn::Parsed type_parser(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type(c, b); }

// `dyn` starts a trait object only where a bound follows it.
TEST(Regression, DynIsANameWhereNoBoundFollows) {
  // Types that name `dyn`, and none of them a trait object.
  const char* const names[] = {"dyn", "dyn<u8>", "Vec<dyn>", "(dyn, dyn)", "&dyn"};
  for (const char* text : names) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse ty(s, type_parser);
    ASSERT_TRUE(ty.ok()) << text << ": " << ty.error().text();
    EXPECT_EQ(ty.printed().to_string(), s.to_string());
    EXPECT_EQ(ty.dump().find("TypeTraitObject"), std::string::npos) << text;
  }
  const char* const objects[] = {"dyn Send",   "dyn 'a + Send",      "dyn ?Sized", "dyn for<'a> Fn(&'a u8)",
                                 "dyn (Send)", "dyn ::std::any::Any"};
  for (const char* text : objects) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse ty(s, type_parser);
    ASSERT_TRUE(ty.ok()) << text << ": " << ty.error().text();
    EXPECT_EQ(test::child_kinds(ty.tree(), 0), std::vector<std::string>{"TypeTraitObject"}) << text;
  }
}

}  // namespace
}  // namespace kl

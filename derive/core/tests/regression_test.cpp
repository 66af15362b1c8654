// Inputs that once broke the core, found by fuzzing (fuzz/corpus keeps them
// too), checked here without the fuzzer.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "syntax/lexer.hpp"

namespace kl {
namespace {

// A raw lifetime naming a path keyword made a raw identifier `self`,
// `Self`, `crate` or `super`, which no host can represent.
TEST(Regression, RawLifetimeOfAPathKeywordIsALexError) {
  for (const char* word : {"self", "Self", "crate", "super"}) {
    const std::string source = "struct S<'a, 'r#" + std::string(word) + "> {}";
    const auto lexed = syn::lex(source);
    const auto* e = std::get_if<syn::LexError>(&lexed);
    ASSERT_NE(e, nullptr) << source;
    EXPECT_EQ(e->message, "`'" + std::string(word) + "` cannot be a raw lifetime");
    EXPECT_EQ(e->at.column, 13u) << source;
  }
  // Other raw lifetimes stay lifetimes.
  EXPECT_TRUE(std::holds_alternative<syn::Lexed>(syn::lex("struct S<'r#fn, 'r#a> {}")));
}

}  // namespace
}  // namespace kl

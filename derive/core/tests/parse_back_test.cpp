// Parsing built tokens back into nodes: the node prints the very tokens it
// was built from; leftovers and failures panic with the parse error's text.
#include "syntax/parse_back.hpp"

#include <gtest/gtest.h>

#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/print.hpp"
#include "tokens/build.hpp"
#include "tokens/panic.hpp"

namespace kl::syn {
namespace {

// `N: Copy + 'static` as the copying generator builds it: the name keeps
// its source span, everything else is made at the call site.
tok::TokenStream copy_predicate(tok::Span name_span) {
  tok::TokenStream s;
  tok::emit_ident_at(s, "N", name_span);
  tok::emit_punct(s, ':');
  tok::emit_ident(s, "Copy");
  tok::emit_punct(s, '+');
  tok::emit_lifetime(s, "'static");
  return s;
}

// `R: kelplend::KelpLend<'kl_inner, N>`
tok::TokenStream lend_predicate() {
  tok::TokenStream s;
  tok::emit_ident(s, "R");
  tok::emit_punct(s, ':');
  tok::emit_ident(s, "kelplend");
  tok::emit_punct_pair(s, "::");
  tok::emit_ident(s, "KelpLend");
  tok::emit_punct(s, '<');
  tok::emit_lifetime(s, "'kl_inner");
  tok::emit_punct(s, ',');
  tok::emit_ident(s, "N");
  tok::emit_punct(s, '>');
  return s;
}

TEST(ParseBack, NodesPrintTheTokensTheyWereBuiltFrom) {
  const tok::TokenStream copy = copy_predicate(tok::Span::input(4));
  const WherePredicate p = parse_back_where_predicate(copy);
  EXPECT_TRUE(holds_alternative<PredicateType>(p.v));
  EXPECT_EQ(test::first_difference(copy, print(p)), std::nullopt);
  EXPECT_EQ(print(p).to_string(), "N : Copy + 'static");

  const tok::TokenStream lend = lend_predicate();
  EXPECT_EQ(test::first_difference(lend, print(parse_back_where_predicate(lend))), std::nullopt);

  // Tokens lexed from text keep their input spans.
  const tok::TokenStream lexed = test::tokens("T: for<'a> Fn(&'a u8) -> &'a u8, x");
  tok::TokenStream first;  // up to the comma at the top level
  for (const tok::TokenTree& t : lexed) {
    if (const auto* p = get_if<tok::Punct>(&t); p && p->ch == ',') break;
    first.push(t);
  }
  EXPECT_EQ(test::first_difference(first, print(parse_back_where_predicate(first))), std::nullopt);

  tok::TokenStream name;
  tok::emit_ident_at(name, "TKLParamC", tok::Span::input(9));
  const TypeParam param = parse_back_type_param(name);
  EXPECT_EQ(param.ident.text, "TKLParamC");
  EXPECT_EQ(test::first_difference(name, print(param)), std::nullopt);
  const TypePath path = parse_back_type_path(name);
  ASSERT_NE(path.path.single_ident(), nullptr);
  EXPECT_EQ(path.path.single_ident()->span, tok::Span::input(9));
  EXPECT_EQ(test::first_difference(name, print(path)), std::nullopt);

  const tok::TokenStream qualified = test::tokens("<T as Trait<'a>>::Assoc");
  const TypePath q = parse_back_type_path(qualified);
  EXPECT_TRUE(q.qself);
  EXPECT_EQ(test::first_difference(qualified, print(q)), std::nullopt);
}

std::string panic_message(auto&& f) {
  try {
    f();
  } catch (const Panic& p) {
    return p.message();
  }
  return "<no panic>";
}

TEST(ParseBack, LeftoversAndFailuresPanic) {
  tok::TokenStream extra = copy_predicate(tok::Span::call_site());
  tok::emit_punct(extra, ',');
  EXPECT_EQ(panic_message([&] { (void)parse_back_where_predicate(extra); }), "unexpected token");

  tok::TokenStream two;
  tok::emit_ident(two, "A");
  tok::emit_ident(two, "B");
  EXPECT_EQ(panic_message([&] { (void)parse_back_type_param(two); }), "unexpected token");
  EXPECT_EQ(panic_message([&] { (void)parse_back_type_path(two); }), "unexpected token");

  // The panic carries the parse error's text.
  tok::TokenStream lifetime;
  tok::emit_lifetime(lifetime, "'a");
  EXPECT_EQ(panic_message([&] { (void)parse_back_type_param(lifetime); }), "expected identifier");
  tok::TokenStream keyword;
  tok::emit_ident(keyword, "struct");
  EXPECT_EQ(panic_message([&] { (void)parse_back_type_param(keyword); }), "expected identifier");
}

}  // namespace
}  // namespace kl::syn

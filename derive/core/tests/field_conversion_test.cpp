// Field values and predicates of the borrowing implementation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/field_conversion.hpp"
#include "support/parsed_tree.hpp"
#include "support/token_diff.hpp"
#include "syntax/parse_back.hpp"
#include "syntax/tree_walk.hpp"

namespace kl {
namespace {

// The first field of `struct S { <field> }`.
struct FieldOf : test::ParsedItem {
  explicit FieldOf(std::string_view field) : ParsedItem("struct S { " + std::string(field) + " }") {
    if (!ok()) return;
    const syn::NodeId list = syn::fields_list(tree(), syn::fields_of(tree(), syn::item_body(tree(), root)));
    if (list != syn::no_node && tree()[list].size > 1) node = tree().first_child(list);
    if (node == syn::no_node) ADD_FAILURE() << "no field in `" << field << "`";
  }
  syn::NodeId node = syn::no_node;
};

// `T` ordinary, `M` may-borrow with replacement `MKLParamC`.
BorrowParamMap params() {
  std::vector<BorrowParamMap::value_type> entries;
  entries.emplace_back(tok::Ident{"T", false, tok::Span::input(900)}, std::nullopt);
  entries.emplace_back(tok::Ident{"M", false, tok::Span::input(901)},
                       tok::Ident{"MKLParamC", false, tok::Span::input(901)});
  return BorrowParamMap(std::move(entries));
}

// Whether one predicate's tokens, its comma left off, are those the
// predicate node prints: texts, spacing and spans.
void expect_printed_form(const tok::TokenStream& predicate_and_comma, std::string_view field) {
  tok::TokenStream made;
  for (std::size_t i = 0; i + 1 < predicate_and_comma.size(); ++i) made.push(predicate_and_comma[i]);
  const syn::ParsedBack predicate = syn::parse_back(made, syn::parse_where_predicate);
  const tok::TokenStream printed = syn::printed(predicate.tree(), predicate.root);
  EXPECT_EQ(printed.to_string(), made.to_string()) << field;
  EXPECT_EQ(test::first_difference(made, printed), std::nullopt) << field;
}

struct Case {
  const char* field;
  const char* predicate;  // empty: none appended
  const char* expression;
};

TEST(ConvertField, Table) {
  const Case cases[] = {
      {"#[kelplend(clone)] f: Cow<'a, T>", "", "__binding_0 . clone ()"},
      {"#[kelplend(clone)] f: u32", "", "__binding_0 . clone ()"},
      {"f: u32", "", "* __binding_0"},
      {"f: &'static str", "", "* __binding_0"},
      {"f: T::Assoc", "", "* __binding_0"},
      {"f: &'a str", "",
       "< & 'kl str as kelplend :: KelpLend < 'kl , & 'kl_inner str >> :: kelp_lend (__binding_0)"},
      {"f: Cow<'a, str>", "",
       "< Cow < 'kl , str > as kelplend :: KelpLend < 'kl , Cow < 'kl_inner , str > >> :: kelp_lend "
       "(__binding_0)"},
      {"f: T", "T : kelplend :: KelpLend < 'kl , T >",
       "< T as kelplend :: KelpLend < 'kl , T >> :: kelp_lend (__binding_0)"},
      {"f: Vec<T>", "Vec < T > : kelplend :: KelpLend < 'kl , Vec < T > >",
       "< Vec < T > as kelplend :: KelpLend < 'kl , Vec < T > >> :: kelp_lend (__binding_0)"},
      {"f: M", "M : kelplend :: KelpLend < 'kl , MKLParamC >",
       "< M as kelplend :: KelpLend < 'kl , MKLParamC >> :: kelp_lend (__binding_0)"},
      {"f: Cow<'a, [T]>", "Cow < 'kl , [T] > : kelplend :: KelpLend < 'kl , Cow < 'kl_inner , [T] > >",
       "< Cow < 'kl , [T] > as kelplend :: KelpLend < 'kl , Cow < 'kl_inner , [T] > >> :: kelp_lend "
       "(__binding_0)"},
      // The predicate names the target form twice; the expression still names the source form.
      {"f: Wrap<'static, T>", "Wrap < 'kl , T > : kelplend :: KelpLend < 'kl , Wrap < 'kl , T > >",
       "< Wrap < 'kl , T > as kelplend :: KelpLend < 'kl , Wrap < 'kl_inner , T > >> :: kelp_lend "
       "(__binding_0)"},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    const FieldOf field(c.field);
    if (field.node == syn::no_node) continue;
    tok::TokenStream predicates;
    const tok::TokenStream expr = convert_field(field.tree(), field.node, 0, map, predicates);
    EXPECT_EQ(expr.to_string(), c.expression) << c.field;
    if (*c.predicate) {
      EXPECT_EQ(predicates.to_string(), std::string(c.predicate) + " ,") << c.field;
      expect_printed_form(predicates, c.field);
    } else {
      EXPECT_TRUE(predicates.empty()) << c.field;
    }
    // The size the constructor is reserved from is what the value takes.
    tok::TokenStream more;
    FieldConversion conversion(field.tree(), map, more);
    const std::size_t sized = conversion.size(field.node, 0);
    tok::TokenStream value;
    conversion.emit(value, field.node, 0);
    EXPECT_EQ(value.to_string(), c.expression) << c.field;
    EXPECT_EQ(sized, value.size()) << c.field;
  }
}

TEST(ConvertField, BindingFollowsTheIndexAndPredicatesAccumulate) {
  const BorrowParamMap map = params();
  const FieldOf field("f: T");
  const FieldOf byte("f: u8");
  tok::TokenStream predicates;
  EXPECT_EQ(convert_field(byte.tree(), byte.node, 2, map, predicates).to_string(), "* __binding_2");
  EXPECT_EQ(convert_field(field.tree(), field.node, 10, map, predicates).to_string(),
            "< T as kelplend :: KelpLend < 'kl , T >> :: kelp_lend (__binding_10)");
  convert_field(field.tree(), field.node, 11, map, predicates);
  // Equal predicates are not merged.
  EXPECT_EQ(predicates.to_string(), "T : kelplend :: KelpLend < 'kl , T > , T : kelplend :: KelpLend < 'kl , T > ,");
}

// Made tokens are at the call site, `>` Joint `>` closes both argument
// lists; the field type's own tokens keep their spans.
TEST(ConvertField, SpacingAndSpans) {
  const FieldOf field("f: Vec<M>");
  tok::TokenStream predicates;
  const tok::TokenStream expr = convert_field(field.tree(), field.node, 0, params(), predicates);
  // < Vec < M > as kelplend : : KelpLend < ' kl , Vec < MKLParamC > > > : : kelp_lend (..)
  ASSERT_EQ(expr.size(), 24u);
  const auto punct = [&](std::size_t i) { return get<tok::Punct>(expr[i]); };
  const auto ident = [&](std::size_t i) { return get<tok::Ident>(expr[i]); };
  EXPECT_TRUE(punct(0).span.is_call_site());
  EXPECT_FALSE(ident(1).span.is_call_site());  // `Vec` from the field type
  EXPECT_FALSE(ident(3).span.is_call_site());  // `M` stays itself on the target side
  EXPECT_EQ(ident(16).text, "MKLParamC");
  EXPECT_EQ(ident(16).span, tok::Span::input(901));
  EXPECT_EQ(punct(17).spacing, tok::Spacing::Alone);  // closes `Vec<..>`
  EXPECT_EQ(punct(18).ch, '>');
  EXPECT_EQ(punct(18).spacing, tok::Spacing::Joint);
  EXPECT_EQ(punct(19).spacing, tok::Spacing::Alone);
  EXPECT_TRUE(punct(18).span.is_call_site());
  EXPECT_EQ(punct(20).spacing, tok::Spacing::Joint);
  const auto& call = get<tok::Group>(expr[23]);
  EXPECT_EQ(call.delimiter, tok::Delimiter::Parenthesis);
  ASSERT_EQ(call.inner().size(), 1u);
  const auto& binding = get<tok::Ident>(call.inner()[0]);
  EXPECT_EQ(binding.text, "__binding_0");
  EXPECT_TRUE(binding.span.is_call_site());
}

}  // namespace
}  // namespace kl

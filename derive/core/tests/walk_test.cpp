// The variant walk: entries and bindings, patterns, arms and constructors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/parsed_tree.hpp"
#include "syntax/tree_walk.hpp"
#include "tokens/build.hpp"
#include "walk/walk.hpp"

namespace kl::walk {
namespace {

// The item of `text`, or of `struct Failed;` when it does not parse.
std::unique_ptr<test::ParsedItem> parse(std::string_view text) {
  auto item = std::make_unique<test::ParsedItem>(text);
  if (!item->ok()) return std::make_unique<test::ParsedItem>("struct Failed;");
  return item;
}

// The arms with `E<index>` for every field value.
std::string arms_of(std::string_view text) {
  const auto parsed = parse(text);
  auto s = build_item_structure(parsed->item());
  EXPECT_TRUE(s.ok()) << text;
  if (!s) return {};
  const tok::TokenStream arms = emit_match_arms(s.value(), [](const VariantEntry& v) {
    return construct_variant(v, [](syn::NodeId, std::size_t k) {
      tok::TokenStream e;
      tok::emit_ident(e, "E" + std::to_string(k));
      return e;
    });
  });
  return arms.to_string();
}

TEST(VariantWalk, ArmsAndConstructors) {
  // A struct is matched by its bare name and a variant by `Shape :: Circle`. Generics, where
  // clauses, discriminants, attributes and visibility don't appear in the arms. Empty delimiters
  // are kept, so `struct S {}`, `struct S();` and `struct Marker;` give three different patterns.
  // Bodies are brace groups, and no comma separates the arms.
  const std::pair<const char*, const char*> cases[] = {
      {"struct Point { x: A, y: B }", "Point {x : ref __binding_0 , y : ref __binding_1 ,} => {Point {x : E0 , y : E1 ,}}"},
      {"struct Wrap(A);", "Wrap (ref __binding_0 ,) => {Wrap (E0 ,)}"},
      {"struct Marker;", "Marker => {Marker}"},
      {"struct S {}", "S {} => {S {}}"},
      {"struct S();", "S () => {S ()}"},
      {"enum Never {}", ""},
      {"enum Shape<'a, T> { Circle { r: A }, Pair(A, B), Empty = 3 }",
       "Shape :: Circle {r : ref __binding_0 ,} => {Shape :: Circle {r : E0 ,}} "
       "Shape :: Pair (ref __binding_0 , ref __binding_1 ,) => {Shape :: Pair (E0 , E1 ,)} "
       "Shape :: Empty => {Shape :: Empty}"},
      {"enum E { A(X), B { y: Y, z: Z } }",
       "E :: A (ref __binding_0 ,) => {E :: A (E0 ,)} "
       "E :: B {y : ref __binding_0 , z : ref __binding_1 ,} => {E :: B {y : E0 , z : E1 ,}}"},
      {"struct R { r#type: u8 }", "R {r#type : ref __binding_0 ,} => {R {r#type : E0 ,}}"},
      {"struct Generic<T: Copy> where T: Clone { #[a] pub t: T }",
       "Generic {t : ref __binding_0 ,} => {Generic {t : E0 ,}}"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(arms_of(text), expected) << text;
}

TEST(VariantWalk, BindingsAreNumberedInDecimal) {
  // Eleven fields are numbered 0 to 10, which takes the last one to two digits; a `__binding_11`
  // would mean one binding too many.
  const std::string arms = arms_of("struct Many(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8);");
  EXPECT_NE(arms.find("ref __binding_9 , ref __binding_10 ,)"), std::string::npos) << arms;
  EXPECT_EQ(arms.find("__binding_11"), std::string::npos) << arms;
}

TEST(VariantWalk, PatternTokensAndSpacing) {
  const auto parsed = parse("enum Shape { Circle { r: u8 } }");
  const ItemStructure s = build_item_structure(parsed->item()).take();
  const tok::TokenStream p = variant_pattern(list_variants(s)[0]);
  ASSERT_EQ(p.size(), 5u);  // Shape : : Circle {...}
  EXPECT_EQ(get<tok::Punct>(p[1]).spacing, tok::Spacing::Joint);
  EXPECT_EQ(get<tok::Punct>(p[2]).spacing, tok::Spacing::Alone);
  // Names keep their source spans; made tokens carry the call site.
  EXPECT_EQ(get<tok::Ident>(p[0]).span, syn::item_name(parsed->tree(), parsed->root).span);
  EXPECT_FALSE(get<tok::Ident>(p[3]).span.is_call_site());
  EXPECT_TRUE(get<tok::Punct>(p[1]).span.is_call_site());
  const auto& g = get<tok::Group>(p[4]);
  EXPECT_TRUE(g.span.is_call_site());
  EXPECT_TRUE(get<tok::Ident>(g.inner()[2]).span.is_call_site());  // `ref`
}

// Binding names resolve at the call site and are located at the field's
// first token: its first attribute, else its visibility, name or type.
TEST(VariantWalk, BindingNamesAreLocatedAtTheFieldsFirstToken) {
  const std::string text =
      "enum E { A { /// doc\n x: u8, #[a] #[b] pub y: u8, pub(crate) z: u8, w: u8 }, B((u8, u8), pub u8) }";
  const test::ParsedItem parsed(text);
  const syn::Lexed& lexed = parsed.lexed();
  const ItemStructure s = build_item_structure(parsed.item()).take();
  auto offset_of = [&](const FieldBinding& b) -> std::size_t {
    const tok::Span span = b.binding_name.span;
    EXPECT_TRUE(span.is_located());
    return lexed.locations[span.input_index()].byte_offset;
  };
  const auto& a = list_bindings(list_variants(s)[0]);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(offset_of(a[0]), text.find("/// doc"));
  EXPECT_EQ(offset_of(a[1]), text.find("#[a]"));
  EXPECT_EQ(offset_of(a[2]), text.find("pub(crate)"));
  EXPECT_EQ(offset_of(a[3]), text.find("w:"));
  const auto& b = list_bindings(list_variants(s)[1]);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(offset_of(b[0]), text.find("(u8, u8)"));
  EXPECT_EQ(offset_of(b[1]), text.find("pub u8"));
  EXPECT_EQ(b[1].binding_name.printed(), "__binding_1");
  const syn::Tree& t = parsed.tree();
  const syn::NodeId body = syn::item_body(t, parsed.root);
  std::vector<syn::NodeId> fields_of_b;
  for (syn::NodeId v = t.first_child(body); v != t.end_of(body); v = t.next(v)) {
    if (!syn::variant_name(t, v).is("B")) continue;
    const syn::NodeId list = syn::fields_list(t, syn::fields_of(t, v));
    for (syn::NodeId f = t.first_child(list); f != t.end_of(list); f = t.next(f)) fields_of_b.push_back(f);
  }
  ASSERT_EQ(fields_of_b.size(), 2u);
  EXPECT_EQ(binding_field(b[0]), fields_of_b[0]);
  EXPECT_EQ(binding_field(b[1]), fields_of_b[1]);
}

TEST(VariantWalk, ProducersAreCalledOncePerEntryAndField) {
  const auto parsed = parse("enum E { A(u8, u8), B, C { x: u8 } }");
  const ItemStructure s = build_item_structure(parsed->item()).take();
  std::vector<std::string> calls;
  (void)emit_match_arms(s, [&](const VariantEntry& v) {
    calls.push_back(v.entry_name->printed());
    return construct_variant(v, [&](syn::NodeId, std::size_t k) {
      calls.push_back(std::to_string(k));
      return tok::TokenStream{};
    });
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "0", "1", "B", "C", "0"}));
}

// A rebuilding arm's constructor, reserved from sizes, holds every value, whether the fields
// grow, shrink or stay alike along a wide entry, named or not.
TEST(VariantWalk, SizedConstructorsHoldEveryValue) {
  const struct {
    const char* name;
    std::size_t (*trees)(std::size_t k);
  } shapes[] = {
      {"alike", [](std::size_t) -> std::size_t { return 2; }},
      {"growing", [](std::size_t k) -> std::size_t { return 1 + k / 4; }},
      {"large after small", [](std::size_t k) -> std::size_t { return k < 30 ? 1 : 40; }},
      {"shrinking", [](std::size_t k) -> std::size_t { return k < 3 ? 12 : 1; }},
      {"large first fields", [](std::size_t k) -> std::size_t { return k < 16 ? 100 : 1; }},
      {"large throughout", [](std::size_t) -> std::size_t { return 70; }},
      {"empty values", [](std::size_t k) -> std::size_t { return k % 2; }},
  };
  for (const bool named : {false, true}) {
    std::string text = named ? "struct W {" : "struct W(";
    for (int k = 0; k < 100; ++k) text += (named ? " f" + std::to_string(k) + ": u8," : " u8,");
    text += named ? " }" : ");";
    const auto parsed = parse(text);
    const ItemStructure s = build_item_structure(parsed->item()).take();
    for (const auto& shape : shapes) {
      std::string expected = named ? "W {" : "W (";
      for (std::size_t k = 0; k < 100; ++k) {
        if (k > 0) expected += " ";
        if (named) expected += "f" + std::to_string(k) + " : ";
        for (std::size_t i = 0; i < shape.trees(k); ++i) expected += "E" + std::to_string(k) + " ";
        expected += ",";
      }
      expected += named ? "}" : ")";
      const tok::TokenStream arms = emit_rebuilding_arms(
          s,
          [&](tok::TokenStream& out, syn::NodeId, std::size_t k) {
            for (std::size_t i = 0; i < shape.trees(k); ++i) tok::emit_ident(out, "E" + std::to_string(k));
          },
          [&](syn::NodeId, std::size_t k) { return shape.trees(k); });
      ASSERT_FALSE(arms.empty());
      const tok::TokenStream& built = get<tok::Group>(arms[arms.size() - 1]).inner();
      EXPECT_EQ(built.to_string(), expected) << shape.name << (named ? ", named" : "");
    }
  }
}

// The arms built in one pass over the fields are those of the match arms
// with constructors as bodies.
TEST(VariantWalk, RebuildingArmsAreArmsWithConstructors) {
  std::string wide = "enum Wide { A {";
  for (int k = 0; k < 40; ++k) wide += " f" + std::to_string(k) + ": u8,";
  wide += " }, B(u8, u8), C }";
  const char* const texts[] = {
      "struct Point { x: A, y: B }", "struct Wrap(A);", "struct Marker;", "struct S {}", "struct S();",
      "enum Never {}", "enum E { A(X), B { y: Y, z: Z }, C = 3 }", wide.c_str(),
  };
  // Field k's value is `k % 3` copies of `E<k>`.
  const auto emit = [](tok::TokenStream& out, syn::NodeId, std::size_t k) {
    for (std::size_t i = 0; i < k % 3; ++i) tok::emit_ident(out, "E" + std::to_string(k));
  };
  const auto size = [](syn::NodeId, std::size_t k) { return k % 3; };
  const auto produce = [&](syn::NodeId f, std::size_t k) {
    tok::TokenStream out;
    emit(out, f, k);
    return out;
  };
  for (const char* text : texts) {
    const auto parsed = parse(text);
    const ItemStructure s = build_item_structure(parsed->item()).take();
    const tok::TokenStream expected =
        emit_match_arms(s, [&](const VariantEntry& v) { return construct_variant(v, produce); });
    const tok::TokenStream arms = emit_rebuilding_arms(s, emit, size);
    EXPECT_EQ(arms.to_string(), expected.to_string()) << text;
    ASSERT_EQ(arms.size(), expected.size()) << text;
    for (std::size_t i = 0; i < arms.size(); ++i) {
      const auto* group = get_if<tok::Group>(&arms[i]);
      if (group == nullptr || group->delimiter == tok::Delimiter::Brace) continue;
      // The bindings keep their spans, located at each field's first token.
      const auto& bindings = group->inner();
      const auto& expected_bindings = get<tok::Group>(expected[i]).inner();
      for (std::size_t j = 0; j < bindings.size(); ++j)
        EXPECT_EQ(tok::span_of_tree(bindings[j]), tok::span_of_tree(expected_bindings[j])) << text;
    }
  }
}

TEST(VariantWalk, UnionIsRefused) {
  for (const char* text : {"union U { a: u32 }", "union U {}"}) {
    const auto parsed = parse(text);
    auto s = build_item_structure(parsed->item());
    ASSERT_FALSE(s.ok()) << text;
    EXPECT_EQ(s.error().text(), "unexpected unsupported untagged union");
    auto checked = check_walkable(parsed->item());
    ASSERT_FALSE(checked.ok()) << text;
    EXPECT_EQ(checked.error().text(), s.error().text());
  }
  for (const char* text : {"struct S;", "enum E { A(u8), B }"}) EXPECT_TRUE(check_walkable(parse(text)->item()).ok());
}

// `any_field` sees the fields the structure would bind, in every entry.
TEST(VariantWalk, AnyFieldSeesEveryEntrysFields) {
  const syn::Tree* t = nullptr;
  const auto named_x = [&](syn::NodeId f) {
    const tok::Ident* name = syn::field_name(*t, f);
    return name && name->is("x");
  };
  const auto of_type_x = [&](syn::NodeId f) { return syn::printed(*t, syn::field_type(*t, f)).to_string() == "X"; };
  const struct {
    const char* text;
    bool named, typed;
  } cases[] = {
      {"struct S { a: u8, x: u8 }", true, false},
      {"struct S(u8, X);", false, true},
      {"struct S;", false, false},
      {"enum E { A(u8), B, C { y: u8, x: X } }", true, true},
      {"enum E { A(X), B { x: u8 } }", true, true},
      {"enum E {}", false, false},
      {"union U { x: X }", false, false},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.text);
    t = &parsed->tree();
    EXPECT_EQ(any_field(parsed->item(), named_x), c.named) << c.text;
    EXPECT_EQ(any_field(parsed->item(), of_type_x), c.typed) << c.text;
  }
}

}  // namespace
}  // namespace kl::walk

// The flat tree's parsers of generics, attributes and visibility against the
// node model's on the same text: the same dump, or the same error at the
// same columns; and the same printed tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_parse.hpp"

namespace kl {
namespace {

// The model's parsers, each giving its node.
auto old_generics = [](syn::Cursor& c) { return syn::parse_generics(c); };
auto old_generic_param = [](syn::Cursor& c) { return syn::parse_generic_param(c); };
auto old_type_param = [](syn::Cursor& c) { return syn::parse_type_param(c); };
auto old_bound = [](syn::Cursor& c) { return syn::parse_type_param_bound(c); };
auto old_bound_lifetimes = [](syn::Cursor& c) { return syn::parse_bound_lifetimes(c); };
auto old_where = [](syn::Cursor& c) { return syn::parse_where_clause(c); };
auto old_predicate = [](syn::Cursor& c) { return syn::parse_where_predicate(c); };
auto old_visibility = [](syn::Cursor& c) -> syn::Result<syn::Visibility> {
  syn::Visibility v;
  KL_CHECK(syn::parse_visibility_into(c, v));
  return v;
};

// The tree's.
auto new_generics = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_generics(c, b); };
auto new_generic_param = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_generic_param(c, b); };
auto new_type_param = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_param(c, b); };
auto new_bound = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_param_bound(c, b); };
auto new_bound_lifetimes = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_bound_lifetimes(c, b); };
auto new_where = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_clause(c, b); };
auto new_predicate = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_predicate(c, b); };
auto new_visibility = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_visibility(c, b); };
auto new_outer_attrs = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_outer_attrs(c, b); };
auto new_inner_attrs = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_inner_attrs(c, b); };

// Attribute lists have no node of their own: each attribute's dump, one
// after the other.
template <class F>
std::string model_attrs(std::string_view text, F&& parse) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  auto attrs = test::parse_all<syn::List<syn::Attribute>>(lexed.stream, parse);
  if (!attrs) return test::error_outcome(lexed, attrs.error());
  std::string out;
  for (const syn::Attribute& a : attrs.value()) out += (out.empty() ? "" : " ") + syn::dump(a);
  return out;
}

// Every root node of the tree: the lists of attributes.
template <class F>
std::string tree_roots(const syn::Lexed& lexed, F&& parse) {
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  syn::Status st = parse(c, b);
  if (st) st = syn::expect_end(c);
  if (!st) return test::error_outcome(lexed, st.error());
  std::string out;
  for (syn::NodeId n = 0; n < tree.size(); n = tree.next(n)) out += (out.empty() ? "" : " ") + syn::dump(tree, n);
  return out;
}

template <class F>
std::string tree_attrs(std::string_view text, F&& parse) {
  return tree_roots(test::lex_for_compare(text), parse);
}

auto old_outer_attrs = [](syn::Cursor& c) { return syn::parse_outer_attr_list(c); };
auto old_inner_attrs = [](syn::Cursor& c) { return syn::parse_inner_attr_list(c); };

// The model's printed tokens against the tree's roots', both ways, so that
// texts, spans and spacing agree exactly. `print_old(c)` parses and prints.
template <class Old, class New>
std::optional<std::string> print_difference(std::string_view text, Old&& print_old, New&& parse_new) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  auto old_printed = test::parse_all<tok::TokenStream>(lexed.stream, print_old);
  if (!old_printed) return "model: " + old_printed.error().text();
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  if (auto st = parse_new(c, b); !st) return "tree: " + st.error().text();
  tok::TokenStream new_printed;
  for (syn::NodeId n = 0; n < tree.size(); n = tree.next(n)) syn::print_node(new_printed, tree, n);
  if (auto d = test::first_difference(old_printed.value(), new_printed)) return "model to tree: " + *d;
  if (auto d = test::first_difference(new_printed, old_printed.value())) return "tree to model: " + *d;
  return std::nullopt;
}

template <class Old>
auto printing(Old old) {
  return [old](syn::Cursor& c) -> syn::Result<tok::TokenStream> {
    KL_TRY(auto node, old(c));
    return syn::print(node);
  };
}

auto print_old_attrs = [](syn::Cursor& c) -> syn::Result<tok::TokenStream> {
  KL_TRY(auto attrs, syn::parse_outer_attr_list(c));
  tok::TokenStream out;
  for (const syn::Attribute& a : attrs) syn::emit_node(out, a);
  return out;
};

TEST(TreeGenerics, ParameterLists) {
  const char* cases[] = {
      "",
      "<>",
      "<'a>",
      "<'a: 'b + 'c, 'b, 'c,>",
      "<'a: 'b +>",
      "<'a:>",
      "<T>",
      "<T, U,>",
      "<T: 'a + 'b, U: 'c +>",
      "<T: use<'a, T, Self>>",
      "<T: use<>>",
      // Failures.
      "<T U>",
      "<1>",
      "<T",
      "<'a",
      "<const N>",
      "<const 'a: u8>",
      "<'a: T>",
      "<T: ~Drop>",
      "<T: (~Drop)>",
      "<T: 'a 'b>",
      "<T: use<T U>>",
      "<T: use<1>>",
      "<T: use<'a",
      "<'a, $(1)>",
      // Reaches paths, types and expressions (checked once they are built):
      // "<T: Bound + ?Sized = Default, const N: usize = 3,>",
      // "<T: Iterator<Item = u8> + for<'x> Fn(&'x u8) -> &'x u8>",
      // "<T: (?Sized) + ~const Drop + const Clone + async Fn()>",
      // "<#[kelplend(may_borrow)] T, #[cfg(x)] 'a, #[a] #[b] const N: usize>",
      // "<const N: [u8; 2] = 5>", "<const N: u8 = { 1 + 2 }>", "<const N: u8 = -1>",
      // "<T = >", "<T: ?>", "<T: (?Sized + Send)>", "<#[a] >",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::Generics>(text, old_generics), test::tree_outcome(text, new_generics));
  }
}

TEST(TreeGenerics, OneParameterAndBinders) {
  for (const char* text : {"'a: 'b", "T", "T: 'a", "'a:", "1", "", "const", "const N"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::GenericParam>(text, old_generic_param),
              test::tree_outcome(text, new_generic_param));
  }
  for (const char* text : {"T", "T: 'a + use<'a>", "'a", "T U"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::TypeParam>(text, old_type_param), test::tree_outcome(text, new_type_param));
  }
  for (const char* text : {"for<>", "for<'a>", "for<'a, 'b: 'a,>", "for<'a: 'b + 'c>", "for<T>", "for<'a 'b>",
                           "for", "for<", "fore<'a>"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::BoundLifetimes>(text, old_bound_lifetimes),
              test::tree_outcome(text, new_bound_lifetimes));
  }
}

TEST(TreeGenerics, Bounds) {
  const char* cases[] = {
      "'a",
      "use<'a, T, Self>",
      "use<>",
      "use<T,>",
      "$('a)",
      "$($('a))",
      "$(use<'a>)",
      "",
      "~",
      "~Drop",
      "(~Drop)",
      "use<T U>",
      "use<1>",
      "use",
      "$()",
      // Reaches paths: "()", "?Sized", "(?Sized)", "~const Drop", "const Drop", "async Fn()",
      // "for<'a> Fn(&'a u8)", "$(Copy)", "$((?Sized))", "$($(for<'a> Tr<'a>))".
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::TypeParamBound>(text, old_bound), test::tree_outcome(text, new_bound));
  }
}

TEST(TreeGenerics, WhereClauses) {
  const char* cases[] = {
      "where",
      "where 'a: 'b + 'c",
      "where 'a: 'b, 'b:,",
      "where 'a:",
      "where 'a 'b",
      "where for<T> T: Copy",
      "where for<'a 'b> T: Copy",
      "where 'a: 'b 'c: 'd",
      "wher",
      // Reaches types: "where T: Trait<'a>, for<'b> F: Fn(&'b u8), 'a: 'b + 'c, Vec<T>: Clone,",
      // "where T Copy", "where T: Copy U: Copy", "where (u8, T): Copy", "where T:".
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::WhereClause>(text, old_where), test::tree_outcome(text, new_where));
  }
  for (const char* text : {"'a: 'b", "'a", "'a: 'b +", "for<'a:"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::WherePredicate>(text, old_predicate), test::tree_outcome(text, new_predicate));
  }
}

// The model prints a type parameter's `:` only before bounds; the tree
// prints the input.
TEST(TreeGenerics, ColonWithoutBoundsIsPrinted) {
  EXPECT_EQ(test::model_outcome<syn::Generics>("<T:>", old_generics), "(Generics < (GenericParam (TypeParam T)) >)");
  EXPECT_EQ(test::tree_outcome("<T:>", new_generics), "(Generics < (GenericParam (TypeParam T :)) >)");
  // Reaches types: "<T: = u8>", the same with a default.
}

TEST(TreeVisibility, Forms) {
  const char* cases[] = {
      "",
      "pub",
      "pub(crate)",
      "pub(self)",
      "pub(super)",
      "pub (crate)",
      "$()",
      "$(pub)",
      "$($())",
      "$($(pub(crate)))",
      "$(pub(self))",
      "$(pub)(crate)",
      "$($(pub) )",
      // Failures: parentheses that are no restriction are left over.
      "pub (A, B)",
      "pub(crate x)",
      "$(u8)",
      "$(pub u8)",
      "pub()",
      // Reaches paths: "pub(in)", "pub(in a::b)", "pub(in crate::a)", "pub(in $(a::b))", "$(pub(in $(a::b)))",
      // "pub(in a b)".
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(test::model_outcome<syn::Visibility>(text, old_visibility), test::tree_outcome(text, new_visibility));
  }
}

TEST(TreeAttr, FormsAndFailures) {
  const char* outer[] = {
      "",
      "#(a)",
      "#",
      "#![a]",
      // Reaches paths and expressions: "#[]", "#[inline]", "#[a::b::c]", "#[::a]", "#[r#path]",
      // "#[repr(C, align(8))]", "#[a[b c]]", "#[a{ b = c; }]", "#[unsafe(no_mangle)]",
      // "#[crate::kelplend(may_borrow(A, B))]", "#[doc = \"text\"]", "#[path = 1]",
      // "/// Hi.\n/** Block. */", "#[a] #[b(c)]", "#[a b]", "#[a(b) c]", "#[a(b)(c)]",
      // "#[a = \"x\" y]", "#[a::b c]", "#[$(doc = \"x\")]", "#[$(repr(C))]", "#[$(a::b)]",
      // "#[$(repr)(C)]".
  };
  for (const char* text : outer) {
    SCOPED_TRACE(text);
    EXPECT_EQ(model_attrs(text, old_outer_attrs), tree_attrs(text, new_outer_attrs));
  }
  for (const char* text : {"", "#[a]", "#!(a)", "#!", "# !x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(model_attrs(text, old_inner_attrs), tree_attrs(text, new_inner_attrs));
  }
}

TEST(TreeGenerics, PrintsAsTheModel) {
  for (const char* text : {"<'a: 'b + 'c, T: 'a + use<'a, T, Self>, U,>", "<'a: 'b +>", "<>", ""}) {
    EXPECT_EQ(print_difference(text, printing(old_generics), new_generics), std::nullopt) << text;
  }
  for (const char* text : {"$('a)", "$(use<'a>)"}) {
    EXPECT_EQ(print_difference(text, printing(old_bound), new_bound), std::nullopt) << text;
  }
  for (const char* text : {"where 'a: 'b + 'c, 'b:,", "where 'a:"}) {
    EXPECT_EQ(print_difference(text, printing(old_where), new_where), std::nullopt) << text;
  }
  for (const char* text : {"", "pub", "pub(crate)", "$()", "$($(pub(super)))", "$(pub)"}) {
    EXPECT_EQ(print_difference(text, printing(old_visibility), new_visibility), std::nullopt) << text;
  }
}

// Invisible groups nested around one node that keeps them, each a level:
// 256 are accepted, more are one error at the node's first token.
syn::Lexed nested_groups(std::string_view text, std::uint32_t n) {
  syn::Lexed lexed = test::lex_text(text);
  for (std::uint32_t i = 0; i < n; ++i) {
    tok::TokenStream wrapped;
    wrapped.push(tok::make_group(tok::Delimiter::None, std::move(lexed.stream)));
    lexed.stream = std::move(wrapped);
  }
  return lexed;
}

template <class T, class Old>
std::string model_on(const syn::Lexed& lexed, Old&& parse) {
  auto node = test::parse_all<T>(lexed.stream, parse);
  if (!node) return test::error_outcome(lexed, node.error());
  return syn::dump(node.value());
}

TEST(TreeGenerics, NestedGroups) {
  for (const std::uint32_t n : {1u, 255u, 256u, 257u, 100'000u}) {
    SCOPED_TRACE(n);
    const syn::Lexed bound = nested_groups("'a", n);
    const std::string bound_outcome = model_on<syn::TypeParamBound>(bound, old_bound);
    EXPECT_EQ(bound_outcome, tree_roots(bound, new_bound));
    EXPECT_EQ(bound_outcome.find("nested too deeply") != std::string::npos, n > 256);
    const syn::Lexed vis = nested_groups("pub(crate)", n);
    EXPECT_EQ(model_on<syn::Visibility>(vis, old_visibility), tree_roots(vis, new_visibility));
    const syn::Lexed empty = nested_groups("", n);
    EXPECT_EQ(model_on<syn::Visibility>(empty, old_visibility), tree_roots(empty, new_visibility));
  }
}

}  // namespace
}  // namespace kl

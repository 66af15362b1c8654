// The type scan and the restating printer over the flat tree against those
// over the node model: on every type, the same facts and the same printed
// tokens (texts, spacing, spans) for both restatements, with every map.
#include "lib/tree_rewrite.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/rewrite.hpp"
#include "support/inputs.hpp"
#include "support/json_line.hpp"
#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/item.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_parse.hpp"
#include "syntax/tree_view.hpp"
#include "syntax/visit.hpp"
#include "visitor/tree_type_scan.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {
namespace {

using Entries = std::vector<BorrowParamMap::value_type>;

tok::Ident ident(const char* text, std::uint32_t span) { return tok::Ident{text, false, tok::Span::input(span)}; }

// `T` ordinary; `M` ordinary or may-borrow, with replacement `MKLParamC`.
BorrowParamMap params(bool m_borrows) {
  Entries entries;
  entries.emplace_back(ident("T", 900), std::nullopt);
  entries.emplace_back(ident("M", 901), m_borrows ? std::optional(ident("MKLParamC", 902)) : std::nullopt);
  return BorrowParamMap(std::move(entries));
}

// The restatements' lifetimes, one with an apostrophe from the input so
// that its span shows.
struct Lifetimes {
  syn::Lifetime old_kl = custom_lt("'kl");
  syn::Lifetime old_kl_inner = custom_lt("'kl_inner");
  next::Lifetime kl = next::custom_lt("'kl");
  next::Lifetime kl_inner = next::custom_lt("'kl_inner");
  Lifetimes() {
    old_kl.apostrophe = tok::Span::input(500);
    kl.apostrophe = tok::Span::input(500);
  }
};

std::optional<std::string> token_difference(const tok::TokenStream& old_out, const tok::TokenStream& new_out) {
  if (auto d = test::first_difference(old_out, new_out, test::Spacing::Exact))
    return *d + "\n  old: " + old_out.to_string() + "\n  new: " + new_out.to_string();
  return std::nullopt;
}

// The first difference between the old functions on `old_ty` and the new
// ones on the node `ty` under `map`, or nothing.
std::optional<std::string> difference(const syn::Type& old_ty, const syn::Tree& t, syn::NodeId ty,
                                      const BorrowParamMap& map, const Lifetimes& lt) {
  const TypeFacts old_facts = scan_field_type(old_ty, map);
  const next::TypeFacts new_facts = next::scan_field_type(t, ty, map);
  if (old_facts.type_param != new_facts.type_param || old_facts.lifetime != new_facts.lifetime)
    return "scan_field_type flags differ";
  if (old_facts.restated_trees != new_facts.restated_trees)
    return "restated_trees: old " + std::to_string(old_facts.restated_trees) + ", new " +
           std::to_string(new_facts.restated_trees);
  if (check_type_for_parameters(old_ty, map) != next::check_type_for_parameters(t, ty, map))
    return "check_type_for_parameters differs";
  TypeVisitor old_walk(map);
  old_walk.visit_type(old_ty);
  next::TypeVisitor new_walk(map);
  new_walk.visit(t, ty);
  if (old_walk.saw_type_param != new_walk.saw_type_param || old_walk.saw_lifetime != new_walk.saw_lifetime)
    return "TypeVisitor flags differ";

  // Alone, and as the field conversion restates one type: target, then
  // source, sharing groups.
  tok::TokenStream old_target, old_source, new_target, new_source;
  emit_replace_lifetime(old_target, old_ty, lt.old_kl);
  emit_replace_lifetime_and_type(old_source, old_ty, lt.old_kl_inner, map);
  next::emit_replace_lifetime(new_target, t, ty, lt.kl);
  next::emit_replace_lifetime_and_type(new_source, t, ty, lt.kl_inner, map);
  if (auto d = token_difference(old_target, new_target)) return "target: " + *d;
  if (auto d = token_difference(old_source, new_source)) return "source: " + *d;
  SharedGroups shared(map);
  tok::TokenStream shared_target, shared_source;
  emit_replace_lifetime(shared_target, old_ty, lt.old_kl, &shared);
  emit_replace_lifetime_and_type(shared_source, old_ty, lt.old_kl_inner, map, &shared);
  if (auto d = token_difference(shared_target, new_target)) return "shared target: " + *d;
  if (auto d = token_difference(shared_source, new_source)) return "shared source: " + *d;
  next::SharedGroups new_shared(map);
  tok::TokenStream new_shared_target, new_shared_source;
  next::emit_replace_lifetime(new_shared_target, t, ty, lt.kl, &new_shared);
  next::emit_replace_lifetime_and_type(new_shared_source, t, ty, lt.kl_inner, map, &new_shared);
  if (auto d = token_difference(old_target, new_shared_target)) return "new shared target: " + *d;
  if (auto d = token_difference(old_source, new_shared_source)) return "new shared source: " + *d;
  if (auto d = token_difference(new_target, next::replace_lifetime(t, ty, lt.kl))) return "replace_lifetime: " + *d;
  if (auto d = token_difference(new_source, next::replace_lifetime_and_type(t, ty, lt.kl_inner, map)))
    return "replace_lifetime_and_type: " + *d;
  return std::nullopt;
}

// One type text through both parsers, checked under every map.
void expect_same_on_type(const char* text) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  auto old_ty = test::parse_all<syn::Type>(lexed.stream, [](syn::Cursor& c) { return syn::parse_type(c); });
  ASSERT_TRUE(old_ty) << text << ": " << old_ty.error().text();
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  syn::Status st = syn::parse_type(c, b);
  if (st) st = syn::expect_end(c);
  ASSERT_TRUE(st) << text << ": " << st.error().text();
  const Lifetimes lt;
  for (const BorrowParamMap& map : {BorrowParamMap(), params(false), params(true)})
    EXPECT_EQ(difference(old_ty.value(), tree, 0, map, lt), std::nullopt) << text;
}

TEST(TreeRewrite, EveryFormAsTheNodeModel) {
  const char* const types[] = {
      // Plain paths.
      "u8",
      "T",
      "M",
      "::M",
      "self::M",
      "crate::a::M",
      "Self",
      "r#M",
      "M::Assoc",
      "T::Assoc",
      "M<u8>",
      "Vec<u8>::Iter",
      "a::<M>::b",
      // References, pointers, `'static`, elided lifetimes.
      "&'a str",
      "&'static str",
      "&'_ mut M",
      "&M",
      "&'a &'b M",
      "*const M",
      "*mut [M; 2]",
      // Generic arguments: lifetimes, types, bindings, constraints, constants.
      "Cow<'a, [T]>",
      "Vec<&'a M>",
      "Option<&'a [u8]>",
      "Vec<Vec<&'static M>>",
      "HashMap<M, Vec<(T, M)>>",
      "Foo<{ N }, 'a, M, Item = M, C: Bound<'a>>",
      "dyn Iterator<Item = M>",
      "X<Item<'b> = &'b M>",
      "Foo<3, -1, true, 'x'>",
      "Foo<N, { N + 1 }, { size_of::<M>() }>",
      // Qualified self.
      "<M as Trait>::Assoc",
      "<M>::Assoc",
      "<M as Trait<'a>>::Assoc",
      "<Vec<M> as a::Tr<M>>::X<'a, M>",
      "<<M as A>::B as C<'a>>::D",
      "<F as Fn(&'a M) -> M>::Output",
      // Tuples, slices, parentheses, never, infer.
      "()",
      "(M,)",
      "(M, T, &'a M)",
      "[M]",
      "&'a [([u8; 4],)]",
      "(!, _, ((M)))",
      "(&'a str, (u8, [T]))",
      // Arrays with length expressions.
      "[u8; N]",
      "[M; 2]",
      "[u8; M]",
      "[u8; Size::<'a, M>::N]",
      "[u8; { 'x: loop { break 'x size_of::<&'a M>() } }]",
      "[(u8, [u8; { size_of::<M>() }])]",
      "[u8; <M as Tr>::N * 2]",
      "[u8; { let x: &'a M = y; 1 }]",
      "[u8; |x: M| -> &'a M { x }]",
      "[u8; match x { M::A => 1, _ => 2 }]",
      "[u8; { fn f<T: 'a>(x: &'a M) {} 0 }]",
      "[&'a M; { struct S<'b>(&'b M); 0 }]",
      // Function pointers and `for<'a>` binders.
      "fn(&u8)",
      "fn(M) -> M",
      "for<'b> fn(&'b u8) -> &'b u8",
      "unsafe extern \"C\" fn(x: M, ...) -> (M,)",
      "for<'b: 'a> unsafe extern \"C\" fn(#[a] x: &'b M, ...) -> (M,)",
      "extern fn() -> !",
      "for<'b:> fn(&'b M)",
      // Trait objects and `impl Trait` with lifetimes.
      "Box<dyn Trait<'a> + 'b>",
      "Box<dyn Fn(M) -> M + 'a>",
      "Box<dyn Fn(&M) -> M + Send + 'a>",
      "&'a (dyn for<'b> Tr<'b, Output = M> + 'a)",
      "dyn Trait<Assoc: Bound<M>>",
      "dyn ?Sized + M",
      "impl Iterator<Item = &'a M>",
      "impl Tr + use<'a, M>",
      "impl for<'b> Fn(&'b M) + 'a",
      "Tr + 'a",
      "dyn 'a + Tr",
      "dyn (Tr) + 'static",
      // Macros: their tokens as they came.
      "m!(M, 'a)",
      "a::m![&'a M]",
      "m! { M }",
      // Invisible groups, as a macro hands over its fragments.
      "$(M)",
      "$(&'a M)",
      "Vec<$(&'a M)>",
      "&'a $(Option<$(M)>)",
      "Box<dyn $(Tr<'a>) + $('a)>",
      "Foo<$(M), $(1), $({ N })>",
      "a::$(M)",
      "a::$(M<&'a T>)::b",
      "<T as $(Tr<'a>)>::X",
      "<$(M) as Tr>::X",
      "[$(M); $(N)]",
      "$($(M))",
      "fn($(M)) -> $(&'a M)",
      "$(a::M)",
  };
  for (const char* text : types) expect_same_on_type(text);
}

// The views read types and paths as the model's accessors do.
TEST(TreeRewrite, Views) {
  const struct {
    const char* text;
    const char* plain;  // plain_type_ident, or null
  } cases[] = {{"M", "M"},          {"$(M)", nullptr}, {"::M", nullptr},   {"M<u8>", nullptr}, {"M::A", nullptr},
               {"<M>::A", nullptr}, {"&M", nullptr},   {"r#type", "type"}, {"Self", "Self"}};
  for (const auto& c : cases) {
    const syn::Lexed lexed = test::lex_for_compare(c.text);
    syn::TokenBuffer buf(lexed.stream);
    syn::Tree tree(buf);
    syn::TreeBuilder b(tree);
    syn::Cursor cur = buf.begin();
    ASSERT_TRUE(syn::parse_type(cur, b)) << c.text;
    const tok::Ident* id = syn::plain_type_ident(tree, 0);
    EXPECT_EQ(id ? std::optional<std::string>(std::string(id->text.view())) : std::nullopt,
              c.plain ? std::optional<std::string>(c.plain) : std::nullopt)
        << c.text;
  }
}

// The node model's field types of an item, and its type parameters' names.
class FieldTypes final : public syn::Visit {
 public:
  void visit_field(const syn::Field& f) override { types.push_back(&f.ty); }
  void visit_type_param(const syn::TypeParam& p) override {
    names.push_back(p.ident);
    walk(p);
  }
  std::vector<const syn::Type*> types;
  std::vector<tok::Ident> names;
};

// Every field type of an item, old and new, under a map of its own type
// parameters (every second one may borrow) and under the fixed ones.
// Nothing when all agree; false when either parser refuses the item.
std::optional<std::optional<std::string>> item_difference(const std::string& text) {
  auto lexed = syn::lex(text);
  const auto* ok = std::get_if<syn::Lexed>(&lexed);
  if (ok == nullptr) return std::nullopt;
  auto item = syn::parse_derive_input(ok->stream);
  syn::TokenBuffer buf(ok->stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  if (!item || !syn::parse_derive_input(buf.begin(), b)) return std::nullopt;
  FieldTypes old_fields;
  old_fields.visit_derive_item(item.value());
  std::vector<syn::NodeId> new_fields;
  for (syn::NodeId k = 0; k < tree.size(); ++k)
    if (tree.kind(k) == syn::NodeKind::Field) new_fields.push_back(tree.child(k, syn::NodeKind::Type));
  if (old_fields.types.size() != new_fields.size()) return std::optional<std::string>("field counts differ");
  Entries own;
  for (std::size_t i = 0; i < old_fields.names.size(); ++i) {
    const tok::Ident& name = old_fields.names[i];
    std::optional<tok::Ident> replacement;
    if (i % 2 == 0) replacement = tok::Ident{std::string(name.text.view()) + "KLParamC", false, tok::Span::call_site()};
    own.emplace_back(name, replacement);
  }
  const Lifetimes lt;
  for (const BorrowParamMap& map : {BorrowParamMap(std::move(own)), BorrowParamMap(), params(true)})
    for (std::size_t i = 0; i < new_fields.size(); ++i)
      if (auto d = difference(*old_fields.types[i], tree, new_fields[i], map, lt))
        return std::optional<std::string>("field " + std::to_string(i) + ": " + *d);
  return std::optional<std::string>();
}

struct Failure {
  std::string name;
  std::string problem;
};

void expect_same_on_items(const std::vector<test::Input>& inputs, std::size_t min_checked) {
  std::size_t checked = 0;
  std::vector<Failure> failures;
  for (const test::Input& in : inputs) {
    const auto d = item_difference(in.text);
    if (!d) continue;
    ++checked;
    if (*d) failures.push_back({in.name + "\n" + in.text.substr(0, 400), **d});
  }
  EXPECT_GE(checked, min_checked);
  std::cout << checked << " of " << inputs.size() << " items checked\n";
  for (std::size_t i = 0; i < failures.size() && i < 8; ++i)
    ADD_FAILURE() << failures[i].name << "\n" << failures[i].problem;
  EXPECT_EQ(failures.size(), 0u) << "of " << checked << " items";
}

TEST(TreeRewrite, StdCorpusFieldTypes) {
  namespace fs = std::filesystem;
  const fs::path gz = fs::path(KL_SOURCE_DIR) / "../../../shared/corpus/std-items.jsonl.gz";
  if (!fs::exists(gz)) GTEST_SKIP() << "corpus not found: " << gz;
  const fs::path lines = fs::path(KL_BINARY_DIR) / "std-items-tree-rewrite.jsonl";
  const std::string command = "gzip -dc '" + gz.string() + "' > '" + lines.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(lines);
  std::vector<test::Input> inputs;
  std::string line;
  while (std::getline(in, line))
    if (auto text = test::json_string_field(line, "text"))
      inputs.push_back({test::json_string_field(line, "origin").value_or("?"), std::move(*text)});
  expect_same_on_items(inputs, 1000);
}

TEST(TreeRewrite, GeneratedItemFieldTypes) {
  std::vector<test::Input> inputs;
  test::add_generated(2000, inputs);
  expect_same_on_items(inputs, 100);
}

}  // namespace
}  // namespace kl

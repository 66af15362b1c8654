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
auto new_bound_lifetimes = [](syn::Cursor& c, syn::TreeBuilder& b) {
  return syn::parse_bound_lifetimes(c, b);
};
auto new_where = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_clause(c, b); };
auto new_predicate = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_where_predicate(c, b); };
auto new_visibility = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_visibility(c, b); };
auto new_outer_attrs = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_outer_attrs(c, b); };
auto new_inner_attrs = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_inner_attrs(c, b); };

// Attribute lists have no node of their own: each attribute's dump, one
// after the other.
template <class F>
std::string model_attrs_on(const syn::Lexed& lexed, F&& parse) {
  auto attrs = test::parse_all<syn::List<syn::Attribute>>(lexed.stream, parse);
  if (!attrs) return test::error_outcome(lexed, attrs.error());
  std::string out;
  for (const syn::Attribute& a : attrs.value()) out += (out.empty() ? "" : " ") + syn::dump(a);
  return out;
}

template <class F>
std::string model_attrs(std::string_view text, F&& parse) {
  return model_attrs_on(test::lex_for_compare(text), parse);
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
  for (syn::NodeId n = 0; n < tree.size(); n = tree.next(n))
    out += (out.empty() ? "" : " ") + syn::dump(tree, n);
  return out;
}

template <class F>
std::string tree_attrs(std::string_view text, F&& parse) {
  return tree_roots(test::lex_for_compare(text), parse);
}

auto old_outer_attrs = [](syn::Cursor& c) { return syn::parse_outer_attr_list(c); };
auto old_inner_attrs = [](syn::Cursor& c) { return syn::parse_inner_attr_list(c); };

// Every node of the model, in preorder: the order of the tree's records.
class Preorder final : public syn::ChildSink {
 public:
  explicit Preorder(std::vector<syn::NodeRef>& out) : out_(&out) {}
  void node(syn::NodeRef n) override {
    out_->push_back(n);
    syn::walk_children(n, *this);
  }

 private:
  std::vector<syn::NodeRef>* out_;
};

template <class N>
void add_roots(const N& node, Preorder& p) {
  p.node(syn::NodeRef::of(node));
}
void add_roots(const syn::List<syn::Attribute>& attrs, Preorder& p) {
  for (const syn::Attribute& a : attrs) p.node(syn::NodeRef::of(a));
}

// Each record's printed tokens against its model node's (`emit_node`), both
// ways, so that texts, spans and spacing agree exactly.
template <class T, class Old, class New>
std::optional<std::string> print_difference(std::string_view text, Old&& parse_old, New&& parse_new) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  auto model = test::parse_all<T>(lexed.stream, parse_old);
  if (!model) return "model: " + model.error().text();
  std::vector<syn::NodeRef> nodes;
  Preorder preorder(nodes);
  add_roots(model.value(), preorder);
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  if (auto st = parse_new(c, b); !st) return "tree: " + st.error().text();
  if (tree.size() != nodes.size()) return "records: " + std::to_string(tree.size());
  for (syn::NodeId n = 0; n < tree.size(); ++n) {
    if (tree.kind(n) != nodes[n].kind) return "kind of record " + std::to_string(n);
    tok::TokenStream old_printed;
    syn::emit_node(old_printed, nodes[n]);
    const tok::TokenStream new_printed = syn::printed(tree, n);
    const std::string at = "record " + std::to_string(n) + ", ";
    if (auto d = test::first_difference(old_printed, new_printed)) return at + "model to tree: " + *d;
    if (auto d = test::first_difference(new_printed, old_printed)) return at + "tree to model: " + *d;
  }
  return std::nullopt;
}

// The same outcome from both parsers and, on success, the same printing.
template <class T, class Old, class New>
void expect_same(std::string_view text, Old&& parse_old, New&& parse_new) {
  SCOPED_TRACE(text);
  const std::string model = test::model_outcome<T>(text, parse_old);
  EXPECT_EQ(model, test::tree_outcome(text, parse_new));
  if (model.rfind("error: ", 0) != 0) {
    EXPECT_EQ(print_difference<T>(text, parse_old, parse_new), std::nullopt);
  }
}

template <class Old, class New>
void expect_same_attrs(std::string_view text, Old&& parse_old, New&& parse_new) {
  SCOPED_TRACE(text);
  const std::string model = model_attrs(text, parse_old);
  EXPECT_EQ(model, tree_attrs(text, parse_new));
  if (model.rfind("error: ", 0) != 0) {
    EXPECT_EQ(print_difference<syn::List<syn::Attribute>>(text, parse_old, parse_new), std::nullopt);
  }
}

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
      // With paths and types.
      "<T: Bound + ?Sized = Default, const N: usize>",
      "<T: Iterator<Item = u8> + for<'x> Fn(&'x u8) -> &'x u8>",
      "<T: (?Sized) + ~const Drop + const Clone + async Fn()>",
      "<T: for<'a> (Tr<'a>)>",
      "<U: (for<'a> ~const Tr<'a>)>",
      "<#[kelplend(may_borrow)] T, #[cfg(x)] 'a, #[a] #[b] const N: usize>",
      "<T: A +, U>",
      "<T: Vec<u8>>>",
      "<T = Vec<u8>>",
      "<T: ?Sized,>",
      "<T = >",
      "<T: ?>",
      "<T: (?Sized + Send)>",
      "<T: ()>",
      "<#[a] >",
      "<#[a] 1>",
      "<#[] T>",
      "<const N: u8 U>",
      "<T: $(Copy) + $($(?Sized)) + $('a)>",
      "<T: $(Copy + Send)>",
      "<T: $((?Sized))>",
      "<T: $($(for<'a> Tr<'a>) + Send)>",
      // With expressions.
      "<T: Bound + ?Sized = Default, const N: usize = 3,>",
      "<const N: [u8; 2] = 5>",
      "<const N: u8 = -1, const M: bool = true, const K: u8 = N>",
      "<const N: u8 = >",
      "<const N: u8 = 1 + 2>",
      "<const N: u8 = a::B>",
      "<const N: u8 == 1>",
      "<const N: u8 = { 1 + 2 }>",
      "<const N: u8 = { let x = 1; x }, T>",
  };
  for (const char* text : cases) {
    expect_same<syn::Generics>(text, old_generics, new_generics);
  }
}

TEST(TreeGenerics, OneParameterAndBinders) {
  for (const char* text : {"'a: 'b", "T", "T: 'a", "'a:", "1", "", "const", "const N"}) {
    expect_same<syn::GenericParam>(text, old_generic_param, new_generic_param);
  }
  for (const char* text : {"T", "T: 'a + use<'a>", "#[a] #[b(c)] T: Copy = u8", "'a", "T U", "#[a] 'a"}) {
    expect_same<syn::TypeParam>(text, old_type_param, new_type_param);
  }
  for (const char* text : {"for<>", "for<'a>", "for<'a, 'b: 'a,>", "for<'a: 'b + 'c>", "for<T>", "for<'a 'b>",
                           "for", "for<", "fore<'a>"}) {
    expect_same<syn::BoundLifetimes>(text, old_bound_lifetimes, new_bound_lifetimes);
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
      "()",
      "?Sized",
      "(?Sized)",
      "~const Drop",
      "const Drop",
      "async Fn()",
      "async ?Fn()",
      "const ~Drop",
      "for<'a> Fn(&'a u8)",
      "for<'a> for<'b> Tr",
      "?",
      "::a::B<'c>",
      "$(Copy)",
      "$((?Sized))",
      "$($(for<'a> Tr<'a>))",
      "$($(Tr) )",
      "$(Tr) + Send",
  };
  for (const char* text : cases) {
    expect_same<syn::TypeParamBound>(text, old_bound, new_bound);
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
      "where T: Trait<'a>, for<'b> F: Fn(&'b u8), 'a: 'b + 'c, Vec<T>: Clone,",
      "where (u8, T): Copy",
      "where T:",
      "where T:,",
      "where T: ?Sized + 'a + use<'a>",
      "where for<'a> &'a T: Tr<'a>",
      "where $(T): $(Copy)",
      "where T Copy",
      "where T: Copy U: Copy",
      "where T: 1",
      "where for<'a> 1: Copy",
  };
  for (const char* text : cases) {
    expect_same<syn::WhereClause>(text, old_where, new_where);
  }
  for (const char* text : {"'a: 'b", "'a", "'a: 'b +", "for<'a:", "for<'a> T: 'a", "for<'a>", "T", "T: +"}) {
    expect_same<syn::WherePredicate>(text, old_predicate, new_predicate);
  }
}

// The model prints a type parameter's `:` only before bounds; the tree
// prints the input.
TEST(TreeGenerics, ColonWithoutBoundsIsPrinted) {
  EXPECT_EQ(test::model_outcome<syn::Generics>("<T:>", old_generics),
            "(Generics < (GenericParam (TypeParam T)) >)");
  EXPECT_EQ(test::tree_outcome("<T:>", new_generics), "(Generics < (GenericParam (TypeParam T :)) >)");
  EXPECT_EQ(print_difference<syn::Generics>("<T:>", old_generics, new_generics),
            "record 0, model to tree: top level, tree 2: punct `>` Alone: span #3 printed as #2");
  EXPECT_EQ(test::model_outcome<syn::TypeParam>("T: = u8", old_type_param),
            "(TypeParam T = (Type (TypePath (Path (PathSegment u8)))))");
  EXPECT_EQ(test::tree_outcome("T: = u8", new_type_param),
            "(TypeParam T : = (Type (TypePath (Path (PathSegment u8)))))");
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
      "pub(in)",
      "pub(in a::b)",
      "pub(in crate::a)",
      "pub(in ::a)",
      "pub(in $(a::b))",
      "$(pub(in $(a::b)))",
      "pub(in $($(a)))",
      "pub(in a b)",
      "pub(in a<T>)",
      "pub(in a::)",
  };
  for (const char* text : cases) {
    expect_same<syn::Visibility>(text, old_visibility, new_visibility);
  }
}

// An empty visibility stands before the invisible groups that open where
// it is: they belong to what follows (a field's type, kept as a TypeGroup).
TEST(TreeVisibility, EmptyBeforeAGroupThatFollows) {
  const auto field = [](syn::Cursor& c, syn::TreeBuilder& b) -> syn::Status {
    const syn::NodeId n = b.open(syn::NodeKind::Field, c);
    KL_CHECK(syn::parse_visibility(c, b));
    KL_CHECK(syn::parse_type(c, b));
    b.close(n, c);
    return syn::ok();
  };
  EXPECT_EQ(
      test::tree_outcome("$(u8)", field),
      "(Field (Visibility) (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) </none>)))");
  EXPECT_EQ(
      test::tree_outcome("$() $(u8)", field),
      "(Field (Visibility <none> </none>) (Type (TypeGroup <none> (Type (TypePath (Path (PathSegment u8)))) "
      "</none>)))");
}

TEST(TreeAttr, FormsAndFailures) {
  const char* outer[] = {
      "",
      "#(a)",
      "#",
      "#![a]",
      "#[]",
      "#[inline]",
      "#[a::b::c]",
      "#[::a]",
      "#[r#path]",
      "#[repr(C, align(8))]",
      "#[a[b c]]",
      "#[a{ b = c; }]",
      "#[unsafe(no_mangle)]",
      "#[crate::kelplend(may_borrow(A, B))]",
      "#[a] #[b(c)] #[d::e[$(f)]]",
      "#[a b]",
      "#[a(b) c]",
      "#[a(b)(c)]",
      "#[a::b c]",
      "#[a<T>]",
      "#[$(repr(C))]",
      "#[$(a::b)]",
      "#[$($(a)(b))]",
      "#[$(repr)(C)]",
      "#[$(a) b]",
      "#[a] #(b)",
      "#[doc = \"text\"]",
      "#[path = 1]",
      "#[path = -1 + a::b * (c)]",
      "/// Hi.\n/** Block. */",
      "#[a = \"x\" y]",
      "#[$(doc = \"x\")]",
      "#[$($(a) = 1)]",
      "#[a = $(1)]",
      "#[a =]",
      "#[a == 1]",
      "#[a = b => c]",
      "#[a = { 1 }]",
      "#[a = { let x = 1; x }]",
  };
  for (const char* text : outer) {
    expect_same_attrs(text, old_outer_attrs, new_outer_attrs);
  }
  for (const char* text :
       {"", "#[a]", "#![a] #!(b)", "#![a] #!", "# !x", "#![a] #![b(c)]", "#![a::b c]", "#![$(a)]"}) {
    expect_same_attrs(text, old_inner_attrs, new_inner_attrs);
  }
}

// Invisible groups nested around one node that keeps them, each a level:
// 256 are accepted, more are one error at the node's first token.
tok::TokenStream in_groups(tok::TokenStream s, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    tok::TokenStream wrapped;
    wrapped.push(tok::make_group(tok::Delimiter::None, std::move(s)));
    s = std::move(wrapped);
  }
  return s;
}

syn::Lexed nested_groups(std::string_view text, std::uint32_t n) {
  syn::Lexed lexed = test::lex_text(text);
  lexed.stream = in_groups(std::move(lexed.stream), n);
  return lexed;
}

// `#[...]` with what the brackets hold in `n` groups.
syn::Lexed nested_attr_contents(std::string_view text, std::uint32_t n) {
  syn::Lexed lexed = test::lex_text(text);
  const auto& brackets = get<tok::Group>(lexed.stream[1]);
  tok::TokenStream attr;
  attr.push(lexed.stream[0]);
  attr.push(tok::Group{brackets.delimiter, tok::GroupStream(in_groups(brackets.inner(), n)), brackets.span,
                       brackets.span_open, brackets.span_close});
  lexed.stream = std::move(attr);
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
    for (const char* text : {"'a", "Copy", "(?Sized)", "use<'a>"}) {
      SCOPED_TRACE(text);
      const syn::Lexed bound = nested_groups(text, n);
      const std::string outcome = model_on<syn::TypeParamBound>(bound, old_bound);
      EXPECT_EQ(outcome, tree_roots(bound, new_bound));
      EXPECT_EQ(outcome.find("nested too deeply") != std::string::npos, n > 256) << outcome.substr(0, 100);
    }
    for (const char* text : {"pub(crate)", "pub", ""}) {
      SCOPED_TRACE(text);
      const syn::Lexed vis = nested_groups(text, n);
      const std::string outcome = model_on<syn::Visibility>(vis, old_visibility);
      EXPECT_EQ(outcome, tree_roots(vis, new_visibility));
      EXPECT_EQ(outcome.find("nested too deeply") != std::string::npos, n > 256) << outcome.substr(0, 100);
    }
    const syn::Lexed attr = nested_attr_contents("#[repr(C)]", n);
    const std::string outcome = model_attrs_on(attr, old_outer_attrs);
    EXPECT_EQ(outcome, tree_roots(attr, new_outer_attrs));
    EXPECT_EQ(outcome.find("nested too deeply") != std::string::npos, n > 256) << outcome.substr(0, 100);
  }
}

// Bounds whose paths nest generic arguments: each argument list a level.
TEST(TreeGenerics, NestedBoundArguments) {
  for (const std::uint32_t n : {255u, 256u, 257u, 100'000u}) {
    SCOPED_TRACE(n);
    std::string text = "where T: ";
    for (std::uint32_t i = 0; i < n; ++i) text += "A<";
    text += "u8";
    text.append(n, '>');
    const std::string model = test::model_outcome<syn::WhereClause>(text, old_where);
    EXPECT_EQ(model, test::tree_outcome(text, new_where));
    EXPECT_EQ(model.find("nested too deeply") != std::string::npos, n > 256) << model.substr(0, 100);
  }
}

}  // namespace
}  // namespace kl

// The derive input: every body form round-trips through parse and print,
// the parts land where they belong, and each failure has its message and
// position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/caret.hpp"
#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {
namespace {

using Strings = std::vector<std::string>;

// The whole buffer: the derive input's parser checks the end itself.
struct ItemParse : test::TreeParse {
  explicit ItemParse(const tok::TokenStream& s)
      : TreeParse(
            s, [](Cursor& c, TreeBuilder& b) { return parse_derive_input(c, b); }, false) {}
};

// The children of `n`, in order.
std::vector<NodeId> children(const Tree& t, NodeId n) {
  std::vector<NodeId> out;
  for (NodeId c = t.first_child(n); c != t.end_of(n); c = t.next(c)) out.push_back(c);
  return out;
}

TEST(DeriveInput, RoundTripsEveryBodyForm) {
  const char* sources[] = {
      "struct S;",
      "struct S {}",
      "struct S();",
      "enum E {}",
      "pub struct S { a: u8, pub(crate) b: Vec<Vec<u8>>, }",
      "struct S<'a, T: Copy + 'a, const N: usize>(pub &'a T, [u8; N]) where T: Clone;",
      "struct S(u8) where u8: Copy;",
      "struct S<T> where T: Copy { a: T }",
      "struct S<T> where T: Copy;",
      ("#[repr(C)] #[doc = \"x\"] pub(in crate::a) enum E<T> { A, B(T,), C { x: u8 }, "
       "#[cfg(x)] D = 1, }"),
      "enum E where Self: Sized { A = 1, B = 2 }",
      "#[doc = concat!(\"a\", \"b\")] enum E { A = 1 << 0, B = -1, C = { 2 * N } as isize, }",
      "union U { a: u32 }",
      "union U<T> where T: Copy { a: T, b: f32, }",
      "struct S(pub (A, B));",
      "struct r#type { r#fn: u8, r#struct: (), }",
      "struct S { pub(self) a: u8, pub(super) b: u8, pub(in super::m) c: u8 }",
      "/// Doc.\n#[derive_helper] pub(crate) struct S { /// Field.\n a: u8 }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    const auto lexed = test::lex_text(source);
    const ItemParse item(lexed.stream);
    ASSERT_TRUE(item.ok()) << item.error().text();
    EXPECT_EQ(test::first_difference(lexed.stream, item.printed()), std::nullopt);
  }
}

TEST(DeriveInput, PartsLandInTheirFields) {
  const tok::TokenStream es =
      test::tokens("#[a] #[b] #[c] pub enum E<'a, T> { A, B(&'a T), C { x: T } = 3, }");
  const ItemParse e(es);
  ASSERT_TRUE(e.ok()) << e.error().text();
  const Tree& et = e.tree();
  const std::vector<NodeId> parts = children(et, 0);
  EXPECT_EQ(test::child_kinds(et, 0),
            (Strings{"Attribute", "Attribute", "Attribute", "Visibility", "Generics", "EnumBody"}));
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(e.printed(et.child(parts[0], NodeKind::Path)).to_string(), "a");
  EXPECT_EQ(e.printed(et.child(parts[2], NodeKind::Path)).to_string(), "c");
  EXPECT_EQ(e.dump(parts[3]), "(Visibility pub)");
  EXPECT_EQ(test::own_tokens(et, 0), (Strings{"enum", "E"}));
  EXPECT_EQ(children(et, parts[4]).size(), 2u);
  const NodeId body = parts[5];
  const std::vector<NodeId> variants = children(et, body);
  ASSERT_EQ(variants.size(), 3u);
  EXPECT_EQ(test::own_tokens(et, body), (Strings{",", ",", ","}));  // the last one trailing
  // Fields: none (a unit variant), a tuple's, or named ones.
  EXPECT_EQ(e.dump(et.child(variants[0], NodeKind::Fields)), "(Fields)");
  EXPECT_EQ(test::child_kinds(et, et.child(variants[1], NodeKind::Fields)), Strings{"FieldsUnnamed"});
  EXPECT_EQ(test::child_kinds(et, et.child(variants[2], NodeKind::Fields)), Strings{"FieldsNamed"});
  EXPECT_EQ(et.child(variants[1], NodeKind::Discriminant), no_node);
  const NodeId discriminant = et.child(variants[2], NodeKind::Discriminant);
  ASSERT_NE(discriminant, no_node);
  EXPECT_EQ(e.printed(discriminant).to_string(), "= 3");
  const NodeId named = et.first_child(et.child(variants[2], NodeKind::Fields));
  EXPECT_EQ(test::own_tokens(et, et.child(named, NodeKind::Field)), (Strings{"x", ":"}));

  // A tuple struct's where clause follows its fields, before the `;`; a
  // named one's comes before them.
  const tok::TokenStream ts = test::tokens("struct S<T>(T) where T: Copy;");
  const ItemParse t(ts);
  ASSERT_TRUE(t.ok()) << t.error().text();
  const NodeId tuple = t.tree().child(0, NodeKind::StructBody);
  EXPECT_EQ(test::child_kinds(t.tree(), tuple), (Strings{"Fields", "WhereClause"}));
  EXPECT_EQ(test::own_tokens(t.tree(), tuple), Strings{";"});

  const tok::TokenStream ns = test::tokens("struct S<T> where T: Copy { a: T }");
  const ItemParse n(ns);
  ASSERT_TRUE(n.ok()) << n.error().text();
  const NodeId named_body = n.tree().child(0, NodeKind::StructBody);
  EXPECT_EQ(test::child_kinds(n.tree(), named_body), (Strings{"WhereClause", "Fields"}));
  EXPECT_TRUE(test::own_tokens(n.tree(), named_body).empty());
  EXPECT_EQ(test::child_kinds(n.tree(), n.tree().child(named_body, NodeKind::Fields)),
            Strings{"FieldsNamed"});

  const tok::TokenStream us = test::tokens("union U { a: u32, b: f32 }");
  const ItemParse u(us);
  ASSERT_TRUE(u.ok()) << u.error().text();
  EXPECT_EQ(test::own_tokens(u.tree(), 0), (Strings{"union", "U"}));
  const NodeId fields = u.tree().child(u.tree().child(0, NodeKind::UnionBody), NodeKind::FieldsNamed);
  ASSERT_NE(fields, no_node);
  EXPECT_EQ(test::child_kinds(u.tree(), fields), (Strings{"Field", "Field"}));
}

TEST(DeriveInput, VisibilityRestrictionOrTupleType) {
  struct Case {
    const char* source;
    const char* vis;   // dump of the first field's visibility
    const char* type;  // printed first field type
  };
  const Case cases[] = {
      {"struct S(pub (A, B));", "(Visibility pub)", "(A , B)"},
      {"struct S(pub (crate::A, B));", "(Visibility pub)", "(crate :: A , B)"},
      {"struct S(pub (crate) u8);", "(Visibility (VisRestricted pub ((Path (PathSegment crate)) )))", "u8"},
      {"struct S(pub(self) u8);", "(Visibility (VisRestricted pub ((Path (PathSegment self)) )))", "u8"},
      {"struct S(pub(super) (u8));", "(Visibility (VisRestricted pub ((Path (PathSegment super)) )))",
       "(u8)"},
      {"struct S(pub(in a::b) u8);",
       "(Visibility (VisRestricted pub (in (Path (PathSegment a) :: (PathSegment b)) )))", "u8"},
      {"struct S(u8);", "(Visibility)", "u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const tok::TokenStream s = test::tokens(c.source);
    const ItemParse item(s);
    ASSERT_TRUE(item.ok()) << item.error().text();
    const Tree& t = item.tree();
    NodeId fields = no_node;
    for (NodeId n = 0; n < t.size(); ++n)
      if (t.kind(n) == NodeKind::FieldsUnnamed) fields = n;
    ASSERT_NE(fields, no_node);
    ASSERT_EQ(children(t, fields).size(), 1u);
    const NodeId field = t.first_child(fields);
    EXPECT_EQ(item.dump(t.child(field, NodeKind::Visibility)), c.vis);
    EXPECT_EQ(item.printed(t.child(field, NodeKind::Type)).to_string(), c.type);
  }
}

TEST(DeriveInput, LooksThroughInvisibleGroups) {
  // `$vis struct $name ...` expanded with an empty `$vis` and a `pub` one.
  const tok::TokenStream rest = test::tokens("struct S { a: u8 }");
  const tok::TokenStream pub = test::tokens("pub");
  for (const tok::TokenStream* vis : {&pub, static_cast<const tok::TokenStream*>(nullptr)}) {
    tok::TokenStream input;
    input.push(tok::make_group(tok::Delimiter::None, vis ? *vis : tok::TokenStream{}));
    input.append(rest);
    const ItemParse item(input);
    ASSERT_TRUE(item.ok()) << item.error().text();
    EXPECT_EQ(item.dump(item.tree().child(0, NodeKind::Visibility)),
              vis ? "(Visibility <none> pub </none>)" : "(Visibility <none> </none>)");
  }
  // A whole item inside one invisible group.
  tok::TokenStream wrapped;
  wrapped.push(tok::make_group(tok::Delimiter::None, rest));
  EXPECT_TRUE(ItemParse(wrapped).ok());
}

// Parses `source`, written with `$( ... )` for invisible groups, and checks
// that the item prints back token for token, groups and spans included.
void expect_prints_back_with_its_groups(const char* source) {
  SCOPED_TRACE(source);
  const tok::TokenStream input = test::tokens_with_invisible_groups(source);
  const ItemParse item(input);
  ASSERT_TRUE(item.ok()) << item.error().text();
  const auto diff = test::first_difference(input, item.printed());
  EXPECT_FALSE(diff) << *diff;
}

// An empty invisible group, which a visibility fragment that matched nothing
// leaves, stands for no visibility wherever a visibility may stand, and
// prints back as the group it was.
TEST(DeriveInput, EmptyInvisibleGroupIsAnEmptyVisibility) {
  const char* sources[] = {
      "struct N($() $(u8));",
      "struct N(#[doc = \"x\"] $() $(u8), $() u16);",
      "struct N { $() a: $(u8), #[doc = \"x\"] $() b: u8 }",
      "enum E { A($() $(u8)), $() B { $() a: u8 } }",
      "#[repr(C)] $() struct N(pub u8);",
      "$() enum E<'a> { A($() &'a u8) }",
  };
  for (const char* source : sources) expect_prints_back_with_its_groups(source);
  // A group that holds something is not a visibility.
  const tok::TokenStream refused_input = test::tokens_with_invisible_groups("struct N($(u8) u8);");
  const ItemParse refused(refused_input);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "expected `,`");
}
// Fragments a macro hands over in invisible groups (types, paths as
// bounds, expressions) print back inside their groups, spans and all.
TEST(DeriveInput, FragmentsPrintBackInTheirGroups) {
  const char* sources[] = {
      "struct S<T: $(Copy) + $(for<'a> Fn(&'a u8))>(T) where T: $(Clone);",
      "struct S<'a>(&'a $(u8), Box<dyn $(A) + $(B)>, Foo<$(1), $(-1), $({ 1 })>);",
      "#[doc = $(\"x\")] enum E { A = $(1), B = $(-1) + 2, C = $(..2).len() * $(-x)[0] }",
      "struct S([u8; $(1)], [u8; $(N) * 2]);",
      // Paths wherever one is read: a qualified self's trait, a trait
      // bound's path, a restriction, an attribute's path and meta.
      "struct S<T: $(a::Tr<u8>)>(<T as $(Tr)>::B, <T as $(a::Tr)>::C<u8>);",
      "#[$(doc = \"x\")] #[$(repr(C))] #[$(a::b)] struct S($(pub(in $(a::b))) u8);",
      // Visibilities that hold something.
      "$(pub) struct S($(pub) u8, $(pub(crate)) u16, $($(pub(super))) $($(u32)));",
      "enum E { A { $(pub) a: u8, #[doc = \"x\"] $($()) b: u8 } }",
      // Fragments handed on through two and three macros.
      "struct S<T: $($(Copy)) + $($(?Sized))>($($(u8)), [u8; $($(1))], T) where $($(T)): $($($(Clone)));",
      "struct S<'a, T: $($((Copy)))>(&'a $($(Box<dyn $($(Fn(u8) -> u8))>)), <T as $($(Tr))>::B);",
      // An ABI's literal; patterns, with and without alternatives.
      "struct S(extern $(\"C\") fn(), [u8; match 1 { $($(1 | 2)) => 1, Some($(_)) => 2 }]);",
      "struct S([u8; { let $((a, $(b))) = (1, 2); a }], [u8; { let f = |$(x): u8| x; 1 }]);",
      // Blocks and whole statements.
      "struct S([u8; unsafe $($({ 1 }))], [u8; { $(let a = 1;) $(a) }]);",
      // The whole item.
      "$($(#[doc = \"x\"] struct S<T: $(Copy)>(T);))",
  };
  for (const char* source : sources) expect_prints_back_with_its_groups(source);
}

TEST(DeriveInput, FailuresHaveTheirMessageAndPosition) {
  struct Case {
    const char* source;
    const char* message;
    const char* at;  // carets under the error's span; empty for the call-site span
  };
  const Case cases[] = {
      {"fn f() {}", "expected one of: `struct`, `enum`, `union`", "^^"},
      {"", "unexpected end of input, expected one of: `struct`, `enum`, `union`", ""},
      {"#[a] pub(crate) trait T {}", "expected one of: `struct`, `enum`, `union`", "                ^^^^^"},
      {"pub(crate x) struct S;", "expected one of: `struct`, `enum`, `union`", "   ^"},
      {"struct fn;", "expected identifier", "       ^^"},
      {"struct S", "unexpected end of input, expected one of: `where`, parentheses, curly braces, `;`", ""},
      {"struct S = 1;", "expected one of: `where`, parentheses, curly braces, `;`", "         ^"},
      {"struct S; x", "unexpected token", "          ^"},
      {"struct S; {}", "unexpected token", "          ^^"},
      {"struct S {} ;", "unexpected token", "            ^"},
      {"struct S where T: Copy [u8];", "expected curly braces or `;`", "                       ^"},
      {"struct S where T: Copy", "unexpected end of input, expected curly braces or `;`", ""},
      {"struct S(u8) {}", "expected `where` or `;`", "             ^"},
      {"struct S(u8)", "unexpected end of input, expected `where` or `;`", ""},
      {"struct S(u8) where u8: Copy {}", "expected `;`", "                            ^"},
      {"enum E;", "expected curly braces", "      ^"},
      {"enum E where T: X;", "expected curly braces", "                 ^"},
      {"enum E", "unexpected end of input, expected curly braces", ""},
      {"union U(u32);", "expected curly braces", "       ^"},
      {"union U;", "expected curly braces", "       ^"},
      {"struct S { a: u8 b: u8 }", "expected `,`", "                 ^"},
      {"struct S { a }", "unexpected end of input, expected `:`", "             ^"},
      {"struct S { fn: u8 }", "expected identifier", "           ^^"},
      {"enum E { A B }", "expected `,`", "           ^"},
      {"enum E { A(u8) (u8) }", "expected `,`", "               ^"},
      {"enum E { A, , }", "expected identifier", "            ^"},
      {"# struct S;", "expected square brackets", "  ^^^^^^"},
      {"pub(in a b) struct S;", "unexpected token", "         ^"},
      {"enum E { A = }", "unexpected end of input, expected expression", "             ^"},
      {"#[a = 1 2] struct S;", "unexpected token", "        ^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const auto lexed = test::lex_text(c.source);
    const ItemParse item(lexed.stream);
    ASSERT_FALSE(item.ok());
    EXPECT_EQ(item.error().text(), c.message);
    EXPECT_EQ(test::caret_line(lexed, item.error().start()), c.at);
    EXPECT_EQ(item.error().start(), item.error().end());
  }
}

}  // namespace
}  // namespace kl::syn

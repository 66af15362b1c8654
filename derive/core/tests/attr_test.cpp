// Attributes: the three forms, keyword and raw path segments, inner
// attributes, and what may not follow inside the brackets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/caret.hpp"
#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {
namespace {

Status outer(Cursor& c, TreeBuilder& b) { return parse_outer_attrs(c, b); }
Status inner(Cursor& c, TreeBuilder& b) { return parse_inner_attrs(c, b); }

// Attributes from the start of a stream, each a root of the tree, and what
// is left after them.
struct AttrParse : test::TreeParse {
  AttrParse(const tok::TokenStream& s, Status (*parse)(Cursor&, TreeBuilder&)) : TreeParse(s, parse, false) {}
  std::vector<NodeId> attrs() const {
    std::vector<NodeId> out;
    for (NodeId n = 0; n < tree().size(); n = tree().next(n)) out.push_back(n);
    return out;
  }
};

enum class Form { Path, List, NameValue };

// The attribute's form, and its meta printed: the list's group or
// `= value`.
std::pair<Form, std::string> meta_of(const AttrParse& p, NodeId a) {
  const Tree& t = p.tree();
  if (const NodeId nv = t.child(a, NodeKind::MetaNameValue); nv != no_node)
    return {Form::NameValue, p.printed(nv).to_string()};
  // After the path, inside the brackets.
  const tok::TokenStream printed = p.printed(a);
  const tok::TokenStream& brackets = get<tok::Group>(printed[printed.size() - 1]).inner();
  tok::TokenStream meta;
  for (std::size_t i = p.printed(t.child(a, NodeKind::Path)).size(); i < brackets.size(); ++i)
    meta.push(brackets[i]);
  return {meta.empty() ? Form::Path : Form::List, meta.to_string()};
}

bool has_bang(const Tree& t, NodeId a) {
  const std::vector<std::string> own = test::own_tokens(t, a);
  return own.size() > 1 && own[1] == "!";
}

TEST(Attribute, FormsAndPaths) {
  struct Case {
    const char* source;
    Form form;
    const char* path;
    const char* meta;  // the list group or `= value`, printed
  };
  const Case cases[] = {
      {"#[inline]", Form::Path, "inline", ""},
      {"#[a::b::c]", Form::Path, "a :: b :: c", ""},
      {"#[::a]", Form::Path, ":: a", ""},
      {"#[r#path]", Form::Path, "r#path", ""},
      {"#[repr(C, align(8))]", Form::List, "repr", "(C , align (8))"},
      {"#[a[b c]]", Form::List, "a", "[b c]"},
      {"#[a{ b = c; }]", Form::List, "a", "{b = c ;}"},
      {"#[unsafe(no_mangle)]", Form::List, "unsafe", "(no_mangle)"},
      {"#[crate::kelplend(may_borrow(A, B))]", Form::List, "crate :: kelplend", "(may_borrow (A , B))"},
      {"#[doc = \"text\"]", Form::NameValue, "doc", "= \"text\""},
      {"#[path = 1]", Form::NameValue, "path", "= 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const auto lexed = test::lex_text(c.source);
    const AttrParse attrs(lexed.stream, outer);
    ASSERT_TRUE(attrs.ok()) << attrs.error().text();
    ASSERT_EQ(attrs.attrs().size(), 1u);
    EXPECT_TRUE(attrs.rest().empty());
    const Tree& t = attrs.tree();
    EXPECT_EQ(t.kind(0), NodeKind::Attribute);
    const auto [form, meta] = meta_of(attrs, 0);
    EXPECT_EQ(form, c.form);
    EXPECT_FALSE(has_bang(t, 0));
    EXPECT_EQ(attrs.printed(t.child(0, NodeKind::Path)).to_string(), c.path);
    EXPECT_EQ(meta, c.meta);
    EXPECT_EQ(test::first_difference(lexed.stream, attrs.printed()), std::nullopt);
    EXPECT_EQ(get<tok::Punct>(attrs.printed()[0]).span, get<tok::Punct>(lexed.stream[0]).span);
  }
}

TEST(Attribute, DocCommentIsNameValue) {
  const tok::TokenStream s = test::tokens("/// Hi.\n/** Block. */");
  const AttrParse attrs(s, outer);
  ASSERT_TRUE(attrs.ok()) << attrs.error().text();
  ASSERT_EQ(attrs.attrs().size(), 2u);
  for (const NodeId a : attrs.attrs()) {
    EXPECT_EQ(meta_of(attrs, a).first, Form::NameValue);
    EXPECT_EQ(attrs.printed(attrs.tree().child(a, NodeKind::Path)).to_string(), "doc");
  }
}

TEST(Attribute, OuterAndInnerAreSeparate) {
  const tok::TokenStream s = test::tokens("#![a] #![b(c)] #[d] x");
  const AttrParse in(s, inner);
  ASSERT_TRUE(in.ok()) << in.error().text();
  ASSERT_EQ(in.attrs().size(), 2u);
  EXPECT_TRUE(has_bang(in.tree(), in.attrs()[1]));
  EXPECT_EQ(in.printed(in.attrs()[1]).to_string(), "# ! [b (c)]");
  EXPECT_EQ(in.rest().to_string(), "# [d] x");

  // Outer attributes stop at anything but `#`; inner ones need `#!`.
  const tok::TokenStream o = test::tokens("#[a] #[b] pub");
  const AttrParse out(o, outer);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.attrs().size(), 2u);
  EXPECT_EQ(out.rest().to_string(), "pub");
  const tok::TokenStream n = test::tokens("#[a]");
  const AttrParse none(n, inner);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.attrs().empty());
  EXPECT_EQ(none.rest().to_string(), "# [a]");
}

TEST(Attribute, FailuresHaveTheirMessageAndPosition) {
  struct Case {
    const char* source;
    const char* message;
    const char* at;
  };
  const Case cases[] = {
      {"#[a b]", "unexpected token", "    ^"},
      {"#[a(b) c]", "unexpected token", "       ^"},
      {"#[a(b)(c)]", "unexpected token", "      ^^^"},
      {"#[a = \"x\" y]", "unexpected token", "          ^"},
      {"#[a::b c]", "unexpected token", "       ^"},
      {"#(a)", "expected square brackets", " ^"},
      {"#![a]", "expected square brackets", " ^"},
      {"#", "unexpected end of input, expected square brackets", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const auto lexed = test::lex_text(c.source);
    const AttrParse attrs(lexed.stream, outer);
    ASSERT_FALSE(attrs.ok());
    EXPECT_EQ(attrs.error().text(), c.message);
    EXPECT_EQ(test::caret_line(lexed, attrs.error().start()), c.at);
  }
}

TEST(Attribute, EmptyBracketsNeedAPath) {
  const auto lexed = test::lex_text("#[]");
  const AttrParse attrs(lexed.stream, outer);
  ASSERT_FALSE(attrs.ok());
  // At the end of the brackets: the closing `]`.
  EXPECT_EQ(attrs.error().text().rfind("unexpected end of input, expected ", 0), 0u) << attrs.error().text();
  EXPECT_EQ(test::caret_line(lexed, attrs.error().start()), "  ^");
}

}  // namespace
}  // namespace kl::syn

// Attributes: the three forms, keyword and raw path segments, inner
// attributes, and what may not follow inside the brackets.
#include <gtest/gtest.h>

#include "support/caret.hpp"
#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/print.hpp"

namespace kl::syn {
namespace {

using AttrParser = Result<List<Attribute>> (*)(Cursor&);

// Parses attributes from the start of `stream`; `rest` receives what is left.
Result<List<Attribute>> parse_attrs(const tok::TokenStream& stream, AttrParser parse,
                                           std::string* rest = nullptr) {
  // The buffer is local and gone once this returns, so the callers' later use of the attributes
  // relies on their not pointing into it.
  TokenBuffer buf(stream);
  Cursor c = buf.begin();
  auto attrs = parse(c);
  // `rest` is written only on success; after a failed parse it keeps whatever the caller had in
  // it.
  if (attrs && rest) {
    tok::TokenStream left;
    // `parse` took the cursor by reference and left it after the last attribute, so this copies
    // just the unread trees. A group counts as one tree, and the loop ends when the cursor has
    // none left.
    while (auto t = c.token_tree()) {
      left.push(*t->tree);
      c = t->next;
    }
    *rest = left.to_string();
  }
  return attrs;
}

enum class Form { Path, List, NameValue };

// `NameValue` is what remains once the empty alternative and the list are ruled out, so a new
// alternative in `meta` would be reported as `NameValue` until it gets a test here.
Form form_of(const Attribute& a) {
  if (holds_alternative<std::monostate>(a.meta)) return Form::Path;
  return a.list() ? Form::List : Form::NameValue;
}

// Each source holds exactly one outer attribute, and the expected texts are in printed form, with
// spaces between tokens: `a::b::c` is compared as `a :: b :: c`. The list cases cover all three
// delimiters, and `crate`, `unsafe` and `r#path` show that keywords and raw names are accepted as
// path segments.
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
      {"#[crate::kelplend(may_borrow(A, B))]", Form::List, "crate :: kelplend",
       "(may_borrow (A , B))"},
      {"#[doc = \"text\"]", Form::NameValue, "doc", "= \"text\""},
      {"#[path = 1]", Form::NameValue, "path", "= 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Kept for the whole iteration because the printed attribute and its span are compared with
    // these same tokens further down.
    const auto lexed = test::lex_text(c.source);
    auto attrs = parse_attrs(lexed.stream, parse_outer_attr_list);
    ASSERT_TRUE(attrs) << attrs.error().text();
    ASSERT_EQ(attrs.value().size(), 1u);
    const Attribute& a = attrs.value()[0];
    EXPECT_EQ(form_of(a), c.form);
    EXPECT_FALSE(a.bang);
    EXPECT_EQ(print(a.path).to_string(), c.path);
    // At most one of the two branches below adds anything. `#[path = 1]` has no list and gives `=
    // 1`, while `#[inline]` takes neither branch and leaves the empty text its case expects.
    tok::TokenStream meta;
    if (const tok::Group* g = a.list()) meta.push(*g);
    if (const auto* nv = get_if<MetaNameValue>(&a.meta)) emit_node(meta, *nv);
    EXPECT_EQ(meta.to_string(), c.meta);
    // Round trip: printing the parsed attribute has to give back the lexed trees, and `nullopt`
    // means that no difference was found.
    EXPECT_EQ(test::first_difference(lexed.stream, print(a)), std::nullopt);
    // An attribute's span is that of its first token, the `#`, not one covering the brackets.
    EXPECT_EQ(span_of(a), get<tok::Punct>(lexed.stream[0]).span);
  }
}

// Both comment styles reach the parser as attributes, so outer attribute parsing needs no case of
// its own for them. Two comments in a row stay two attributes.
TEST(Attribute, DocCommentIsNameValue) {
  auto attrs = parse_attrs(test::tokens("/// Hi.\n/** Block. */"), parse_outer_attr_list);
  ASSERT_TRUE(attrs) << attrs.error().text();
  ASSERT_EQ(attrs.value().size(), 2u);
  for (const Attribute& a : attrs.value()) {
    EXPECT_EQ(form_of(a), Form::NameValue);
    EXPECT_EQ(print(a.path).to_string(), "doc");
  }
}

TEST(Attribute, OuterAndInnerAreSeparate) {
  std::string rest;
  // The `#` of `#[d]` must still be unread when the inner parser stops, which is why `rest` begins
  // with it: the parser has to look past a `#` for the `!` before consuming either.
  auto inner = parse_attrs(test::tokens("#![a] #![b(c)] #[d] x"), parse_inner_attr_list, &rest);
  ASSERT_TRUE(inner) << inner.error().text();
  ASSERT_EQ(inner.value().size(), 2u);
  EXPECT_TRUE(inner.value()[1].bang);
  EXPECT_EQ(print(inner.value()[1]).to_string(), "# ! [b (c)]");
  EXPECT_EQ(rest, "# [d] x");

  // Outer attributes stop at anything but `#`; inner ones need `#!`.
  auto outer = parse_attrs(test::tokens("#[a] #[b] pub"), parse_outer_attr_list, &rest);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer.value().size(), 2u);
  EXPECT_EQ(rest, "pub");
  // Finding no inner attribute is a success with an empty list, and the cursor does not move, so
  // `rest` is the whole input again.
  auto none = parse_attrs(test::tokens("#[a]"), parse_inner_attr_list, &rest);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none.value().empty());
  EXPECT_EQ(rest, "# [a]");
}

// `at` is the caret line expected under the source: spaces up to the column of the offending
// token, then one caret per character. In `#[a(b)(c)]` the second group starts at column 6 and is
// three characters wide, hence six spaces and `^^^`. For a lone `#` the error lies at the end of
// input, where there is nothing to underline. `#![a]` shows that the outer parser fails on `#!`
// instead of stopping before it.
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
    auto attrs = parse_attrs(lexed.stream, parse_outer_attr_list);
    ASSERT_FALSE(attrs);
    EXPECT_EQ(attrs.error().text(), c.message);
    EXPECT_EQ(test::caret_line(lexed, attrs.error().start()), c.at);
  }
}

// `rfind` with position 0 is a prefix test, so the wording of what was expected after the comma is
// left open.
TEST(Attribute, EmptyBracketsNeedAPath) {
  const auto lexed = test::lex_text("#[]");
  auto attrs = parse_attrs(lexed.stream, parse_outer_attr_list);
  ASSERT_FALSE(attrs);
  // At the end of the brackets: the closing `]`.
  EXPECT_EQ(attrs.error().text().rfind("unexpected end of input, expected ", 0), 0u)
      << attrs.error().text();
  EXPECT_EQ(test::caret_line(lexed, attrs.error().start()), "  ^");
}

}  // namespace
}  // namespace kl::syn

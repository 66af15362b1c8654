// The flat tree's walk: what printing and the dump make of the records and
// marks a parser leaves.
#include <gtest/gtest.h>

#include "support/rust_text.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/peek.hpp"
#include "syntax/tree_walk.hpp"

namespace kl {
namespace {

using syn::NodeKind;

// `a :: b < 'x >>` read as a path `a::b<'x>` followed by `>`: `::` is one
// operator, `'x` a lifetime, and the `>` `>` the input held Joint print
// Alone.
TEST(Tree, PrintsMarksAndDumpsNodes) {
  const tok::TokenStream input = test::tokens("a::b<'x>>");
  syn::TokenBuffer buf(input);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  const syn::NodeId path = b.open(NodeKind::Path, c);
  const syn::NodeId first = b.open(NodeKind::PathSegment, c);
  c = c.ident()->next;
  b.close(first, c);
  ASSERT_TRUE(syn::eat_op(c, b, "::"));
  const syn::NodeId second = b.open(NodeKind::PathSegment, c);
  c = c.ident()->next;
  const syn::NodeId args = b.open(NodeKind::AngleBracketedArgs, c);
  ASSERT_TRUE(syn::eat_op(c, b, "<"));
  ASSERT_TRUE(syn::eat_lifetime(c, b));
  ASSERT_TRUE(syn::eat_op(c, b, ">"));
  b.close(args, c);
  b.close(second, c);
  b.close(path, c);

  EXPECT_EQ(syn::dump(tree, path), "(Path (PathSegment a) :: (PathSegment b (AngleBracketedArgs < 'x >)))");
  EXPECT_EQ(syn::printed(tree, path).to_string(), "a :: b < 'x >");
  EXPECT_EQ(syn::printed(tree, args).to_string(), "< 'x >");
}

// Kept invisible groups print as groups around what they hold; the others
// are looked through and dropped.
TEST(Tree, KeptGroupsOnly) {
  const tok::TokenStream input = test::tokens_with_invisible_groups("$(a) $(b)");
  syn::TokenBuffer buf(input);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  const syn::NodeId whole = b.open(NodeKind::TypeTuple, c);
  const syn::GroupsAround groups(c);
  const syn::NodeId a = b.open(NodeKind::PathSegment, c);
  c = c.ident()->next;
  groups.close(c, b, a);
  b.close(a, c);
  c = c.ident()->next;  // `b`, its group looked through
  b.close(whole, c);
  EXPECT_EQ(syn::dump(tree, whole), "(TypeTuple (PathSegment <none> a </none>) b)");
  const tok::TokenStream out = syn::printed(tree, whole);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<tok::Group>(out[0]).delimiter, tok::Delimiter::None);
  EXPECT_EQ(syn::printed(tree, a).size(), 1u);
}

}  // namespace
}  // namespace kl

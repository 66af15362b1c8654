// Reading the helper attribute: field and parameter markers, item-level lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/attrs.hpp"
#include "support/parsed_tree.hpp"

namespace kl {
namespace {

// The attributes in `text` on a unit struct, which holds them. `$( ... )` is
// an invisible group, as a macro's fragment arrives.
struct Attrs : test::ParsedItem {
  explicit Attrs(std::string_view text) : ParsedItem(std::string(text) + " struct S;") {}
  bool has(std::string_view keyword) const { return has_attr(tree(), root, keyword); }
  MayBorrowAttr may_borrow() const { return get_may_borrow_attr(tree(), root); }
};

TEST(HasAttr, Forms) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"/// doc\n#[doc = \"clone\"]", false},
      {"#[kelplend(clone)]", true},
      {"#[kelplend[clone]]", true},
      {"#[kelplend{clone}]", true},
      {"#[other(clone)]", true},  // the path is not examined
      {"#[a] /** doc */ #[kelplend(clone)]", true},
      {"#[kelplend(clone,)]", false},
      {"#[kelplend(clone())]", false},
      {"#[kelplend(clone = true)]", false},
      {"#[kelplend = \"clone\"]", false},
      {"#[kelplend(r#clone)]", false},
      {"#[kelplend(Clone)]", false},
      {"#[kelplend(clone, may_borrow)]", false},
      {"#[kelplend(may_borrow)]", false},
      {"#[kelplend]", false},
      {"#[clone]", false},
      // A fragment holding one token counts as that token.
      {"#[kelplend($(clone))]", true},
      {"#[kelplend($($(clone)))]", true},
      {"#[kelplend($(clone,))]", false},
      {"#[kelplend($(clone) x)]", false},
      {"#[kelplend($(r#clone))]", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Attrs(text).has("clone"), expected) << text;
  EXPECT_TRUE(Attrs("#[kelplend(may_borrow)]").has("may_borrow"));
  EXPECT_FALSE(Attrs("#[kelplend(may_borrow(T))]").has("may_borrow"));
}

// Sorting keeps the tests independent of the set's iteration order. Raw names are printed with
// their `r#`, which sorts after the capital letters.
std::vector<std::string> sorted_names(const MayBorrowSet& set) {
  std::vector<std::string> out;
  for (const tok::Ident& i : set) out.push_back(i.printed());
  std::sort(out.begin(), out.end());
  return out;
}

// Each name once, plain and raw spellings apart, whatever the order added.
TEST(MayBorrowSet, HoldsEachNameOnce) {
  const auto id = [](const char* text, bool raw = false) { return tok::Ident{text, raw, {}}; };
  std::vector<tok::Ident> names;
  for (const char* n : {"C", "A", "LongerThanFifteenBytes", "B", "A", "C", "B"}) names.push_back(id(n));
  names.push_back(id("A", true));
  const MayBorrowSet set(std::move(names));
  EXPECT_EQ(sorted_names(set), (std::vector<std::string>{"A", "B", "C", "LongerThanFifteenBytes", "r#A"}));
  for (const char* n : {"A", "B", "C", "LongerThanFifteenBytes"}) EXPECT_TRUE(set.contains(id(n))) << n;
  EXPECT_TRUE(set.contains(id("A", true)));
  for (const char* n : {"", "D", "Longer", "a"}) EXPECT_FALSE(set.contains(id(n))) << n;
  EXPECT_FALSE(set.contains(id("B", true)));
}

TEST(GetMayBorrowAttr, Lists) {
  using Names = std::vector<std::string>;
  const std::pair<const char*, Names> cases[] = {
      {"", {}},
      {"#[kelplend(may_borrow(A, B))]", {"A", "B"}},
      {"#[kelplend(may_borrow(A))] #[kelplend(may_borrow(B, A))]", {"A", "B"}},
      {"#[kelplend(may_borrow(A, B,))]", {"A", "B"}},
      {"#[kelplend(may_borrow())]", {}},
      {"#[kelplend(may_borrow[A])] #[kelplend(may_borrow{B})]", {"A", "B"}},
      {"#[kelplend(may_borrow(r#A))]", {"r#A"}},
      {"#[other(may_borrow(A))]", {"A"}},
      {"#[kelplend($(may_borrow)($(A), B))] #[kelplend(may_borrow $((C)))]", {"A", "B", "C"}},
      // Skipped silently.
      {"#[kelplend(may_borrow)]", {}},
      {"#[kelplend(may_borrow = A)]", {}},
      {"#[kelplend(may_borrow(A), clone)]", {}},
      {"#[kelplend(r#may_borrow(A))]", {}},
      {"#[kelplend(clone)] #[kelplend(other(A))] #[kelplend] #[kelplend = \"x\"]", {}},
  };
  for (const auto& [text, expected] : cases) {
    const Attrs a(text);
    const MayBorrowAttr result = a.may_borrow();
    ASSERT_FALSE(result.malformed) << text;
    EXPECT_EQ(sorted_names(result.names), expected) << text;
  }
}

// The span of a malformed list's attribute is that of its `#`; the first
// malformed list wins, and earlier names are dropped.
TEST(GetMayBorrowAttr, MalformedListGivesTheAttributesSpan) {
  const char* lists[] = {"A B", "A::B", "'a", "Self", "A<B>", "1", ",", "A,,", "self", "_", "type", "$(A B)"};
  for (const char* list : lists) {
    const std::string text =
        std::string("#[kelplend(may_borrow(X))] #[doc = \"d\"] #[kelplend(may_borrow(") + list +
        "))] #[kelplend(may_borrow(1))]";
    const Attrs a(text);
    const MayBorrowAttr result = a.may_borrow();
    ASSERT_TRUE(result.malformed) << list;
    EXPECT_TRUE(result.names.empty()) << list;
    const auto* span = &*result.malformed;
    ASSERT_FALSE(span->is_call_site());
    EXPECT_EQ(a.lexed().locations[span->input_index()].byte_offset, text.find("#[kelplend(may_borrow(", 5)) << list;
  }
}

}  // namespace
}  // namespace kl

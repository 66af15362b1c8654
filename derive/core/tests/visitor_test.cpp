// The type scanner over parsed field types.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/parsed_tree.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {
namespace {

std::pair<bool, bool> check(std::string_view ty, const BorrowParamMap& map) {
  const test::ParsedType t(ty);
  if (!t.ok()) return {};
  return check_type_for_parameters(t.tree(), t.root, map);
}

// `T` ordinary, `M` may-borrow.
BorrowParamMap params() {
  std::vector<BorrowParamMap::value_type> entries;
  entries.emplace_back(tok::Ident{"T", false, tok::Span::input(900)}, std::nullopt);
  entries.emplace_back(tok::Ident{"M", false, tok::Span::input(901)},
                       tok::Ident{"MKLParamC", false, tok::Span::input(901)});
  return BorrowParamMap(std::move(entries));
}

struct ScanCase {
  const char* ty;
  bool type_param;
  bool lifetime;
};

TEST(CheckTypeForParameters, Table) {
  const ScanCase cases[] = {
      {"u8", false, false},
      {"&'static str", false, false},
      {"&'a str", false, true},
      {"&'_ str", false, true},
      {"T", true, false},
      {"M", true, true},
      {"Vec<T>", true, false},
      {"Cow<'a, [T]>", true, true},
      {"PhantomData<&'static T>", true, false},
      {"Box<dyn Trait + 'a>", false, true},
      {"for<'b> fn(&'b u8)", false, true},
      {"fn(&u8) -> u8", false, false},
      {"T::Assoc", false, false},
      {"<T as Trait>::Assoc", true, false},
      {"<u8 as Trait<'a>>::Assoc", false, true},
      {"Option<M>", true, true},
      {"HashMap<T, Vec<M>>", true, true},
      {"m!(T, 'a)", false, false},
      {"N", false, false},
      {"Self", false, false},
      {"::T", false, false},
      {"T<u8>", false, false},
      {"(u8, T)", true, false},
      {"[T; 4]", true, false},
      {"*const M", true, true},
      {"Box<dyn Fn(T) -> &'static u8>", true, false},
      {"impl Iterator<Item = &'a u8>", false, true},
      {"Box<dyn for<'b> Fn(&'b u8)>", false, true},
      {"dyn Trait<Assoc: Bound<T>>", true, false},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    EXPECT_EQ(check(c.ty, map), std::make_pair(c.type_param, c.lifetime)) << c.ty;
  }
}

// Expressions are walked too: a type parameter inside an array length counts.
TEST(CheckTypeForParameters, ReachesTypesInsideArrayLengths) {
  const BorrowParamMap map = params();
  EXPECT_EQ(check("[u8; Size::<T>::N]", map), std::make_pair(true, false));
  EXPECT_EQ(check("[u8; Size::<'a>::N]", map), std::make_pair(false, true));
  EXPECT_EQ(check("[u8; { size_of::<M>() }]", map), std::make_pair(true, true));
  EXPECT_EQ(check("[u8; N]", map), std::make_pair(false, false));
}

TEST(CheckTypeForParameters, EmptyMapSeesOnlyLifetimes) {
  const BorrowParamMap none;
  EXPECT_EQ(check("Vec<T>", none), std::make_pair(false, false));
  EXPECT_EQ(check("&'a T", none), std::make_pair(false, true));
}

}  // namespace
}  // namespace kl

// The node containers: List's type-free growth, copy and release, for
// element types with and without their own special members, Opt, and the
// converting constructors of a named Sum.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "syntax/list.hpp"
#include "syntax/node.hpp"
#include "syntax/opt.hpp"
#include "syntax/sum.hpp"

namespace kl::syn {
namespace {

// Counts its live instances in a counter it points to, and carries a text
// long enough to live on the heap, so that a missed or doubled destruction
// or a shallow copy shows.
struct Tracked {
  // Points to the counter of the test that made the object. Copies and moves take the pointer
  // along, so all of them count in the same int, which must outlive them; the tests therefore keep
  // their lists in an inner block.
  int* live;
  std::string text;

  Tracked(int* l, std::string t) : live(l), text(std::move(t)) { ++*live; }
  Tracked(const Tracked& o) : live(o.live), text(o.text) { ++*live; }
  // A moved-from object still counts as live until its own destructor runs, so the counter tells
  // objects apart from texts.
  Tracked(Tracked&& o) noexcept : live(o.live), text(std::move(o.text)) { ++*live; }
  // Assignment begins and ends no object, so the counter stays as it is.
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) noexcept = default;
  ~Tracked() { --*live; }
};

std::string long_text(int i) { return "a text too long for the small-string buffer #" + std::to_string(i); }

std::vector<std::string> texts(const List<Tracked>& l) {
  std::vector<std::string> out;
  for (const Tracked& t : l) out.push_back(t.text);
  return out;
}

// Even rounds push a temporary and odd ones construct in place. The temporaries are gone after
// each statement, so 100 rounds leave exactly 100 live objects.
TEST(List, GrowsKeepingElementsAndDropsEachOnce) {
  int live = 0;
  {
    List<Tracked> l;
    std::vector<std::string> want;
    for (int i = 0; i < 100; ++i) {
      if (i % 2 == 0)
        l.push_back(Tracked(&live, long_text(i)));
      else
        l.emplace_back(&live, long_text(i));
      want.push_back(long_text(i));
    }
    EXPECT_EQ(live, 100);
    EXPECT_EQ(texts(l), want);
    EXPECT_EQ(l.front().text, want.front());
    EXPECT_EQ(l.back().text, want.back());

    l.pop_back();
    want.pop_back();
    EXPECT_EQ(live, 99);
    EXPECT_EQ(texts(l), want);
  }
  // A missed destruction would leave this above zero, a doubled one below it.
  EXPECT_EQ(live, 0);
}

TEST(List, AnElementOfTheListItselfSurvivesTheGrowthItCauses) {
  int live = 0;
  {
    List<Tracked> l;
    l.emplace_back(&live, long_text(0));
    for (int i = 1; i < 40; ++i) {
      l.push_back(l[0]);  // full at 1, 2, 4, ...: the argument's buffer moves
      // Pushing meets the odd sizes 1, 3, 5, ... and emplacing the even ones 2, 4, 6, ..., so both
      // ways of adding are given a reference into the list's own storage. One element and 39
      // rounds of two make 79.
      l.emplace_back(l.back());
    }
    ASSERT_EQ(l.size(), 79u);
    for (const Tracked& t : l) EXPECT_EQ(t.text, long_text(0));
  }
  EXPECT_EQ(live, 0);
}

TEST(List, CopiesAreDeepAndMovesEmptyTheSource) {
  int live = 0;
  {
    List<Tracked> a;
    for (int i = 0; i < 5; ++i) a.emplace_back(&live, long_text(i));

    List<Tracked> b = a;
    b[0].text = "changed";
    EXPECT_EQ(a[0].text, long_text(0));
    EXPECT_EQ(live, 10);

    List<Tracked> c = std::move(b);
    EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(c[0].text, "changed");
    // Still a's five and c's five: the move leaves no live elements behind in b.
    EXPECT_EQ(live, 10);

    c = a;  // drops c's five, copies a's
    EXPECT_EQ(texts(c), texts(a));
    EXPECT_EQ(live, 10);
    // Self-assignment through a second name. A list that dropped its elements before copying would
    // have nothing left to copy.
    const List<Tracked>& same = c;
    c = same;
    EXPECT_EQ(texts(c), texts(a));

    b = std::move(c);
    EXPECT_EQ(texts(b), texts(a));
    EXPECT_TRUE(c.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(live, 10);

    c.emplace_back(&live, "reused after the move");
    EXPECT_EQ(c.size(), 1u);

    List<Tracked> empty;
    List<Tracked> empty_copy = empty;
    EXPECT_TRUE(empty_copy.empty());
    a = empty;
    EXPECT_TRUE(a.empty());
    // Of eleven elements a's five are dropped, which leaves b's five and the one emplaced in c.
    EXPECT_EQ(live, 6);
    b.clear();
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

List<Tracked> tracked_list(int* live, const std::vector<int>& ids) {
  List<Tracked> l;
  for (int i : ids) l.emplace_back(live, long_text(i));
  return l;
}

std::vector<std::string> long_texts(const std::vector<int>& ids) {
  std::vector<std::string> out;
  for (int i : ids) out.push_back(long_text(i));
  return out;
}

// Each case erases from the ids 0 to 6; `kept` lists the survivors in their old order. Erasing 1,
// 2 and 5 makes the later ones close gaps of different widths: 3 and 4 move up by two, 6 by three.
TEST(List, EraseIfKeepsTheRestInOrderAndDropsTheErased) {
  const std::vector<int> ids = {0, 1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    bool (*erase)(int);
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"none", [](int) { return false; }, ids},
      {"all", [](int) { return true; }, {}},
      {"the first", [](int i) { return i == 0; }, {1, 2, 3, 4, 5, 6}},
      {"the last", [](int i) { return i == 6; }, {0, 1, 2, 3, 4, 5}},
      {"a run and singles", [](int i) { return i == 1 || i == 2 || i == 5; }, {0, 3, 4, 6}},
  };
  for (const Case& k : cases) {
    int live = 0;
    {
      List<Tracked> l = tracked_list(&live, ids);
      // The predicate is handed an element, not its id, so the id is found again by comparing
      // texts.
      l.erase_if([&](const Tracked& t) {
        for (int i : ids)
          if (t.text == long_text(i)) return k.erase(i);
        return false;
      });
      EXPECT_EQ(texts(l), long_texts(k.kept)) << k.name;
      EXPECT_EQ(live, static_cast<int>(k.kept.size())) << k.name;
    }
    EXPECT_EQ(live, 0) << k.name;
  }
}

// The cases cover an empty list on either side and on both. With three items before five the
// result is 0 to 7, and eight objects stay live once the temporary argument is gone.
TEST(List, PrependPutsTheItemsFirst) {
  struct Case {
    std::vector<int> front, back;
  };
  const Case cases[] = {{{}, {}}, {{}, {3, 4}}, {{0, 1}, {}}, {{0, 1, 2}, {3, 4, 5, 6, 7}}};
  for (const Case& k : cases) {
    int live = 0;
    {
      List<Tracked> l = tracked_list(&live, k.back);
      l.prepend(tracked_list(&live, k.front));
      std::vector<int> want = k.front;
      want.insert(want.end(), k.back.begin(), k.back.end());
      EXPECT_EQ(texts(l), long_texts(want));
      EXPECT_EQ(live, static_cast<int>(want.size()));
    }
    EXPECT_EQ(live, 0);
  }
}

TEST(List, TriviallyCopyableElementsAndReserve) {
  List<Op> ops;
  ops.reserve(10);
  const Op* before = ops.data();
  // The span carries the index, so each element can be told from its neighbours although only two
  // texts occur.
  for (int i = 0; i < 10; ++i) ops.push_back(Op{"+", {tok::Span::input(static_cast<std::uint32_t>(i))}});
  EXPECT_EQ(ops.data(), before) << "reserved room must not move";
  // Forty more elements go past the ten asked for, and the first ten must still read the same
  // afterwards.
  for (int i = 10; i < 50; ++i) ops.push_back(Op{"-", {tok::Span::input(static_cast<std::uint32_t>(i))}});

  const List<Op> copy = ops;
  ASSERT_EQ(copy.size(), 50u);
  for (std::size_t i = 0; i < copy.size(); ++i) {
    EXPECT_EQ(copy[i].text, i < 10 ? "+" : "-");
    EXPECT_EQ(copy[i].span(), tok::Span::input(static_cast<std::uint32_t>(i)));
  }

  const List<int> init{3, 1, 2};
  EXPECT_EQ(std::vector<int>(init.begin(), init.end()), (std::vector<int>{3, 1, 2}));
}

// Counts its live instances like Tracked; a copy made with `fail` set throws
// before it is made.
struct Fragile {
  int* live;
  bool fail = false;

  Fragile(int* l, bool f) : live(l), fail(f) { ++*live; }
  Fragile(const Fragile& o) : live(o.live) {
    // Thrown before the count goes up: an object whose constructor throws never gets its
    // destructor run, so counting it first would leave the counter one too high.
    if (o.fail) throw std::runtime_error("copy failed");
    ++*live;
  }
  // Neither a move nor a copy takes `fail` along, so only the object that was built with it set
  // throws when copied.
  Fragile(Fragile&& o) noexcept : live(o.live) { ++*live; }
  Fragile& operator=(const Fragile&) = default;
  ~Fragile() { --*live; }
};

// The order fixes the indexes checked below: int is 0, Tracked 1 and the boxed Fragile 2.
KL_SUM(Shape, int, Tracked, Box<Fragile>);
KL_SUM_MEMBERS(Shape);

TEST(Sum, NamedSumsConvertFromEachAlternativeAndDropItOnce) {
  int live = 0;
  {
    Shape n = 7;
    EXPECT_EQ(n.index(), 0u);
    EXPECT_EQ(get<int>(n), 7);

    const Tracked t(&live, long_text(1));
    Shape copied = t;
    Shape moved = Tracked(&live, long_text(2));
    EXPECT_EQ(copied.index(), 1u);
    EXPECT_EQ(get<Tracked>(copied).text, long_text(1));
    EXPECT_EQ(get<Tracked>(moved).text, long_text(2));
    // These are t, its copy and the moved-in object; the temporary has already gone.
    EXPECT_EQ(live, 3);

    // A boxed alternative is made from, and asked for as, the type itself.
    const Fragile f(&live, false);
    Shape boxed = f;
    EXPECT_EQ(boxed.index(), 2u);
    EXPECT_TRUE(holds_alternative<Fragile>(boxed));
    EXPECT_EQ(get_if<Tracked>(&boxed), nullptr);
    // Two more than before: f itself and the copy of it in the box.
    EXPECT_EQ(live, 5);

    copied = boxed;
    EXPECT_TRUE(holds_alternative<Fragile>(copied));
    // One Tracked is dropped and one Fragile made, so the total does not change when the
    // alternative does.
    EXPECT_EQ(live, 5);

    // A default-made sum holds its first alternative, here an int of zero.
    Shape first;
    EXPECT_EQ(get<int>(first), 0);
    Shape again = copied;
    Shape taken = std::move(moved);
    first = std::move(taken);
    EXPECT_EQ(get<Tracked>(first).text, long_text(2));
    EXPECT_TRUE(holds_alternative<Fragile>(again));
  }
  EXPECT_EQ(live, 0);
}

TEST(Sum, AThrowWhileMakingTheAlternativeLeavesNothingToDrop) {
  int live = 0;
  {
    const Fragile f(&live, true);
    // The copy throws while s is being made, so s never exists and only f stays counted.
    // Destroying the alternative that was never finished would bring the counter down to 0.
    EXPECT_THROW(Shape s = f, std::runtime_error);
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(Opt, HoldsCopiesMovesAndDropsItsValue) {
  int live = 0;
  {
    Opt<Tracked> none;
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(none);

    Opt<Tracked> a = Tracked(&live, long_text(1));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, long_text(1));
    EXPECT_EQ(live, 1);

    Opt<Tracked> b = a;
    b->text = "changed";
    EXPECT_EQ((*a).text, long_text(1));
    EXPECT_EQ(live, 2);

    Opt<Tracked> c = std::move(b);
    EXPECT_EQ(c->text, "changed");

    // Assigning an empty Opt drops the held value; the next assignment must then construct a new
    // one, as there is nothing to assign to.
    c = none;
    EXPECT_FALSE(c);
    c = a;
    EXPECT_EQ(c->text, long_text(1));
    const Opt<Tracked>& same = c;
    c = same;
    EXPECT_EQ(c->text, long_text(1));
    c = std::nullopt;
    EXPECT_FALSE(c);

    // The old value has to be destroyed before or as the new one takes its place, or the final
    // count would stay above zero.
    a.emplace(&live, "replaced");
    EXPECT_EQ(a->text, "replaced");
    a.reset();
    EXPECT_FALSE(a);
    // Resetting an empty Opt must do nothing; a second destruction would take the counter below
    // zero.
    a.reset();
  }
  EXPECT_EQ(live, 0);
}

TEST(Opt, OfATriviallyCopyableTypeIsTriviallyCopyable) {
  static_assert(std::is_trivially_copyable_v<Opt<Op>>);
  // The second assertion is the counterpart: Opt must not claim triviality for a type that lacks
  // it.
  static_assert(!std::is_trivially_copyable_v<Opt<tok::Ident>>);
  Opt<Op> a = Op::made("=>");
  Opt<Op> b = a;
  a.reset();
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->text, "=>");
}

}  // namespace
}  // namespace kl::syn

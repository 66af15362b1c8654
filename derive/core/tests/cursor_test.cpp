// The token buffer: flattening in place and on the heap, deep nesting, and
// the comma counts kept for reserving lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rust_text.hpp"
#include "syntax/cursor.hpp"
#include "tokens/build.hpp"

namespace kl::syn {
namespace {

// The identifiers of a scope, in order, every group entered depth first.
void collect_idents(Cursor c, std::vector<std::string>& out) {
  while (!c.eof()) {
    if (auto id = c.ident()) {
      out.emplace_back(id->ident->text.view());
      c = id->next;
    } else if (auto g = c.group(tok::Delimiter::Parenthesis)) {
      collect_idents(g->inside, out);
      c = g->next;
    } else {
      c = c.token_tree()->next;
    }
  }
}

// Inputs of every size walk the same: below the in-place capacity, at it,
// and past it (flattened on the heap); groups nested deeper than the
// in-place stack of comma counts.
TEST(TokenBuffer, FlattensSmallLargeAndDeepInput) {
  for (int n : {1, 60, 126, 127, 128, 129, 400}) {
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < n; ++i) {
      text += "x" + std::to_string(i) + " ";
      expected.push_back("x" + std::to_string(i));
    }
    const tok::TokenStream s = test::tokens(text);
    TokenBuffer buf(s);
    std::vector<std::string> seen;
    collect_idents(buf.begin(), seen);
    EXPECT_EQ(seen, expected) << n << " identifiers";
  }
  for (int depth : {1, 31, 32, 33, 100}) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "a" + std::to_string(i) + ", (";
    text += "z";
    for (int i = 0; i < depth; ++i) text += "), b" + std::to_string(i) + ", c";
    const tok::TokenStream s = test::tokens(text);
    TokenBuffer buf(s);
    std::vector<std::string> seen;
    collect_idents(buf.begin(), seen);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(3 * depth + 1)) << depth;
    EXPECT_EQ(seen[static_cast<std::size_t>(depth)], "z") << depth;
    // Every level but the innermost holds `a, (...), b, c`: three commas,
    // whatever closed inside it.
    Cursor c = buf.begin();
    for (int level = 0; level < depth; ++level) {
      EXPECT_EQ(c.count_punct(','), 3u) << "depth " << depth << " level " << level;
      c = c.ident()->next.punct()->next;  // `a_i ,`
      c = c.group(tok::Delimiter::Parenthesis)->inside;
    }
    EXPECT_EQ(c.count_punct(','), 0u) << depth;
  }
}

// A whole scope's comma count comes from the buffer, a partial scope's from
// a scan; both count only the scope's own level.
TEST(TokenBuffer, CountsCommasOfTheScopesOwnLevel) {
  const struct {
    const char* text;
    std::size_t outermost;
    std::size_t after_first;  // from the second tree on
    std::size_t first_group;  // inside the first parenthesized group
  } cases[] = {
      {"", 0, 0, 0},
      {"a", 0, 0, 0},
      {"a, b, c", 2, 2, 0},
      {", a", 1, 0, 0},
      {"a, (b, c, d), e,", 3, 3, 2},
      {"(b, (c, d), e), f", 1, 1, 2},
      {"a ; b , c", 1, 1, 0},
      {"a, [x, y] {z, w}", 1, 1, 0},
  };
  for (const auto& c : cases) {
    const tok::TokenStream s = test::tokens(c.text);
    TokenBuffer buf(s);
    const Cursor begin = buf.begin();
    EXPECT_EQ(begin.count_punct(','), c.outermost) << c.text;
    if (auto first = begin.token_tree()) {
      EXPECT_EQ(first->next.count_punct(','), c.after_first) << c.text;
    }
    Cursor at = begin;
    while (!at.eof() && !at.group(tok::Delimiter::Parenthesis)) at = at.token_tree()->next;
    if (auto g = at.group(tok::Delimiter::Parenthesis)) {
      EXPECT_EQ(g->inside.count_punct(','), c.first_group) << c.text;
      // Other characters are scanned for.
      EXPECT_EQ(g->inside.count_punct(';'), 0u) << c.text;
    }
  }
  EXPECT_EQ(Cursor().count_punct(','), 0u);
}

// An invisible group counts as one tree of its level; inside it, its own
// commas count.
TEST(TokenBuffer, CountsCommasThroughInvisibleGroups) {
  tok::TokenStream inner = test::tokens("x, y, z");
  tok::TokenStream s = test::tokens("a,");
  s.push(tok::make_group(tok::Delimiter::None, inner));
  tok::emit_punct(s, ',');
  tok::emit_ident(s, "b");
  TokenBuffer buf(s);
  const Cursor begin = buf.begin();
  EXPECT_EQ(begin.count_punct(','), 2u);
  const Cursor at_group = begin.ident()->next.punct()->next;
  auto g = at_group.group(tok::Delimiter::None);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->inside.count_punct(','), 2u);
  EXPECT_EQ(g->next.count_punct(','), 1u);
}

// The inline test of a group agrees with the query that builds its hit, for
// every delimiter, at every position of every scope, invisible groups
// looked through (or, for `None`, only at the very next entry).
TEST(TokenBuffer, AtGroupAgreesWithGroup) {
  tok::TokenStream s = test::tokens("a (b) [c] {d} ;");
  s.push(tok::make_group(tok::Delimiter::None, test::tokens("(e) f")));
  tok::emit_ident(s, "h");
  s.push(tok::make_group(tok::Delimiter::None, test::tokens("[g]")));
  TokenBuffer buf(s);
  std::vector<Cursor> scopes{buf.begin()};
  int hits = 0;
  while (!scopes.empty()) {
    Cursor c = scopes.back();
    scopes.pop_back();
    for (;;) {
      for (auto d : {tok::Delimiter::Parenthesis, tok::Delimiter::Bracket, tok::Delimiter::Brace,
                     tok::Delimiter::None}) {
        const auto g = c.group(d);
        ASSERT_EQ(c.at_group(d), g.has_value()) << static_cast<int>(d) << " at " << c.position();
        if (!g) continue;
        ++hits;
        EXPECT_EQ(g->group->delimiter, d);
        scopes.push_back(g->inside);
      }
      if (c.eof()) break;
      c = c.token_tree()->next;
    }
  }
  // Each delimited group once in its scope, the two inside invisible groups
  // from before those groups too, and each invisible group once.
  EXPECT_EQ(hits, 3 + 2 * 2 + 2);
}

}  // namespace
}  // namespace kl::syn

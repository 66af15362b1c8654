#pragma once
// The flat tree's parsers on a text: the dump, or the error with the columns
// of its spans, as one string, so that a test compares it with the outcome
// it records; and the tokens the tree prints, against the input's.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/cursor.hpp"
#include "syntax/peek.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"
#include "syntax/tree_walk.hpp"
#include "tokens/error.hpp"
#include "support/parse_status.hpp"

namespace kl::test {

// `$(...)` in the text stands for an invisible group.
inline syn::Lexed lex_for_compare(std::string_view text) {
  return text.find("$(") != std::string_view::npos ? lex_with_invisible_groups(text) : lex_text(text);
}

inline std::string error_outcome(const syn::Lexed& lexed, const tok::Error& e) {
  return "error: " + e.text() + " @ " + span_position(lexed, e.start()) + ".." +
         span_position(lexed, e.end());
}

// `parse(Cursor&, TreeBuilder&)` appends one node to the tree.
template <class F>
std::string tree_outcome(std::string_view text, F&& parse) {
  const syn::Lexed lexed = lex_for_compare(text);
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  const syn::Status st = parse_status(parse, c, b);
  if (!st) return error_outcome(lexed, st.error());
  if (tree.size() == 0) return "no node";
  return syn::dump(tree, 0);
}

// The first difference between the input's tokens and what the tree's
// first node prints (texts, delimiters, spans; a character printed Joint
// must be Joint in the input), or nothing. A text with invisible groups is
// not compared: those looked through print as their contents.
template <class F>
std::optional<std::string> printed_difference(std::string_view text, F&& parse) {
  if (text.find("$(") != std::string_view::npos) return std::nullopt;
  const syn::Lexed lexed = lex_text(text);
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  if (const syn::Status st = parse_status(parse, c, b, false); !st) return "parse: " + st.error().text();
  if (tree.size() == 0) return "no node";
  return first_difference(lexed.stream, syn::printed(tree, 0));
}

// A text and what parsing it gives: its dump, or its error.
struct OutcomeCase {
  std::string_view text;
  std::string_view outcome;
};

// Each case's recorded outcome and, when it parsed, its tokens printed back.
template <class F>
void expect_outcomes(std::span<const OutcomeCase> cases, F&& parse) {
  for (const OutcomeCase& tc : cases) {
    EXPECT_EQ(tree_outcome(tc.text, parse), tc.outcome) << tc.text;
    if (tc.outcome.rfind("error: ", 0) != 0) {
      EXPECT_EQ(printed_difference(tc.text, parse), std::nullopt) << tc.text;
    }
  }
}
template <class F>
void expect_outcomes(std::initializer_list<OutcomeCase> cases, F&& parse) {
  expect_outcomes(std::span<const OutcomeCase>(cases.begin(), cases.size()), parse);
}

}  // namespace kl::test

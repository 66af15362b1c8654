// Real code: every struct, enum and union of the standard library sources is
// lexed, parsed as a derive input and printed back to the same tokens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_line.hpp"
#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_walk.hpp"

namespace kl::syn {
namespace {

namespace fs = std::filesystem;

// One corpus line that did not survive. `text` holds the item's source, or the whole JSON line
// when no text could be read from it.
struct Failure {
  std::string origin;
  std::string text;
  std::string problem;
};

// Turns a span into words by using its input index to look up the lexer's locations. A call-site
// span has no such index and is reported as the end of the item. All results begin with "at ",
// which the report relies on to cut positions off.
std::string position(const Lexed& lexed, tok::Span span) {
  if (span.is_call_site()) return "at the end of the item";
  if (span.input_index() >= lexed.locations.size()) return "at an unknown span";
  const SourceLocation& at = lexed.locations[span.input_index()];
  return "at " + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// Nothing when the item survives lex, parse and print unchanged.
std::optional<std::string> check_item(const std::string& text) {
  auto lexed = lex(text);
  if (auto* err = get_if<LexError>(&lexed))
    return "lex error " + err->message + " at " + std::to_string(err->at.line) + ":" +
           std::to_string(err->at.column);
  const Lexed& tokens = get<Lexed>(lexed);
  TokenBuffer buf(tokens.stream);
  Tree tree(buf);
  TreeBuilder b(tree);
  if (Status st = parse_derive_input(buf.begin(), b); !st)
    return "parse error \"" + st.error().text() + "\" " + position(tokens, st.error().start());
  if (auto diff = test::first_difference(tokens.stream, printed(tree, 0)))
    return "printed tokens differ: " + *diff;
  return std::nullopt;
}

// The corpus beside the repository, decompressed into the build directory.
std::optional<fs::path> corpus_lines() {
  const fs::path gz = fs::path(KL_SOURCE_DIR) / "../../../shared/corpus/std-items.jsonl.gz";
  if (!fs::exists(gz)) return std::nullopt;
  const fs::path out = fs::path(KL_BINARY_DIR) / "std-items.jsonl";
  // The quotes keep paths with spaces whole, and `>` overwrites the file left by an earlier run.
  const std::string command = "gzip -dc '" + gz.string() + "' > '" + out.string() + "'";
  // A failed decompression looks the same to the caller as an absent corpus: the test is skipped,
  // not failed.
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return out;
}

TEST(Corpus, JsonStringFields) {
  const std::string line = R"({"id": 7, "nested": {"text": "no", "list": [1, "]"]}, "kind": "struct",)"
                           R"( "text": "a\"b\\c\/\n\t\u00e9\u2019\ud83e\udd80"})";
  EXPECT_EQ(test::json_string_field(line, "kind"), "struct");
  EXPECT_EQ(test::json_string_field(line, "text"), "a\"b\\c/\n\t\u00e9\u2019\U0001F980");
  EXPECT_EQ(test::json_string_field(line, "id"), std::nullopt);      // not a string
  EXPECT_EQ(test::json_string_field(line, "origin"), std::nullopt);  // absent
  EXPECT_EQ(test::json_string_field(R"({"text": "\ud83e"})", "text"),
            std::nullopt);  // lone surrogate
  EXPECT_EQ(test::json_string_field(R"({"text": "open)", "text"), std::nullopt);
}

TEST(Corpus, TokenComparisonFindsEachKindOfDifference) {
  const tok::TokenStream input = test::tokens("a::b (c, d)");
  EXPECT_EQ(test::first_difference(input, input), std::nullopt);
  auto changed = [&](auto edit) {
    // Each edit works on a copy, so the input stays intact for the next one. The trees are `a` at
    // 0, the two colons at 1 and 2, `b` at 3 and the group at 4.
    std::vector<tok::TokenTree> trees(input.begin(), input.end());
    edit(trees);
    tok::TokenStream s;
    for (auto& t : trees) s.push(t);
    return test::first_difference(input, s).has_value();
  };
  // `::` printed Alone Alone is allowed; a Joint where the input had Alone is not.
  EXPECT_FALSE(changed([](auto& t) { get<tok::Punct>(t[1]).spacing = tok::Spacing::Alone; }));
  EXPECT_TRUE(changed([](auto& t) { get<tok::Punct>(t[2]).spacing = tok::Spacing::Joint; }));
  EXPECT_TRUE(changed([](auto& t) { get<tok::Ident>(t[0]).span = tok::Span::call_site(); }));
  EXPECT_TRUE(changed([](auto& t) { get<tok::Ident>(t[3]).raw = true; }));
  EXPECT_TRUE(changed([](auto& t) { t.pop_back(); }));
  EXPECT_TRUE(changed([](auto& t) { t.push_back(t[0]); }));
  EXPECT_TRUE(changed([](auto& t) {
    auto& g = get<tok::Group>(t[4]);
    // The delimiter and the group's own spans are kept, so the difference is found only by looking
    // inside the group.
    g = tok::Group{g.delimiter, test::tokens("c, e"), g.span, g.span_open, g.span_close};
  }));
}

TEST(Corpus, StdItemsRoundTrip) {
  const auto lines = corpus_lines();
  if (!lines)
    GTEST_SKIP() << "corpus not found (or not decompressed): expected "
                 << KL_SOURCE_DIR "/../../../shared/corpus/std-items.jsonl.gz";
  std::ifstream in(*lines);
  ASSERT_TRUE(in) << "cannot read " << *lines;

  std::size_t items = 0;
  std::vector<Failure> failures;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto text = test::json_string_field(line, "text");
    const auto origin = test::json_string_field(line, "origin").value_or("<no origin>");
    // Counted before the text is checked, so unreadable lines are part of the total as well as of
    // the failures.
    ++items;
    if (!text) {
      failures.push_back({origin, line, "no readable `text` field"});
      continue;
    }
    if (auto problem = check_item(*text)) failures.push_back({origin, *text, *problem});
  }
  // Without this an empty corpus file would pass, having no failures.
  EXPECT_GT(items, 0u);

  constexpr std::size_t shown = 8;
  std::ostringstream report;
  report << items << " items, " << failures.size() << " failures\n";
  // How often each problem occurs, positions left out.
  std::map<std::string, std::size_t> kinds;
  // Groups `parse error "x" at 3:7` under `parse error "x"`. A problem without " at " is kept
  // whole, since substr takes npos as up to the end.
  for (const Failure& f : failures) ++kinds[f.problem.substr(0, f.problem.find(" at "))];
  for (const auto& [kind, n] : kinds) report << "  " << n << " x " << kind << "\n";
  // Only the first eight failures are shown in full, each text cut to 600 bytes; the counts above
  // cover all of them.
  for (std::size_t i = 0; i < failures.size() && i < shown; ++i) {
    const Failure& f = failures[i];
    std::string text = f.text.size() > 600 ? f.text.substr(0, 600) + "\n..." : f.text;
    report << "--- " << f.origin << ": " << f.problem << "\n" << text << "\n";
  }
  // Printed on success too, whereas the full report appears only when the check below fails.
  std::cout << items << " items, " << failures.size() << " failures\n";
  EXPECT_TRUE(failures.empty()) << report.str();
}

}  // namespace
}  // namespace kl::syn

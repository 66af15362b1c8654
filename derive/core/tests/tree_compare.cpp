// Runs the node model's parser of the derive input and the flat tree's on
// every input and compares what they make of it: the whole item's dump or
// the error (message and both spans), and the printed item, token for token
// with spacing and spans.
//   kl_tree_compare [--generated N] [--show NAME] PATH...
// The inputs are those of support/inputs.hpp. Prints the counts and the
// first mismatches of each kind with their texts, and exits 1 on any
// mismatch. `--show NAME` prints both sides for that input.
#include <cstddef>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "support/inputs.hpp"
#include "support/item_compare.hpp"
#include "support/token_diff.hpp"
#include "syntax/lexer.hpp"

namespace {

using kl::test::Input;
using kl::test::ItemOutcome;

constexpr std::size_t shown_mismatches = 5;

std::string printed_text(const ItemOutcome& o) { return o.printed ? o.printed->to_string() : "-"; }

void show_input(const Input& in) {
  std::cout << "== " << in.name << "\n" << in.text << "\n";
  auto lexed = kl::syn::lex(in.text);
  const auto* ok = std::get_if<kl::syn::Lexed>(&lexed);
  if (ok == nullptr) {
    std::cout << "does not lex\n";
    return;
  }
  const ItemOutcome model = kl::test::model_item(*ok);
  const ItemOutcome tree = kl::test::tree_item(*ok);
  std::cout << "model:   " << model.text << "\ntree:    " << tree.text << "\n"
            << "model printed: " << printed_text(model) << "\ntree printed:  " << printed_text(tree) << "\n";
  if (model.text != tree.text) std::cout << "dumps differ\n";
  if (auto d = kl::test::printed_difference(model, tree)) std::cout << "printed differ: " << *d << "\n";
}

struct Mismatch {
  const Input* input;
  std::string model, tree;
  std::string note;
};

// Long sides shown from a little before where they part.
constexpr std::size_t long_side = 300, context = 80;

std::pair<std::string, std::string> windows(const std::string& a, const std::string& b) {
  if (a.size() <= long_side && b.size() <= long_side) return {a, b};
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  const std::size_t from = common > context ? common - context : 0;
  const auto cut = [&](const std::string& s) {
    std::string w = from > 0 ? "..." + s.substr(from, long_side) : s.substr(0, long_side);
    return from + long_side < s.size() ? w + "..." : w;
  };
  return {cut(a), cut(b)};
}

void report(const char* kind, std::size_t count, const std::vector<Mismatch>& first) {
  std::cout << kind << " mismatches: " << count << "\n";
  for (const Mismatch& m : first) {
    const auto [model, tree] = windows(m.model, m.tree);
    std::cout << "-- " << m.input->name << "\n"
              << m.input->text << "\n  model: " << model << "\n  tree:  " << tree << "\n";
    if (!m.note.empty()) std::cout << "  " << m.note << "\n";
  }
}

// "error: message @ ..." without its position, to count errors by message.
std::string message_of(const std::string& outcome) {
  if (outcome.rfind("error: ", 0) != 0) return "(parsed)";
  return outcome.substr(0, outcome.rfind(" @ "));
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = kl::test::read_input_args(argc, argv);
  if (!args) {
    std::cerr << "usage: kl_tree_compare [--generated N] [--show NAME] PATH...\n";
    return 2;
  }
  if (!args->show.empty()) {
    for (const Input& in : args->inputs)
      if (in.name == args->show) show_input(in);
    return 0;
  }
  std::size_t lexed_count = 0, equal = 0, dump_count = 0, print_count = 0, print_input_count = 0;
  std::vector<Mismatch> dumps, prints;
  std::map<std::string, std::size_t> tree_messages;  // of the dump mismatches
  for (const Input& in : args->inputs) {
    auto lexed = kl::syn::lex(in.text);
    const auto* ok = std::get_if<kl::syn::Lexed>(&lexed);
    if (ok == nullptr) continue;
    ++lexed_count;
    const ItemOutcome model = kl::test::model_item(*ok);
    const ItemOutcome tree = kl::test::tree_item(*ok);
    bool same = true;
    if (model.text != tree.text) {
      same = false;
      ++dump_count;
      ++tree_messages[message_of(tree.text)];
      if (dumps.size() < shown_mismatches) dumps.push_back({&in, model.text, tree.text, ""});
    }
    if (auto d = kl::test::printed_difference(model, tree)) {
      same = false;
      ++print_count;
      // Where the model prints what the input does not hold, the tree
      // prints the input.
      const bool tree_prints_input = !kl::test::first_difference(ok->stream, *tree.printed);
      print_input_count += tree_prints_input ? 1 : 0;
      if (prints.size() < shown_mismatches)
        prints.push_back(
            {&in, printed_text(model), printed_text(tree),
             "first difference: " + *d + (tree_prints_input ? " (the tree prints the input)" : "")});
    }
    equal += same ? 1 : 0;
  }
  std::cout << "inputs: " << args->inputs.size() << ", lexed: " << lexed_count << ", equal: " << equal
            << ", dump or error mismatches: " << dump_count << ", printed mismatches: " << print_count
            << "\n";
  report("dump", dump_count, dumps);
  report("printed", print_count, prints);
  std::cout << "printed mismatches where the tree prints the input: " << print_input_count << "\n";
  if (!tree_messages.empty()) {
    std::cout << "the tree's outcomes in dump mismatches:\n";
    for (const auto& [message, count] : tree_messages) std::cout << "  " << count << "\t" << message << "\n";
  }
  return dump_count + print_count == 0 ? 0 : 1;
}

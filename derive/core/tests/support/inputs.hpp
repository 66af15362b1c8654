#pragma once
// The inputs of the tools that run the engine over many items:
//   TOOL [--generated N] [--show NAME] PATH...
// A PATH is a file of Rust text, a `.jsonl` file whose lines carry a `text`
// field, a `.gz` of such lines, or a folder of files. `--generated N` adds N
// items from the fuzz generator's fixed seed sequence. `--show NAME` names
// one input to look at closely.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kl::test {

struct Input {
  std::string name;  // the file's name, `file:line`, or `generated:k`
  std::string text;
};

void add_path(const std::filesystem::path& path, std::vector<Input>& inputs);
void add_generated(int count, std::vector<Input>& inputs);

struct InputArgs {
  std::vector<Input> inputs;
  std::string show;  // empty: every input
};

// Nothing when no input is named.
std::optional<InputArgs> read_input_args(int argc, char** argv);

}  // namespace kl::test

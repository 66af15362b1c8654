#include "support/inputs.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "gen.hpp"
#include "support/json_line.hpp"

namespace kl::test {

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_gzip(const fs::path& path) {
  std::string out;
  const std::string command = "gzip -dc '" + path.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

void add_lines(const std::string& name, const std::string& content, std::vector<Input>& inputs) {
  std::size_t line_no = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    ++line_no;
    if (auto text = json_string_field(line, "text"))
      inputs.push_back({name + ":" + std::to_string(line_no), *text});
    start = end + 1;
  }
}

}  // namespace

void add_path(const fs::path& path, std::vector<Input>& inputs) {
  if (fs::is_directory(path)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) add_path(f, inputs);
  } else if (path.extension() == ".gz") {
    add_lines(path.filename().string(), read_gzip(path), inputs);
  } else if (path.extension() == ".jsonl") {
    add_lines(path.filename().string(), read_file(path), inputs);
  } else {
    inputs.push_back({path.filename().string(), read_file(path)});
  }
}

void add_generated(int count, std::vector<Input>& inputs) {
  std::uint64_t state = 0x2545f4914f6cdd1du;
  for (int k = 0; k < count; ++k) {
    std::vector<std::uint8_t> bytes(32 + 8 * (k % 40));
    for (auto& b : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<std::uint8_t>(state >> 56);
    }
    inputs.push_back({"generated:" + std::to_string(k), fuzz::generate_item(bytes).text});
  }
}

std::optional<InputArgs> read_input_args(int argc, char** argv) {
  InputArgs args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--generated" && i + 1 < argc) {
      add_generated(std::stoi(argv[++i]), args.inputs);
    } else if (arg == "--show" && i + 1 < argc) {
      args.show = argv[++i];
    } else {
      add_path(arg, args.inputs);
    }
  }
  if (args.inputs.empty()) return std::nullopt;
  return args;
}

}  // namespace kl::test

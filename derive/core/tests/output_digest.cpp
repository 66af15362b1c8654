// Prints one line per input: its name and a hash of the C entry's whole
// answer, result buffer and plan (tokens, spacing, spans, literals, messages). Two builds that print
// the same lines give byte-identical answers on those inputs, so a change
// meant to keep the output can be checked with `diff`:
//   kl_output_digest [--generated N] [--show NAME] PATH...
// A PATH is a file of Rust text, a `.jsonl` file whose lines carry a `text`
// field, a `.gz` of such lines, or a folder of files. `--generated N` adds N
// items from the fuzz generator's fixed seed sequence. `--show NAME` prints
// that input's output tokens instead.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gen.hpp"
#include "host/wire_adapter.hpp"
#include "support/json_line.hpp"
#include "syntax/lexer.hpp"

namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  std::string text;
};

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

void add_lines(const std::string& name, const std::string& content, std::vector<Case>& cases) {
  std::size_t line_no = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    ++line_no;
    if (auto text = kl::test::json_string_field(line, "text"))
      cases.push_back({name + ":" + std::to_string(line_no), *text});
    start = end + 1;
  }
}

void add_path(const fs::path& path, std::vector<Case>& cases) {
  if (fs::is_directory(path)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) add_path(f, cases);
  } else if (path.extension() == ".gz") {
    add_lines(path.filename().string(), read_gzip(path), cases);
  } else if (path.extension() == ".jsonl") {
    add_lines(path.filename().string(), read_file(path), cases);
  } else {
    cases.push_back({path.filename().string(), read_file(path)});
  }
}

void add_generated(int count, std::vector<Case>& cases) {
  std::uint64_t state = 0x2545f4914f6cdd1du;
  for (int k = 0; k < count; ++k) {
    std::vector<std::uint8_t> bytes(32 + 8 * (k % 40));
    for (auto& b : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<std::uint8_t>(state >> 56);
    }
    cases.push_back({"generated:" + std::to_string(k), kl::fuzz::generate_item(bytes).text});
  }
}

std::uint64_t fnv1a(const std::uint8_t* data, std::size_t len) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < len; ++i) h = (h ^ data[i]) * 0x100000001b3u;
  return h;
}

// The C entry's answer for `text` with its input, or nothing when the text
// does not lex.
struct Answered {
  kl::host::Bytes input;
  kl::host::Answer answer;
};

std::optional<Answered> answer(const std::string& text) {
  auto lexed = kl::syn::lex(text);
  const auto* ok = get_if<kl::syn::Lexed>(&lexed);
  if (ok == nullptr) return std::nullopt;
  const auto count = static_cast<std::uint32_t>(ok->locations.size());
  Answered a{kl::host::encode_input(ok->stream, count, count), {}};
  a.answer = kl::host::call_entry(a.input);
  return a;
}

// The result buffer, then the plan's words as little-endian bytes.
std::uint64_t digest(const kl::host::Answer& a) {
  kl::host::Bytes bytes = a.result;
  for (const std::uint32_t w : a.plan)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(w >> shift));
  return fnv1a(bytes.data(), bytes.size());
}

// The answer's output tokens, or its panic message.
std::string shown(const Answered& a) {
  const auto decoded = kl::host::decode_output(a.input, a.answer);
  if (const auto* e = get_if<kl::host::DecodeError>(&decoded)) return "malformed: " + e->message;
  const auto& out = get<kl::host::Output>(decoded);
  return out.panicked ? "panic: " + out.message.value_or("") : out.stream.to_string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Case> cases;
  std::string show;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--generated" && i + 1 < argc) {
      add_generated(std::stoi(argv[++i]), cases);
    } else if (arg == "--show" && i + 1 < argc) {
      show = argv[++i];
    } else {
      add_path(arg, cases);
    }
  }
  if (cases.empty()) {
    std::cerr << "usage: kl_output_digest [--generated N] [--show NAME] PATH...\n";
    return 2;
  }
  for (const Case& c : cases) {
    if (!show.empty() && c.name != show) continue;
    const auto answered = answer(c.text);
    if (!show.empty()) {
      if (!answered) {
        std::cout << "does not lex\n";
        continue;
      }
      std::cout << shown(*answered) << "\n";
      continue;
    }
    if (!answered) {
      std::cout << c.name << "\tno-lex\n";
      continue;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(digest(answered->answer)));
    std::cout << c.name << '\t' << hex << '\n';
  }
  return 0;
}

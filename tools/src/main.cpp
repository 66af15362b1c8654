// kelplend-expand: prints what #[derive(KelpLend)] generates for the items
// of a Rust source file.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "run.hpp"

namespace {

using namespace kl::expand;

// The whole input, or none when it cannot be read (`reason` says why).
bool read_input(const std::string& file, std::string& text, std::string& reason) {
  std::ostringstream buf;
  if (file == "-") {
    buf << std::cin.rdbuf();
    if (std::cin.bad()) {
      reason = "cannot read standard input";
      return false;
    }
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      reason = "cannot read `" + file + "`: " + std::strerror(errno);
      return false;
    }
    buf << in.rdbuf();
    if (in.bad()) {
      reason = "cannot read `" + file + "`";
      return false;
    }
  }
  text = std::move(buf).str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parse_args(args);
  if (auto* usage = std::get_if<UsageError>(&parsed)) {
    std::cerr << "error: " << usage->message << "\n"
              << usage_line() << "\n"
              << "Try `kelplend-expand --help` for more information.\n";
    return exit_usage;
  }
  const Options& opts = std::get<Options>(parsed);
  if (opts.help) {
    std::cout << help_text() << std::flush;
    return std::cout ? exit_ok : exit_usage;
  }
  std::string text;
  std::string reason;
  if (!read_input(opts.file, text, reason)) {
    std::cerr << "error: " << reason << "\n";
    return exit_usage;
  }
  return expand_source(std::move(text), opts.file == "-" ? "<stdin>" : opts.file, opts, std::cout,
                       std::cerr);
}

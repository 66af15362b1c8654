// kelplend-expand: prints what #[derive(KelpLend)] generates for the items
// of a Rust source file.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "entry.hpp"
#include "run.hpp"

namespace {

using namespace kl::expand;

// Reads the whole stream; false on a read error.
bool read_all(std::FILE* f, std::string& text) {
  // Input is taken in blocks of 65536 bytes and appended with an explicit length, so zero bytes in
  // it are kept.
  std::array<char, 1 << 16> buf;
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
  // fread gives 0 both at the end and on an error; ferror tells the two apart.
  return std::ferror(f) == 0;
}

// The whole input, or false with the reason it cannot be read.
bool read_input(const std::string& file, std::string& text, std::string& reason) {
  if (file == "-") {
    if (read_all(stdin, text)) return true;
    reason = std::string("cannot read standard input: ") + std::strerror(errno);
    return false;
  }
  // Binary mode keeps the bytes as they are on disk, `\r` included; line_text drops that character
  // when it shows a line.
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // The order matters: read_all must not be called with a null stream.
  const bool ok = f != nullptr && read_all(f, text);
  // The reason is built before fclose, which could overwrite errno.
  if (!ok) reason = "cannot read `" + file + "`: " + std::strerror(errno);
  if (f != nullptr) std::fclose(f);
  return ok;
}

}  // namespace

extern "C" int kl_expand_main(int argc, char** argv) noexcept {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parse_args(args);
  if (auto* usage = get_if<UsageError>(&parsed)) {
    std::cerr << "error: " << usage->message << "\n"
              << usage_line() << "\n"
              << "Try `kelplend-expand --help` for more information.\n";
    return exit_usage;
  }
  const Options& opts = get<Options>(parsed);
  if (opts.help) {
    std::cout << help_text() << std::flush;
    return std::cout ? exit_ok : exit_usage;
  }
  if (opts.version) {
    std::cout << "kelplend-expand " KL_EXPAND_VERSION "\n" << std::flush;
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

#pragma once
// The command line: `kelplend-expand [--tokens | --raw] [--all] FILE`.
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kl::expand {

enum class OutputMode { Pretty, Raw, Tokens };

struct Options {
  OutputMode mode = OutputMode::Pretty;
  bool all = false;  // every struct, enum and union, derive or not
  bool help = false;
  bool version = false;
  std::string file;  // `-` reads standard input
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> parse_args(std::span<const std::string_view> args);

std::string_view usage_line();
std::string_view help_text();

}  // namespace kl::expand

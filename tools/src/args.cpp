#include "args.hpp"

#include <optional>

namespace kl::expand {

std::variant<Options, UsageError> parse_args(std::span<const std::string_view> args) {
  Options opts;
  std::optional<std::string_view> mode_flag;
  std::optional<std::string> file;
  bool options_done = false;
  for (std::string_view a : args) {
    const bool is_option = !options_done && a.size() > 1 && a[0] == '-';
    if (!is_option) {
      if (file) return UsageError{"more than one input file given"};
      file = std::string(a);
      continue;
    }
    if (a == "--") {
      options_done = true;
    } else if (a == "-h" || a == "--help") {
      opts.help = true;
    } else if (a == "-V" || a == "--version") {
      opts.version = true;
    } else if (a == "--all") {
      opts.all = true;
    } else if (a == "--tokens" || a == "--raw") {
      if (mode_flag && *mode_flag != a) {
        return UsageError{"`" + std::string(*mode_flag) + "` and `" + std::string(a) +
                          "` cannot be used together"};
      }
      mode_flag = a;
      opts.mode = a == "--tokens" ? OutputMode::Tokens : OutputMode::Raw;
    } else {
      return UsageError{"unknown option `" + std::string(a) + "`"};
    }
  }
  if (opts.help || opts.version) return opts;
  if (!file) return UsageError{"no input file given"};
  opts.file = std::move(*file);
  return opts;
}

std::string_view usage_line() { return "usage: kelplend-expand [--tokens | --raw] [--all] FILE"; }

std::string_view help_text() {
  return R"(usage: kelplend-expand [--tokens | --raw] [--all] FILE

Expands #[derive(KelpLend)] in a Rust source file and prints the generated
code. FILE `-` reads standard input.

Every struct, enum and union at the top level or inside an inline
`mod name { ... }` whose derive list names `KelpLend` (or a path ending in
`KelpLend`) is handed to the derive, without the derive attributes the
compiler removes before the call: the one naming `KelpLend` and every
derive attribute before it. Other items are skipped, and a file without
such an item gets a note.

A `#[cfg_attr(PRED, ...)]` holding the derive, a `kelplend(...)` attribute or
a `cfg_attr` holding one is expanded as if PRED held, with a note saying so;
other `cfg_attr` attributes are handed on as written.

Options:
  --raw      print each expansion on one line, spaced as the compiler
             displays a token stream
  --tokens   print each expansion as a tree of tokens with their spans:
             `L:C` (line from 1, column from 0) for an input token,
             `call_site`, or `call_site@L:C` for a call-site span placed
             at an input token
  --all      expand every struct, enum and union, with or without the derive
  -h, --help show this text
  -V, --version
             print the version

Compile errors and panics of the derive are reported on standard error in
the compiler's form; the call site is the `KelpLend` path of the derive list
(the item's keyword with --all when the item has no such derive).

Exit status: 0 when every item expanded, 1 when an item gave a compile error
or a panic or the input does not lex, 2 for usage and input/output errors.
)";
}

}  // namespace kl::expand

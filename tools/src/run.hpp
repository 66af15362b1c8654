#pragma once
// One run of the tool over one source text: find the items, expand each,
// print the results to `out` and the diagnostics to `err`.
#include <ostream>
#include <string>

#include "args.hpp"

namespace kl::expand {

// Exit statuses.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // a compile error, a panic, or input that does not lex
inline constexpr int exit_usage = 2;   // usage and input/output errors

// `name` is the file name diagnostics show.
int expand_source(std::string text, std::string name, const Options& opts, std::ostream& out,
                  std::ostream& err);

}  // namespace kl::expand

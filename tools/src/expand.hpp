#pragma once
// Running the derive in-process on one item and reading its answer.
#include <string>
#include <vector>

#include "tokens/span.hpp"
#include "tokens/token.hpp"

namespace kl::expand {

// One `::core::compile_error!{"..."}` invocation of an output.
struct CompileError {
  std::string message;  // unescaped
  tok::Span start;      // of the path
  tok::Span end;        // of the brace group
};

struct Expansion {
  bool panicked = false;
  std::string panic_message;
  tok::TokenStream tokens;           // empty after a panic
  std::vector<CompileError> errors;  // the compile errors among `tokens`
};

Expansion run_derive(const tok::TokenStream& item);

// The compile-error invocations at the top level of a stream, in order.
std::vector<CompileError> find_compile_errors(const tok::TokenStream& output);

// The value of a string literal's text (quotes, escapes, raw forms), or the
// text itself when it is not a string literal.
std::string unescape_string_literal(std::string_view text);

}  // namespace kl::expand

#pragma once
// Checks the fuzz targets apply to the derive's output. Each returns the
// first fault found, described for the report, or nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "syntax/cursor.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"
#include "tokens/token.hpp"

namespace kl::fuzz {

using Fault = std::optional<std::string>;

// Reports `fault` with `input` and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view fault, std::string_view input);

struct CompareOptions {
  bool spans = true;
  // A punctuation character Joint in `a` may be Alone in `b` (the last
  // character of an operator printed from a node).
  bool joint_may_split = false;
  // Spacing counts only before another punctuation character, where it
  // changes the meaning of the text.
  bool spacing_before_punct_only = false;
  // Literals compare by input index when they have one (decoded output).
  bool literal_refs = false;
};

// The first difference between two streams, tree by tree.
Fault compare(const tok::TokenStream& a, const tok::TokenStream& b, CompareOptions options);

// Every tree is a token the host accepts: identifiers valid (raw ones not
// `_`, `self`, `Self`, `super`, `crate`), punctuation from the allowed set, a
// `'` glued to an identifier, every literal one literal token when lexed.
Fault check_tokens(const tok::TokenStream& stream);

// The canonical text of `stream` lexes back to the same trees.
Fault check_relex(const tok::TokenStream& stream);

// The output is exactly one compile-error invocation with a string literal,
// or an `impl<...> Trait for Type where ... { fn kelp_lend(this: T) -> Self
// { ... } }` that the parsers accept part by part.
enum class OutputKind { CompileError, Impl };
struct OutputShape {
  OutputKind kind = OutputKind::Impl;
  std::string message;  // of a compile error, quotes and escapes included
};
std::variant<OutputShape, std::string> check_shape(const tok::TokenStream& output);

// The derive input parsed as the engine parses it: a DeriveItem, node 0 of
// `tree`, when `status` is ok.
struct ParsedItem {
  explicit ParsedItem(const tok::TokenStream& input);
  syn::TokenBuffer buffer;
  syn::Tree tree;
  syn::Status status;
};

// Every output token that carries an input token's span is a copy of that
// token (a replacement name `<name>KLParamC` counts as a copy of the name).
// For an impl: a compile error carries its span on every tree.
Fault check_spans(const tok::TokenStream& input, const tok::TokenStream& output);

// All of the above for one derive output.
Fault check_output(const tok::TokenStream& output);

// One call of the derive. A `kl::Panic` is a result; any other exception is
// a finding and aborts through `fail`.
struct DeriveRun {
  bool panicked = false;
  std::string message;      // of a panic
  tok::TokenStream output;  // otherwise
};
DeriveRun run_derive(const tok::TokenStream& input, std::string_view report_input);

// The same input through the C entry's encoding: the decoded result must be
// the direct run's, spans and literal references included.
Fault check_host(const tok::TokenStream& input, std::uint32_t span_count, const DeriveRun& direct);

// The one panic the derive documents for input the host can give: a union.
// (A raw may-borrow parameter `r#T` gets the replacement name `TKLParamC`.)
bool is_documented_panic(std::string_view message);

}  // namespace kl::fuzz

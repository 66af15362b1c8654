#pragma once
// Positions of spans in Rust text, for the parser's own tests.
#include <cstdint>
#include <string>

#include "support/rust_text.hpp"
#include "tokens/span.hpp"

namespace kl::test {

// Where a span lies in single-line text: "col N" (0-based), or "call-site".
inline std::string span_position(const syn::Lexed& lexed, tok::Span span) {
  if (span.is_call_site()) return "call-site";
  const std::uint32_t i = span.input_index();
  if (i >= lexed.locations.size()) return "span #" + std::to_string(i);
  return "col " + std::to_string(lexed.locations[i].column);
}

}  // namespace kl::test

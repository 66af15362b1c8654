#pragma once
// Parsing Rust text with one parse function, for the parser's own tests.
#include <string>
#include <utility>

#include "support/rust_text.hpp"
#include "syntax/cursor.hpp"
#include "syntax/peek.hpp"
#include "syntax/result.hpp"

namespace kl::test {

// Runs `parse` over the whole stream; tokens left over fail with
// "unexpected token" as parse-back does.
template <class T, class F>
syn::Result<T> parse_all(const tok::TokenStream& stream, F&& parse) {
  syn::TokenBuffer buf(stream);
  syn::Cursor c = buf.begin();
  syn::Result<T> node = parse(c);
  if (!node) return node;
  if (auto end = syn::expect_end(c); !end) return std::move(end).error();
  return node;
}

// Where a span lies in single-line text: "col N" (0-based), or "call-site".
inline std::string span_position(const syn::Lexed& lexed, tok::Span span) {
  if (span.is_call_site()) return "call-site";
  const std::uint32_t i = span.input_index();
  if (i >= lexed.locations.size()) return "span #" + std::to_string(i);
  return "col " + std::to_string(lexed.locations[i].column);
}

}  // namespace kl::test

/*
 * Underlines a span by looking up its index in the lexer's locations: columns 4 up to 6 give four
 * spaces and two carets.
 */
#include "support/caret.hpp"

namespace kl::test {

std::string caret_line(const syn::Lexed& lexed, tok::Span span) {
  if (span.is_call_site()) return "";
  if (span.input_index() >= lexed.locations.size()) return "<span not from this input>";
  const syn::SourceLocation& at = lexed.locations[span.input_index()];
  if (at.end_line != at.line) return "<span over several lines>";
  return std::string(at.column, ' ') + std::string(at.end_column - at.column, '^');
}

}  // namespace kl::test

#pragma once
// The input file after lexing: its text and the location of every input span.
#include <optional>
#include <string>
#include <vector>

#include "syntax/lexer.hpp"
#include "tokens/span.hpp"

namespace kl::expand {

struct Source {
  std::string name;  // as diagnostics show it
  std::string text;
  std::vector<syn::SourceLocation> locations;

  // The location an input span, or a call-site span placed at an input
  // token, stands for; none for the bare call-site span.
  std::optional<syn::SourceLocation> location_of(tok::Span span) const {
    if (span.is_call_site() || span.input_index() >= locations.size()) return std::nullopt;
    return locations[span.input_index()];
  }
};

}  // namespace kl::expand

#pragma once
// Errors and notes shown as the compiler shows them:
//
//   error: MESSAGE
//    --> FILE:LINE:COLUMN
//     |
//   LINE | source line
//     |     ^^^^
#include <optional>
#include <string>
#include <string_view>

#include "source.hpp"

namespace kl::expand {

// A stretch of the source: from the start of `first` to the end of `last`.
struct Place {
  syn::SourceLocation first;
  syn::SourceLocation last;
};

// Without a place, only the message line. Ends with an empty line.
std::string render_error(const Source& source, std::string_view message,
                         const std::optional<Place>& place);
std::string render_note(const Source& source, std::string_view message,
                        const std::optional<Place>& place);

}  // namespace kl::expand

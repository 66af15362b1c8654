#pragma once
// Reading string fields of one-line JSON objects (the corpus format).
#include <optional>
#include <string>
#include <string_view>

namespace kl::test {

// The value of the string field `name` of the JSON object on `line`, with
// its escapes decoded to UTF-8 (`\uXXXX` and surrogate pairs included).
// Nothing when the field is absent, not a string, or malformed.
std::optional<std::string> json_string_field(std::string_view line, std::string_view name);

}  // namespace kl::test

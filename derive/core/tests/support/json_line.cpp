#include "support/json_line.hpp"

#include <cstdint>
#include <string_view>

#include "tokens/escape.hpp"

namespace kl::test {

namespace {

std::optional<std::uint32_t> hex4(std::string_view s, std::size_t at) {
  // Needs exactly four digits, so a string cut off inside an escape yields nothing and no read
  // goes past the end.
  if (at + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = s[i];
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      v |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      v |= static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return v;
}

// A JSON string starting at the quotation mark at `pos`; `pos` ends after
// its closing quotation mark.
std::optional<std::string> read_string(std::string_view s, std::size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string out;
  std::size_t i = pos + 1;
  while (i < s.size()) {
    const char c = s[i++];
    if (c == '"') {
      pos = i;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= s.size()) return std::nullopt;
    const char e = s[i++];
    constexpr std::string_view escaped = "\"\\/bfnrt";
    constexpr std::string_view meaning = "\"\\/\b\f\n\r\t";
    if (const auto k = escaped.find(e); k != std::string_view::npos) {
      out += meaning[k];
      continue;
    }
    if (e != 'u') return std::nullopt;
    auto cp = hex4(s, i);
    if (!cp) return std::nullopt;
    i += 4;
    if (*cp >= 0xD800 && *cp < 0xDC00) {
      // A high surrogate must be followed by `\u` and a low one.
      if (i + 1 >= s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
      auto low = hex4(s, i + 2);
      if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
      i += 6;
      *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
    } else if (*cp >= 0xDC00 && *cp < 0xE000) {
      return std::nullopt;
    }
    tok::append_utf8(out, static_cast<char32_t>(*cp));
  }
  return std::nullopt;
}

void skip_space(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n'))
    ++pos;
}

// Skips a value that is not a string: a number, `true`, `false`, `null`,
// or a nested array or object (strings inside are skipped whole).
bool skip_value(std::string_view s, std::size_t& pos) {
  if (pos < s.size() && s[pos] == '"') return read_string(s, pos).has_value();
  int depth = 0;
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '"') {
      if (!read_string(s, pos)) return false;
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      // A closing bracket at depth 0 belongs to the enclosing object, so it ends the value and is
      // left for the caller, as is a comma at depth 0.
      if (depth == 0) return true;
      --depth;
    }
    if (c == ',' && depth == 0) return true;
    ++pos;
  }
  // Running out of text at depth 0 still counts as skipped; the caller then finds no comma and
  // gives up.
  return depth == 0;
}

}  // namespace

std::optional<std::string> json_string_field(std::string_view line, std::string_view name) {
  std::size_t pos = 0;
  skip_space(line, pos);
  if (pos >= line.size() || line[pos] != '{') return std::nullopt;
  ++pos;
  for (;;) {
    skip_space(line, pos);
    if (pos < line.size() && line[pos] == '}') return std::nullopt;
    auto key = read_string(line, pos);
    if (!key) return std::nullopt;
    skip_space(line, pos);
    if (pos >= line.size() || line[pos] != ':') return std::nullopt;
    ++pos;
    skip_space(line, pos);
    // The key has already been decoded, so one written with escapes matches too. A matching field
    // that is not a string ends the search.
    if (*key == name) {
      if (pos < line.size() && line[pos] == '"') return read_string(line, pos);
      return std::nullopt;
    }
    if (!skip_value(line, pos)) return std::nullopt;
    skip_space(line, pos);
    if (pos < line.size() && line[pos] == ',') {
      ++pos;
      continue;
    }
    return std::nullopt;
  }
}

}  // namespace kl::test

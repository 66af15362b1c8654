#include "tokens/ident.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tokens/escape.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {

namespace {

constexpr bool is_ascii_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool is_ascii_continue(char c) { return is_ascii_start(c) || (c >= '0' && c <= '9'); }

// Keywords that are keywords in every edition, reserved ones, `Self`, `self`
// and `_` included. Words that became keywords in a later edition (`async`,
// `await`, `dyn`, `try`, `gen`) are identifiers in older code, which the
// compiler has already accepted, so they are left out; so are the weak
// keywords (`union`, `macro_rules`, `raw`, `safe`).
constexpr auto keywords = std::to_array<std::string_view>({
    "Self",   "_",     "abstract", "as",       "become", "box",    "break",   "const",  "continue",
    "crate",  "do",    "else",     "enum",     "extern", "false",  "final",   "fn",     "for",
    "if",     "impl",  "in",       "let",      "loop",   "macro",  "match",   "mod",    "move",
    "mut",    "override", "priv",  "pub",      "ref",    "return", "self",    "static", "struct",
    "super",  "trait", "true",     "type",     "typeof",   "unsafe", "unsized", "use",    "virtual", "where",
    "while",  "yield",
});

// Every keyword has at most eight characters: a word is compared as one
// integer against the keywords of its length.
constexpr std::size_t longest_keyword = 8;

// The characters of a word of at most eight, first in the lowest byte.
constexpr std::uint64_t packed(std::string_view text) {
  const auto at = [&](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  };
  std::uint64_t v = 0;
  switch (text.size()) {
    case 8: v |= at(7); [[fallthrough]];
    case 7: v |= at(6); [[fallthrough]];
    case 6: v |= at(5); [[fallthrough]];
    case 5: v |= at(4); [[fallthrough]];
    case 4: v |= at(3); [[fallthrough]];
    case 3: v |= at(2); [[fallthrough]];
    case 2: v |= at(1); [[fallthrough]];
    case 1: v |= at(0); break;
    default: break;
  }
  return v;
}

struct KeywordTable {
  // Keywords by length: `words[start[n] .. start[n + 1])` have length n.
  std::array<std::uint64_t, keywords.size()> words{};
  std::array<std::uint8_t, longest_keyword + 2> start{};
};

constexpr KeywordTable make_keyword_table() {
  KeywordTable t;
  std::size_t k = 0;
  for (std::size_t n = 0; n <= longest_keyword; ++n) {
    t.start[n] = static_cast<std::uint8_t>(k);
    for (std::string_view kw : keywords)
      if (kw.size() == n) t.words[k++] = packed(kw);
  }
  t.start[longest_keyword + 1] = static_cast<std::uint8_t>(k);
  return t;
}

constexpr KeywordTable keyword_table = make_keyword_table();
static_assert(keyword_table.start[longest_keyword + 1] == keywords.size(), "a keyword is too long");

bool is_valid_ident_text(std::string_view text) {
  if (text == "$crate") return true;
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Text with a non-ASCII character is normalised and validated by the host;
  // it only has to be text the host can receive.
  if (!ascii) return is_valid_utf8(text);
  return is_ascii_ident(text);
}

}  // namespace

bool is_keyword(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0 || n > longest_keyword) return false;
  const std::uint64_t v = packed(text);
  for (std::size_t k = keyword_table.start[n]; k < keyword_table.start[n + 1]; ++k)
    if (keyword_table.words[k] == v) return true;
  return false;
}

bool is_ascii_ident(std::string_view text) {
  if (text.empty() || !is_ascii_start(text[0])) return false;
  return std::all_of(text.begin() + 1, text.end(), is_ascii_continue);
}

bool is_xid_ident(std::string_view text) {
  const std::u32string cps = decode_utf8(text);
  if (cps.empty() || !(cps[0] == U'_' || is_xid_start(cps[0]))) return false;
  return std::all_of(cps.begin() + 1, cps.end(), [](char32_t c) { return is_xid_continue(c); });
}



Ident ident_new(std::string_view text, Span span) {
  if (!is_valid_ident_text(text)) panic("`" + debug_str(text) + "` is not a valid identifier");
  return Ident{std::string(text), false, span};
}

Ident ident_new_raw(std::string_view text, Span span) {
  if (!is_valid_ident_text(text)) panic("`" + debug_str(text) + "` is not a valid identifier");
  if (text == "_" || text == "self" || text == "Self" || text == "super" || text == "crate" ||
      text == "$crate")
    panic("`" + std::string(text) + "` cannot be a raw identifier");
  return Ident{std::string(text), true, span};
}

Ident ident_from_printed(std::string_view text, Span span) {
  if (text.starts_with("r#")) return ident_new_raw(text.substr(2), span);
  return ident_new(text, span);
}

Punct punct_new(char ch, Spacing spacing, Span span) {
  constexpr std::string_view allowed = "!#$%&'*+,-./:;<=>?@^|~";
  if (allowed.find(ch) == std::string_view::npos)
    panic("unsupported proc macro punctuation character " +
          debug_char(static_cast<unsigned char>(ch)));
  return Punct{ch, spacing, span};
}

}  // namespace kl::tok

#pragma once
// Rust's debug form of strings and characters, string literal text, and the
// Unicode classes the token layer needs. Text is UTF-8; an invalid sequence
// reads as U+FFFD, one per maximal invalid subpart.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kl::tok {

// The body of a string literal, without the quotes: `\\`, `\"`, `\t`, `\r`,
// `\n`, `\0`, other ASCII controls as `\x` with two lowercase hex digits; the
// apostrophe unchanged; a non-ASCII character unchanged when printable, else
// `\u{hex}` (not printable, grapheme extender, format character, unassigned
// or default-ignorable).
std::string escape_debug_str_body(std::string_view text);

// `"` + escape_debug_str_body(text) + `"`: the text of a string literal.
std::string string_literal(std::string_view text);

// Rust's `{:?}` of a string, quotes included. Differs from the literal body in
// two points: other ASCII controls are `\u{hex}`, and default-ignorable
// characters that are printable stay unchanged.
std::string debug_str(std::string_view text);
// `before` + debug_str(text) + `after`, built at once: the wording of a fault
// about a text.
std::string debug_str_in(std::string_view before, std::string_view text, std::string_view after);

// Rust's `{:?}` of a character, between apostrophes (`'a'`, `'\''`, `'"'`).
std::string debug_char(char32_t c);

// The code point that begins at byte `i` of `text` (`i` before its end) and
// its length in bytes. An invalid sequence reads as U+FFFD, `valid` false,
// and its length is that of its maximal invalid subpart.
struct CodePoint {
  char32_t c;
  std::uint32_t len;
  bool valid;
};
CodePoint code_point_at(std::string_view text, std::size_t i);
bool is_valid_utf8(std::string_view text);
// Appends the UTF-8 encoding of `c` (at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

// Unicode identifier classes, for identifiers and lifetimes outside ASCII.
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

}  // namespace kl::tok

#pragma once
// Rust's debug form of strings and characters, string literal text, and the
// Unicode classes the token layer needs. Text is UTF-8; an invalid sequence
// reads as U+FFFD, one per maximal invalid subpart.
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

// Rust's `{:?}` of a character, between apostrophes (`'a'`, `'\''`, `'"'`).
std::string debug_char(char32_t c);

// The code points of `text`.
std::u32string decode_utf8(std::string_view text);
bool is_valid_utf8(std::string_view text);

// Unicode identifier classes, for identifiers and lifetimes outside ASCII.
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

// The Unicode version of the tables.
std::string_view unicode_tables_version();

}  // namespace kl::tok

#pragma once
// Rust's debug form of strings and characters.
#include <string>
#include <string_view>

namespace kl::tok {

// The body of a string literal in Rust's debug form, without the quotes:
// `\\`, `\"`, `\t`, `\r`, `\n`, `\0`, other ASCII controls as `\x` with two
// lowercase hex digits; the apostrophe unchanged; a non-ASCII character
// unchanged when printable, else `\u{hex}` (not printable, grapheme extender,
// format character, unassigned or default-ignorable). `text` is UTF-8.
std::string escape_debug_str_body(std::string_view text);

// `"` + body + `"`.
std::string debug_str(std::string_view text);

// A character in Rust's debug form, between apostrophes (`'a'`, `'\''`).
std::string debug_char(char32_t c);

// Unicode identifier classes, for identifiers and lifetimes outside ASCII.
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

}  // namespace kl::tok

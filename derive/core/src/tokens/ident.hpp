#pragma once
// Making identifiers, punctuation and lifetimes from text, with the host's
// validity rules; invalid text panics.
#include <string_view>

#include "tokens/token.hpp"

namespace kl::tok {

Ident ident_new(std::string_view text, Span span);
Ident ident_new_raw(std::string_view text, Span span);
// `r#x` makes a raw identifier, any other text an ordinary one.
Ident ident_from_printed(std::string_view text, Span span);
Punct punct_new(char ch, Spacing spacing, Span span);

bool is_ascii_ident(std::string_view text);
// `_` or an XID_Start character first, then XID_Continue characters.
bool is_xid_ident(std::string_view text);
// Strict and reserved keywords of every edition, `Self`, `self`, `_` included.
bool is_keyword(std::string_view text);

}  // namespace kl::tok

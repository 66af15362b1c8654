#pragma once
// Expansions through the core's C entry, as the adapter makes them: Rust
// text lexed into tokens, encoded, handed to `kl_host_derive`, and the
// result buffer decoded.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/wire_adapter.hpp"
#include "syntax/lexer.hpp"

namespace kl::test {

// The input buffer for `source`; a lexing error fails the calling test.
host::Bytes encode_text(std::string_view source);
host::Bytes encode_lexed(const syn::Lexed& lexed);

// The result buffer of one call of the C entry.
host::Bytes call_entry(const host::Bytes& input);

// A result buffer decoded; a malformed one fails the calling test.
host::Output decode_result(const host::Bytes& result);

struct Expansion {
  host::Output output;
  std::string text;  // the output tokens as canonical text, or "panic: message"
};
Expansion expand_text(std::string_view source);

}  // namespace kl::test

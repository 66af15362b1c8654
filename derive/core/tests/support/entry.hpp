#pragma once
// Expansions through the core's C entry, as the adapter makes them: Rust
// text lexed into tokens, encoded, handed to `kl_host_derive`, and the
// result rebuilt from its plan.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/wire_adapter.hpp"
#include "syntax/lexer.hpp"

namespace kl::test {

// The input buffer for `source`; a lexing error fails the calling test.
host::Bytes encode_text(std::string_view source);
host::Bytes encode_lexed(const syn::Lexed& lexed);

// The answer of one call of the C entry; no buffer fails the calling test.
host::Answer call_entry(const host::Bytes& input);

// The answer to `input` decoded; a malformed one fails the calling test.
host::Output decode_result(const host::Bytes& input, const host::Answer& answer);

struct Expansion {
  host::Output output;
  std::string text;  // the output tokens as canonical text, or "panic: message"
};
Expansion expand_text(std::string_view source);

}  // namespace kl::test

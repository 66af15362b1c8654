#pragma once
// The adapter's side of the byte format (host/wire.hpp), for tests and tools;
// the derive's library leaves it out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "host/wire.hpp"
#include "tokens/token.hpp"

namespace kl::host {

// A result read back.
struct Output {
  bool panicked = false;
  std::optional<std::string> message;  // for a panic
  tok::TokenStream stream;             // for a success
};

// A result buffer and its plan, copied out of the C entry's buffer.
struct Answer {
  Bytes result;
  std::vector<std::uint32_t> plan;
  bool operator==(const Answer&) const = default;
};

// Writes each span's input index and each literal's `input_ref` as they are.
Bytes encode_input(const tok::TokenStream& input, std::uint32_t span_count,
                   std::uint32_t literal_count);

// The C entry's answer to `input`; empty when it gave no buffer.
Answer call_entry(std::span<const std::uint8_t> input);

// The output of `answer` to `input`, rebuilt from the plan as the adapter
// does and checked word by word, spans as the core made them (recipes as
// `located_at`); the span and literal counts are the input header's (none
// when it has no header).
std::variant<Output, DecodeError> decode_output(std::span<const std::uint8_t> input,
                                                const Answer& answer);

}  // namespace kl::host

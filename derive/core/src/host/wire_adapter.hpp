#pragma once
// The adapter's side of the byte format (host/wire.hpp), for tests and tools;
// the derive's library leaves it out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "host/wire.hpp"
#include "tokens/token.hpp"

namespace kl::host {

// A result read back.
struct Output {
  bool panicked = false;
  std::optional<std::string> message;  // for a panic
  tok::TokenStream stream;             // for a success
};

// Writes each span's input index and each literal's `input_ref` as they are.
Bytes encode_input(const tok::TokenStream& input, std::uint32_t span_count,
                   std::uint32_t literal_count);
// The output of the planned success result `result` with its plan `plan`,
// rebuilt as the adapter does and checked word by word; spans as
// `decode_output` gives them.
std::variant<Output, DecodeError> decode_planned(std::span<const std::uint8_t> result,
                                                 std::span<const std::uint32_t> plan,
                                                 std::uint32_t span_count,
                                                 std::uint32_t literal_count);
// Output spans decode to the spans the core made: recipes as `located_at`.
std::variant<Output, DecodeError> decode_output(std::span<const std::uint8_t> bytes);

}  // namespace kl::host

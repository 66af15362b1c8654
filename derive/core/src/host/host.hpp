#pragma once
// The core's C entry: one encoded input buffer in, one encoded result out
// (format in host/wire.hpp). No exception leaves these functions: every fault
// inside, a malformed input included, becomes a panic result.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/wire.hpp"
#include "tokens/token.hpp"

extern "C" {

// Runs the derive on `input`. Returns a buffer of `*out_len` bytes allocated
// by the core, to be released with `kl_host_free`; null (and `*out_len` 0)
// only when no memory was left even for a panic result.
std::uint8_t* kl_host_derive(const std::uint8_t* input, std::size_t input_len,
                             std::size_t* out_len) noexcept;

void kl_host_free(std::uint8_t* buffer, std::size_t len) noexcept;

// Writes the plan of a success result (format in host/wire.hpp) into
// `words`; returns the number of words written, at most `capacity`. On a
// malformed result, or when memory runs out, returns 0 and writes the fault's
// message, cut to `message_capacity` bytes, into `message`, its length into
// `*message_len`.
std::size_t kl_host_plan_output(const std::uint8_t* result, std::size_t len,
                                std::uint32_t span_count, std::uint32_t literal_count,
                                std::uint32_t* words, std::size_t capacity, std::uint8_t* message,
                                std::size_t message_capacity, std::size_t* message_len) noexcept;
}

namespace kl::host {

using DeriveFn = tok::TokenStream (*)(const tok::TokenStream&);

// Decodes `input`, runs `derive` and encodes its result; a decoding fault or
// any exception from `derive` gives a panic result. Throws only when memory
// runs out while the result is written.
Bytes expand(std::span<const std::uint8_t> input, DeriveFn derive);

}  // namespace kl::host

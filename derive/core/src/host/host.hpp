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

// Writes the index of a success result's records (the bytes after its
// recipes) into `entries` (format in host/wire.hpp); returns the number of
// entries written, at most `capacity`, and 0 only when memory runs out.
std::size_t kl_host_index_output(const std::uint8_t* records, std::size_t len,
                                 std::uint32_t* entries, std::size_t capacity) noexcept;
}

namespace kl::host {

using DeriveFn = tok::TokenStream (*)(const tok::TokenStream&);

// Decodes `input`, runs `derive` and encodes its result; a decoding fault or
// any exception from `derive` gives a panic result. Throws only when memory
// runs out while the result is written.
Bytes expand(std::span<const std::uint8_t> input, DeriveFn derive);

}  // namespace kl::host

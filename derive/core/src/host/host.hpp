#pragma once
// The core's C entry: one encoded input buffer in, one encoded result and its
// plan out (format in host/wire.hpp). No exception leaves these functions:
// every fault inside, a malformed input included, becomes a panic result.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/wire.hpp"
#include "tokens/token.hpp"

extern "C" {

// Runs the derive on `input`. Returns a buffer of `*out_len` bytes allocated
// by the core, to be released with `kl_host_free`; null (and `*out_len` 0)
// only when no memory was left even for a panic result. A success result
// comes with its plan: `*plan_len` words at `*plan`, inside the same buffer
// and released with it; a panic result has none (`*plan_len` 0).
std::uint8_t* kl_host_derive(const std::uint8_t* input, std::size_t input_len,
                             std::size_t* out_len, const std::uint32_t** plan,
                             std::size_t* plan_len) noexcept;

void kl_host_free(std::uint8_t* buffer, std::size_t len) noexcept;
}

namespace kl::host {

using DeriveFn = tok::TokenStream (*)(const tok::TokenStream&);

// Decodes `input`, runs `derive` and writes its result with its plan into
// `place`; a decoding fault or any exception from `derive` gives a panic
// result instead. Throws only when memory runs out while the result is
// written.
void expand(std::span<const std::uint8_t> input, DeriveFn derive, ResultPlace& place);

}  // namespace kl::host

#include "host/host.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "lib/kl_derive.hpp"
#include "tokens/panic.hpp"

namespace kl::host {

Bytes expand(std::span<const std::uint8_t> input, DeriveFn derive) {
  try {
    auto decoded = decode_input(input);
    if (auto* e = get_if<DecodeError>(&decoded)) return encode_panic(e->message);
    return encode_success(derive(get<Input>(decoded).stream));
  } catch (const Panic& p) {
    return encode_panic(p.message());
  } catch (const std::exception& e) {
    return encode_panic(e.what());
  } catch (...) {
    return encode_panic(std::nullopt);
  }
}

}  // namespace kl::host

extern "C" std::uint8_t* kl_host_derive(const std::uint8_t* input, std::size_t input_len,
                                        std::size_t* out_len) noexcept {
  *out_len = 0;
  try {
    const std::span<const std::uint8_t> in(input, input == nullptr ? 0 : input_len);
    const kl::host::Bytes result = kl::host::expand(in, &kl::kl_derive);
    auto* out = static_cast<std::uint8_t*>(std::malloc(result.empty() ? 1 : result.size()));
    if (out == nullptr) return nullptr;
    std::memcpy(out, result.data(), result.size());
    *out_len = result.size();
    return out;
  } catch (...) {
    return nullptr;
  }
}

extern "C" void kl_host_free(std::uint8_t* buffer, std::size_t) noexcept { std::free(buffer); }

extern "C" std::size_t kl_host_plan_output(const std::uint8_t* result, std::size_t len,
                                           std::uint32_t span_count, std::uint32_t literal_count,
                                           std::uint32_t* words, std::size_t capacity,
                                           std::uint8_t* message, std::size_t message_capacity,
                                           std::size_t* message_len) noexcept {
  std::string_view fault = "out of memory while planning the derive output";
  std::string text;
  try {
    auto planned = kl::host::plan_output({result, result == nullptr ? 0 : len}, span_count,
                                         literal_count,
                                         {words, words == nullptr ? 0 : capacity});
    if (const auto* n = get_if<std::size_t>(&planned)) return *n;
    text = std::move(get<kl::host::DecodeError>(planned).message);
    fault = text;
  } catch (...) {
  }
  const std::size_t n = std::min(fault.size(), message == nullptr ? 0 : message_capacity);
  if (n > 0) std::memcpy(message, fault.data(), n);
  if (message_len != nullptr) *message_len = n;
  return 0;
}

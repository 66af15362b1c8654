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

Bytes expand(std::span<const std::uint8_t> input, DeriveFn derive,
             std::vector<std::uint32_t>* plan) {
  if (plan != nullptr) plan->clear();
  try {
    auto decoded = decode_input(input);
    if (auto* e = get_if<DecodeError>(&decoded)) return encode_panic(e->message);
    const Input& in = get<Input>(decoded);
    const tok::TokenStream out = derive(in.stream);
    if (plan == nullptr) return encode_success(out);
    return encode_success(out, in.span_count, *plan);
  } catch (const Panic& p) {
    if (plan != nullptr) plan->clear();
    return encode_panic(p.message());
  } catch (const std::exception& e) {
    if (plan != nullptr) plan->clear();
    return encode_panic(e.what());
  } catch (...) {
    if (plan != nullptr) plan->clear();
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

extern "C" std::uint8_t* kl_host_derive_planned(const std::uint8_t* input,
                                                std::size_t input_len, std::size_t* out_len,
                                                const std::uint32_t** plan,
                                                std::size_t* plan_len) noexcept {
  *out_len = 0;
  *plan = nullptr;
  *plan_len = 0;
  try {
    const std::span<const std::uint8_t> in(input, input == nullptr ? 0 : input_len);
    std::vector<std::uint32_t> words;
    const kl::host::Bytes result = kl::host::expand(in, &kl::kl_derive, &words);
    // The words after the bytes, aligned.
    const std::size_t words_at = (result.size() + 3) / 4 * 4;
    const std::size_t size = words_at + 4 * words.size();
    auto* out = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (out == nullptr) return nullptr;
    std::memcpy(out, result.data(), result.size());
    if (!words.empty()) std::memcpy(out + words_at, words.data(), 4 * words.size());
    *out_len = result.size();
    *plan = reinterpret_cast<const std::uint32_t*>(out + words_at);
    *plan_len = words.size();
    return out;
  } catch (...) {
    return nullptr;
  }
}

extern "C" void kl_host_free(std::uint8_t* buffer, std::size_t) noexcept { std::free(buffer); }

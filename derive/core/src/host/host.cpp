#include "host/host.hpp"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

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

extern "C" std::size_t kl_host_index_output(const std::uint8_t* records, std::size_t len,
                                            std::uint32_t* entries, std::size_t capacity) noexcept {
  if (entries == nullptr) return 0;
  try {
    return kl::host::index_output({records, records == nullptr ? 0 : len}, {entries, capacity});
  } catch (...) {
    return 0;
  }
}

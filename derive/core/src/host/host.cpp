/*
 * Decodes an encoded token buffer, runs a derive on it and hands back the encoded result, with
 * faults turned into panic results on the way. `expand_into` is the shared path: the C entries
 * reach it through `derive_handed` with a malloc'ed `HandedPlace`, `expand` with a `VectorPlace`.
 * A success result is written into the place, while a panic comes back as bytes that replace
 * whatever was written before. Ownership of a C result leaves the place through `release` and ends
 * in `kl_host_free`.
 */
#include "host/host.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/kl_derive.hpp"
#include "tokens/panic.hpp"

namespace kl::host {

namespace {

// Decodes `input`, runs `derive` and encodes a success result into `place`;
// gives the panic result instead when there is one.
std::optional<Bytes> expand_into(std::span<const std::uint8_t> input, DeriveFn derive, bool planned,
                                 ResultPlace& place) {
  try {
    auto decoded = decode_input(input);
    if (auto* e = get_if<DecodeError>(&decoded)) return encode_panic(e->message);
    const Input& in = get<Input>(decoded);
    const tok::TokenStream out = derive(in.stream);
    encode_success(out, in.span_count, planned, place);
    return std::nullopt;
  } catch (const Panic& p) {
    // Building a panic result can itself run out of memory. An exception thrown in a handler is
    // not caught by the handlers beside it, so it leaves this function, and `derive_handed`
    // answers it with null.
    return encode_panic(p.message());
  } catch (const std::exception& e) {
    return encode_panic(e.what());
  } catch (...) {
    return encode_panic(std::nullopt);
  }
}

// The buffer handed over by the C entry: the result's bytes, then its plan's
// words at the next multiple of four bytes, in one allocation the caller
// releases with `kl_host_free`. Null when memory runs out.
class HandedPlace final : public ResultPlace {
 public:
  // Copying is deleted because two owners would free the same buffer.
  HandedPlace() = default;
  HandedPlace(const HandedPlace&) = delete;
  HandedPlace& operator=(const HandedPlace&) = delete;
  ~HandedPlace() { std::free(buffer_); }

  ResultRoom room(std::size_t bytes, std::size_t words) override {
    // A second call discards the first buffer, which is how `hold` replaces a half-written
    // success. For 10 bytes and 3 words the words start at 12 and the size is 24. A size of 0
    // becomes 1, so that null can mean exhausted memory alone.
    std::free(buffer_);
    const std::size_t words_at = (bytes + 3) / 4 * 4;
    const std::size_t size = words_at + 4 * words;
    buffer_ = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (buffer_ == nullptr) throw std::bad_alloc();
    bytes_ = bytes;
    words_ = words;
    return {buffer_, words > 0 ? reinterpret_cast<std::uint32_t*>(buffer_ + words_at) : nullptr};
  }
  // A panic result in place of anything written before.
  void hold(const Bytes& panic) {
    room(panic.size(), 0);
    if (!panic.empty()) std::memcpy(buffer_, panic.data(), panic.size());
  }
  std::size_t bytes() const { return bytes_; }
  std::size_t words() const { return words_; }
  // Leaves null behind, so the destructor frees nothing. The sizes stay, and the C entries read
  // them afterwards.
  std::uint8_t* release() { return std::exchange(buffer_, nullptr); }

 private:
  std::uint8_t* buffer_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t words_ = 0;
};

// The C entries' common part; null when memory ran out.
std::uint8_t* derive_handed(const std::uint8_t* input, std::size_t input_len, bool planned,
                            HandedPlace& place) {
  try {
    // A null input counts as empty whatever its length says; decoding then fails on the magic and
    // gives a panic result.
    const std::span<const std::uint8_t> in(input, input == nullptr ? 0 : input_len);
    if (const auto panic = expand_into(in, &kl::kl_derive, planned, place)) place.hold(*panic);
    return place.release();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// The plan is cleared on a panic because encoding may have written to it before the fault.
Bytes expand(std::span<const std::uint8_t> input, DeriveFn derive,
             std::vector<std::uint32_t>* plan) {
  VectorPlace place(plan);
  if (auto panic = expand_into(input, derive, plan != nullptr, place)) {
    if (plan != nullptr) plan->clear();
    return std::move(*panic);
  }
  return place.take();
}

}  // namespace kl::host

extern "C" std::uint8_t* kl_host_derive(const std::uint8_t* input, std::size_t input_len,
                                        std::size_t* out_len) noexcept {
  *out_len = 0;
  kl::host::HandedPlace place;
  std::uint8_t* out = kl::host::derive_handed(input, input_len, false, place);
  if (out != nullptr) *out_len = place.bytes();
  return out;
}

extern "C" std::uint8_t* kl_host_derive_planned(const std::uint8_t* input,
                                                std::size_t input_len, std::size_t* out_len,
                                                const std::uint32_t** plan,
                                                std::size_t* plan_len) noexcept {
  *out_len = 0;
  *plan = nullptr;
  *plan_len = 0;
  // Declared here and not in `derive_handed`, since its sizes are needed after the buffer has been
  // released from it.
  kl::host::HandedPlace place;
  std::uint8_t* out = kl::host::derive_handed(input, input_len, true, place);
  if (out == nullptr) return nullptr;
  *out_len = place.bytes();
  *plan = reinterpret_cast<const std::uint32_t*>(out + (place.bytes() + 3) / 4 * 4);
  *plan_len = place.words();
  return out;
}

extern "C" void kl_host_free(std::uint8_t* buffer, std::size_t) noexcept { std::free(buffer); }

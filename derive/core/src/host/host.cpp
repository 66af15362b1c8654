#include "host/host.hpp"

#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "lib/kl_derive.hpp"
#include "tokens/panic.hpp"

namespace kl::host {

void expand(std::span<const std::uint8_t> input, DeriveFn derive, ResultPlace& place) {
  try {
    auto decoded = decode_input(input);
    if (auto* e = get_if<DecodeError>(&decoded)) return encode_panic(e->message, place);
    const Input& in = *get_if<Input>(&decoded);
    const tok::TokenStream out = derive(in.stream);
    encode_success(out, in.span_count, place);
  } catch (const Panic& p) {
    encode_panic(p.message(), place);
  } catch (const std::exception& e) {
    encode_panic(e.what(), place);
  } catch (...) {
    encode_panic(std::nullopt, place);
  }
}

namespace {

// The buffer handed over by the C entry: the result's bytes, then its plan's
// words at the next multiple of four bytes, in one allocation the caller
// releases with `kl_host_free`. A later room replaces an earlier one.
class HandedPlace final : public ResultPlace {
 public:
  // Copying is deleted because two owners would free the same buffer.
  HandedPlace() = default;
  HandedPlace(const HandedPlace&) = delete;
  HandedPlace& operator=(const HandedPlace&) = delete;
  ~HandedPlace() { std::free(buffer_); }

  ResultRoom room(std::size_t bytes, std::size_t words) override {
    std::free(std::exchange(buffer_, nullptr));
    const std::size_t size = words_at(bytes) + 4 * words;
    buffer_ = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (buffer_ == nullptr) throw std::bad_alloc();
    bytes_ = bytes;
    words_ = words;
    return {buffer_, words > 0 ? reinterpret_cast<std::uint32_t*>(buffer_ + words_at(bytes)) : nullptr};
  }
  std::size_t bytes() const { return bytes_; }
  std::size_t words() const { return words_; }
  const std::uint32_t* plan() const {
    return reinterpret_cast<const std::uint32_t*>(buffer_ + words_at(bytes_));
  }
  std::uint8_t* release() { return std::exchange(buffer_, nullptr); }

 private:
  static std::size_t words_at(std::size_t bytes) { return (bytes + 3) / 4 * 4; }

  std::uint8_t* buffer_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t words_ = 0;
};

}  // namespace

}  // namespace kl::host

extern "C" std::uint8_t* kl_host_derive(const std::uint8_t* input, std::size_t input_len,
                                        std::size_t* out_len, const std::uint32_t** plan,
                                        std::size_t* plan_len) noexcept {
  *out_len = 0;
  *plan = nullptr;
  *plan_len = 0;
  try {
    kl::host::HandedPlace place;
    const std::span<const std::uint8_t> in(input, input == nullptr ? 0 : input_len);
    kl::host::expand(in, &kl::kl_derive, place);
    *out_len = place.bytes();
    *plan = place.plan();
    *plan_len = place.words();
    return place.release();
  } catch (...) {
    return nullptr;
  }
}

extern "C" void kl_host_free(std::uint8_t* buffer, std::size_t) noexcept { std::free(buffer); }

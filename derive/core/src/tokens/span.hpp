#pragma once
// Spans are small handles: the call-site span, the span of an input token
// (an index into the host adapter's span table), or a span made by
// `located_at(call_site, input)`, which the adapter rebuilds as a recipe.
#include <cstdint>

namespace kl::tok {

class Span {
 public:
  constexpr Span() = default;

  static constexpr Span call_site() { return Span{}; }
  static constexpr Span input(std::uint32_t index) { return Span{(index + 1) << 1}; }
  static constexpr Span from_code(std::uint32_t code) { return Span{code}; }

  // Name resolution of `resolution`, source location of `location`.
  static constexpr Span located_at(Span resolution, Span location) {
    if (location.is_call_site()) return resolution;
    if (resolution.is_call_site()) return Span{location.code_ | 1u};
    return Span{location.code_ & ~1u};
  }

  constexpr bool is_call_site() const { return code_ == 0; }
  constexpr bool is_located() const { return (code_ & 1u) != 0; }
  // Index of the input token whose location this span carries.
  constexpr std::uint32_t input_index() const { return (code_ >> 1) - 1; }
  constexpr std::uint32_t code() const { return code_; }

  friend constexpr bool operator==(Span, Span) = default;

 private:
  constexpr explicit Span(std::uint32_t code) : code_(code) {}
  std::uint32_t code_ = 0;
};

}  // namespace kl::tok

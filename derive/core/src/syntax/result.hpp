#pragma once
// Errors as values: a parse either gives its node or one error.
#include <utility>
#include <variant>

#include "tokens/error.hpp"

namespace kl::syn {

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
  Result(const T& value) : v_(std::in_place_index<0>, value) {}  // NOLINT
  Result(tok::Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T take() { return std::move(std::get<0>(v_)); }
  const tok::Error& error() const& { return std::get<1>(v_); }
  tok::Error error() && { return std::move(std::get<1>(v_)); }

 private:
  std::variant<T, tok::Error> v_;
};

using Status = Result<std::monostate>;
inline Status ok() { return std::monostate{}; }

}  // namespace kl::syn

#define KL_CAT2(a, b) a##b
#define KL_CAT(a, b) KL_CAT2(a, b)
// `KL_TRY(auto x, parse_type(c));` declares x from a successful result, or
// returns the error from the enclosing function.
#define KL_TRY(lhs, ...)                                                  \
  auto KL_CAT(kl_result_, __LINE__) = (__VA_ARGS__);                      \
  if (!KL_CAT(kl_result_, __LINE__))                                      \
    return std::move(KL_CAT(kl_result_, __LINE__)).error();               \
  lhs = KL_CAT(kl_result_, __LINE__).take()
// `KL_CHECK(parse_something(c));` returns the error, if any.
#define KL_CHECK(...)                                                     \
  do {                                                                    \
    auto kl_status_ = (__VA_ARGS__);                                      \
    if (!kl_status_) return std::move(kl_status_).error();                \
  } while (false)

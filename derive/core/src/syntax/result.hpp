#pragma once
// Errors as values: an operation either gives its value or one error (the
// parsers' entry points, the walks' checks). A plain tagged union rather
// than std::variant, whose machinery cost more to compile than its users.
// Inside the parsers a failure is a plain `false`, its error kept in the
// builder (`TreeBuilder::fail`, tree.hpp) until the entry point takes it.
#include <new>
#include <utility>
#include <variant>

#include "tokens/error.hpp"

namespace kl::syn {

namespace detail {
// Drops a result's error: one function, not the error's destructor inlined
// wherever a result goes out of scope.
void drop_error(tok::Error& error) noexcept;
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T&& value) : ok_(true) { ::new (static_cast<void*>(&value_)) T(std::move(value)); }  // NOLINT
  Result(const T& value) : ok_(true) { ::new (static_cast<void*>(&value_)) T(value); }  // NOLINT
  // By reference: a by-value error would be one more to drop, inlined into
  // every caller.
  Result(tok::Error&& error) : ok_(false) {  // NOLINT
    ::new (static_cast<void*>(&error_)) tok::Error(std::move(error));
  }
  Result(Result&& o) noexcept : ok_(o.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
    } else {
      ::new (static_cast<void*>(&error_)) tok::Error(std::move(o.error_));
    }
  }
  Result(const Result& o) : ok_(o.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(o.value_);
    } else {
      ::new (static_cast<void*>(&error_)) tok::Error(o.error_);
    }
  }
  Result& operator=(Result&& o) noexcept {
    if (this != &o) {
      this->~Result();
      ::new (static_cast<void*>(this)) Result(std::move(o));
    }
    return *this;
  }
  Result& operator=(const Result& o) {
    if (this != &o) *this = Result(o);
    return *this;
  }
  ~Result() {
    if (ok_) {
      value_.~T();
    } else {
      detail::drop_error(error_);
    }
  }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  T& value() { return value_; }
  const T& value() const { return value_; }
  // The value, to move from: an assignment from it (`KL_TRY(n.field, ...)`)
  // then needs no temporary to move through and drop.
  T&& take() { return std::move(value_); }
  const tok::Error& error() const& { return error_; }
  tok::Error error() && { return std::move(error_); }
  // The error, moved on into the caller's result (by `KL_TRY`, `KL_CHECK`).
  tok::Error&& pass_error() && { return std::move(error_); }

 private:
  union {
    T value_;
    tok::Error error_;
  };
  bool ok_;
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
    return std::move(KL_CAT(kl_result_, __LINE__)).pass_error();          \
  lhs = KL_CAT(kl_result_, __LINE__).take()
// `KL_CHECK(parse_something(c));` returns the error, if any.
#define KL_CHECK(...)                                                     \
  do {                                                                    \
    auto kl_status_ = (__VA_ARGS__);                                      \
    if (!kl_status_) return std::move(kl_status_).pass_error();           \
  } while (false)

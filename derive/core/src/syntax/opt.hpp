#pragma once
// An optional part of a node, held in place. It does what std::optional does
// for the nodes with a handful of functions per type: std::optional's layers
// of storage bases instantiate four to eight times as many, in every type a
// node holds optionally. For a trivially copyable type (tokens such as `Op`)
// copying, moving and dropping are trivial and instantiate nothing.
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

namespace kl::syn {

namespace detail {

template <class T, bool = std::is_trivially_copyable_v<T>>
struct OptStorage {
  OptStorage() noexcept {}
  OptStorage(const OptStorage& o) {
    if (o.has_) construct(o.value_);
  }
  OptStorage(OptStorage&& o) noexcept {
    if (o.has_) construct(std::move(o.value_));
  }
  OptStorage& operator=(const OptStorage& o) {
    if (this != &o) {
      reset();
      if (o.has_) construct(o.value_);
    }
    return *this;
  }
  OptStorage& operator=(OptStorage&& o) noexcept {
    if (this != &o) {
      reset();
      if (o.has_) construct(std::move(o.value_));
    }
    return *this;
  }
  ~OptStorage() { reset(); }

  template <class... Args>
  T& construct(Args&&... args) {
    ::new (static_cast<void*>(&value_)) T(std::forward<Args>(args)...);
    has_ = true;
    return value_;
  }
  void reset() noexcept {
    if (has_) {
      value_.~T();
      has_ = false;
    }
  }

  union {
    T value_;
  };
  bool has_ = false;
};

template <class T>
struct OptStorage<T, true> {
  OptStorage() noexcept {}

  template <class... Args>
  T& construct(Args&&... args) {
    ::new (static_cast<void*>(&value_)) T(std::forward<Args>(args)...);
    has_ = true;
    return value_;
  }
  void reset() noexcept { has_ = false; }

  union {
    T value_;
  };
  bool has_ = false;
};

}  // namespace detail

template <class T>
class Opt : private detail::OptStorage<T> {
  using Base = detail::OptStorage<T>;

 public:
  using value_type = T;

  Opt() noexcept = default;
  Opt(std::nullopt_t) noexcept {}  // NOLINT
  Opt(T&& value) { this->construct(std::move(value)); }  // NOLINT
  Opt(const T& value) { this->construct(value); }  // NOLINT

  bool has_value() const { return this->has_; }
  explicit operator bool() const { return this->has_; }
  T& operator*() { return this->value_; }
  const T& operator*() const { return this->value_; }
  T* operator->() { return &this->value_; }
  const T* operator->() const { return &this->value_; }

  // Replaces the value (if any) by one made from `args`.
  template <class... Args>
  T& emplace(Args&&... args) {
    this->reset();
    return this->construct(std::forward<Args>(args)...);
  }
  using Base::reset;
};

}  // namespace kl::syn

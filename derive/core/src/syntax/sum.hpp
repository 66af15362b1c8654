#pragma once
// A node's alternatives: one of several types, held in place, with the index
// of the one it holds. It does what std::variant would do here at a fraction
// of the compile time: every operation is one fold over the alternatives, with
// no tables of visitor instantiations, which made the node families the
// costliest part of building the engine. The special members of each named
// sum are declared by `KL_SUM` and compiled once (syntax/sum_*.cpp), so a
// translation unit that moves a node does not instantiate them again.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "tokens/panic.hpp"

namespace kl::syn {

template <class T>
class Box;

// An alternative may be boxed (`Box<T>`) to keep a rare large form from
// sizing every value; it is still made from, and asked for as, a `T`.
template <class... Ts>
class Sum {
  static_assert(sizeof...(Ts) > 0 && sizeof...(Ts) < 256);

 public:
  // The position of `T` among the alternatives; there is exactly one. A
  // constant, not a function to instantiate per alternative.
  template <class T>
  static constexpr std::uint8_t index_of = [] {
    static_assert((std::size_t{std::is_same_v<T, Ts>} + ...) == 1, "not an alternative");
    std::size_t i = 0;
    (void)((std::is_same_v<T, Ts> ? false : (++i, true)) && ...);
    return static_cast<std::uint8_t>(i);
  }();
  template <class T>
  static constexpr bool holds_type = (std::is_same_v<T, Ts> || ...);
  template <class T>
  static constexpr bool holds_boxed = !holds_type<T> && (std::is_same_v<Box<T>, Ts> || ...);

  // The first alternative, value-initialised.
  Sum() : index_(0) { ::new (static_cast<void*>(storage_)) typename First<Ts...>::type(); }
  template <class T, class U = std::remove_cvref_t<T>, std::enable_if_t<holds_type<U>, int> = 0>
  Sum(T&& value) : index_(index_of<U>) {  // NOLINT
    ::new (static_cast<void*>(storage_)) U(std::forward<T>(value));
  }
  template <class T, class U = std::remove_cvref_t<T>, std::enable_if_t<holds_boxed<U>, int> = 0>
  Sum(T&& value) : index_(index_of<Box<U>>) {  // NOLINT
    ::new (static_cast<void*>(storage_)) Box<U>(U(std::forward<T>(value)));
  }
  Sum(const Sum& o) : index_(o.index_) { copy_from(o); }
  Sum(Sum&& o) noexcept : index_(o.index_) { move_from(o); }
  Sum& operator=(const Sum& o) {
    if (this != &o) *this = Sum(o);
    return *this;
  }
  Sum& operator=(Sum&& o) noexcept {
    if (this != &o) {
      destroy();
      index_ = o.index_;
      move_from(o);
    }
    return *this;
  }
  ~Sum() { destroy(); }

  std::size_t index() const { return index_; }

  // Replaces the alternative by a value-initialised `T` (in its box when
  // boxed), to be filled in place.
  template <class T>
  T& emplace() {
    if constexpr (holds_boxed<T>) {
      Box<T> box{T()};
      destroy();
      index_ = index_of<Box<T>>;
      return **::new (static_cast<void*>(storage_)) Box<T>(std::move(box));
    } else {
      destroy();
      index_ = index_of<T>;
      return *::new (static_cast<void*>(storage_)) T();
    }
  }

  template <class T>
  T* get_if() {
    if constexpr (holds_boxed<T>) {
      Box<T>* b = get_if<Box<T>>();
      return b != nullptr ? &**b : nullptr;
    } else {
      return index_ == index_of<T> ? std::launder(reinterpret_cast<T*>(storage_)) : nullptr;
    }
  }
  template <class T>
  const T* get_if() const {
    if constexpr (holds_boxed<T>) {
      const Box<T>* b = get_if<Box<T>>();
      return b != nullptr ? &**b : nullptr;
    } else {
      return index_ == index_of<T> ? std::launder(reinterpret_cast<const T*>(storage_)) : nullptr;
    }
  }

  // Calls `f` with the alternative held.
  template <class F>
  void visit(F&& f) {
    std::size_t i = 0;
    (void)((i++ == index_ && (f(*std::launder(reinterpret_cast<Ts*>(storage_))), true)) || ...);
  }
  template <class F>
  void visit(F&& f) const {
    std::size_t i = 0;
    (void)((i++ == index_ && (f(*std::launder(reinterpret_cast<const Ts*>(storage_))), true)) || ...);
  }

 protected:
  // For the converting constructors of a named sum: the alternative is then
  // made in `storage()`, and `made` says which it is. Until then the sum
  // holds none, so that a throw while making it drops nothing.
  struct Unmade {};
  explicit Sum(Unmade) : index_(sizeof...(Ts)) {}
  void* storage() { return storage_; }
  void made(std::uint8_t index) { index_ = index; }

 private:
  template <class T, class...>
  struct First {
    using type = T;
  };

  // The special members, each one fold over the alternatives with no
  // helper instantiated per alternative.
  void copy_from(const Sum& o) {
    std::size_t i = 0;
    (void)((i++ == index_ &&
            (::new (static_cast<void*>(storage_)) Ts(*std::launder(reinterpret_cast<const Ts*>(o.storage_))),
             true)) ||
           ...);
  }
  void move_from(Sum& o) noexcept {
    std::size_t i = 0;
    (void)((i++ == index_ &&
            (::new (static_cast<void*>(storage_)) Ts(std::move(*std::launder(reinterpret_cast<Ts*>(o.storage_)))),
             true)) ||
           ...);
  }
  void destroy() noexcept {
    std::size_t i = 0;
    (void)((i++ == index_ && (std::launder(reinterpret_cast<Ts*>(storage_))->~Ts(), true)) || ...);
  }

  static constexpr std::size_t max_size = [] {
    std::size_t m = 0;
    ((m = sizeof(Ts) > m ? sizeof(Ts) : m), ...);
    return m;
  }();
  alignas(Ts...) unsigned char storage_[max_size];
  std::uint8_t index_;
};

template <class T, class... Ts>
T* get_if(Sum<Ts...>* s) {
  return s ? s->template get_if<T>() : nullptr;
}
template <class T, class... Ts>
const T* get_if(const Sum<Ts...>* s) {
  return s ? s->template get_if<T>() : nullptr;
}
template <class T, class... Ts>
bool holds_alternative(const Sum<Ts...>& s) {
  return s.template get_if<T>() != nullptr;
}
// The alternative `T`, which the construction guarantees is the one held.
template <class T, class... Ts>
T& get(Sum<Ts...>& s) {
  if (T* p = s.template get_if<T>()) return *p;
  panic("a node holds another alternative than the one asked for");
}
template <class T, class... Ts>
const T& get(const Sum<Ts...>& s) {
  if (const T* p = s.template get_if<T>()) return *p;
  panic("a node holds another alternative than the one asked for");
}

}  // namespace kl::syn

// A named sum whose special members are compiled once, by `KL_SUM_MEMBERS`.
// Its converting constructors are its own rather than inherited, which would
// instantiate two constructors for every conversion.
#define KL_SUM(Name, ...)                                                                       \
  struct Name : ::kl::syn::Sum<__VA_ARGS__> {                                                   \
    using Base = ::kl::syn::Sum<__VA_ARGS__>;                                                   \
    template <class T, class U = std::remove_cvref_t<T>,                                        \
              std::enable_if_t<Base::template holds_type<U>, int> = 0>                          \
    Name(T&& value) /* NOLINT */ : Base(Unmade{}) {                                             \
      ::new (storage()) U(std::forward<T>(value));                                              \
      made(Base::template index_of<U>);                                                         \
    }                                                                                           \
    template <class T, class U = std::remove_cvref_t<T>,                                        \
              std::enable_if_t<Base::template holds_boxed<U>, int> = 0>                         \
    Name(T&& value) /* NOLINT */ : Base(Unmade{}) {                                             \
      ::new (storage()) ::kl::syn::Box<U>(U(std::forward<T>(value)));                           \
      made(Base::template index_of<::kl::syn::Box<U>>);                                         \
    }                                                                                           \
    Name();                                                                                     \
    Name(const Name&);                                                                          \
    Name(Name&&) noexcept;                                                                      \
    Name& operator=(const Name&);                                                               \
    Name& operator=(Name&&) noexcept;                                                           \
    ~Name();                                                                                    \
  }

#define KL_SUM_MEMBERS(Name)                         \
  Name::Name() = default;                            \
  Name::Name(const Name&) = default;                 \
  Name::Name(Name&&) noexcept = default;             \
  Name& Name::operator=(const Name&) = default;      \
  Name& Name::operator=(Name&&) noexcept = default;  \
  Name::~Name() = default

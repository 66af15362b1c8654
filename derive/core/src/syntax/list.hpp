#pragma once
// A list of node parts: a vector whose growth, copying and dropping are
// compiled once (syntax/list.cpp) for every element type, through the few
// operations that need the type (`ListOps`: moving, copying and dropping runs
// of elements, one function each per type, none for a trivially copyable
// type). A std::vector instantiates some sixty functions per element type;
// a `List<T>` a handful of one-line accessors. Each list keeps its element
// operations, so that its copy, move and destruction need no type either.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace kl::syn {

namespace detail {

// What a list does with its elements that depends on their type. Null
// operations: the type is trivially copyable (copied and moved with memcpy,
// nothing to drop).
struct ListOps {
  std::size_t size;
  // Move-constructs `n` elements at `to` from those at `from`, then drops those.
  void (*relocate)(void* to, void* from, std::size_t n) noexcept;
  // Copy-constructs `n` elements at `to`; on a throw, drops those it made.
  void (*copy)(void* to, const void* from, std::size_t n);
  void (*drop)(void* at, std::size_t n) noexcept;
};

template <class T>
void list_relocate(void* to, void* from, std::size_t n) noexcept {
  T* dst = static_cast<T*>(to);
  T* src = static_cast<T*>(from);
  for (std::size_t i = 0; i < n; ++i) {
    ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
    src[i].~T();
  }
}
template <class T>
void list_drop(void* at, std::size_t n) noexcept {
  T* p = static_cast<T*>(at);
  for (std::size_t i = 0; i < n; ++i) p[i].~T();
}
template <class T>
void list_copy(void* to, const void* from, std::size_t n) {
  T* dst = static_cast<T*>(to);
  const T* src = static_cast<const T*>(from);
  std::size_t i = 0;
  try {
    for (; i < n; ++i) ::new (static_cast<void*>(dst + i)) T(src[i]);
  } catch (...) {
    list_drop<T>(to, i);
    throw;
  }
}

template <class T>
inline constexpr ListOps list_ops =
    std::is_trivially_copyable_v<T> ? ListOps{sizeof(T), nullptr, nullptr, nullptr}
                                    : ListOps{sizeof(T), &list_relocate<T>, &list_copy<T>, &list_drop<T>};

// The type-free part of a list: a buffer of `capacity` elements, the first
// `size` of them live, and the operations on them (null until the first
// buffer is made).
class ListBase {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return cap_; }

 protected:
  ListBase() = default;
  ListBase(const ListBase& o);
  ListBase(ListBase&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)),
        size_(std::exchange(o.size_, 0)),
        cap_(std::exchange(o.cap_, 0)),
        ops_(o.ops_) {}
  ListBase& operator=(const ListBase& o);
  ListBase& operator=(ListBase&& o) noexcept;
  ~ListBase() { release(); }

  // Room for at least `n` elements.
  void reserve(const ListOps& ops, std::size_t n);
  // Drops the elements from `n` on.
  void truncate(std::size_t n) noexcept;
  // Drops every element and the buffer.
  void release() noexcept;

  // Appending one element. A full list gets a buffer of twice the room
  // first; the new element is made there, and only then do the others move
  // over, so that the arguments it is made from may refer into the list.
  class Append {
   public:
    Append(ListBase& list, const ListOps& ops)
        : list_(list), ops_(ops), fresh_(list.size_ == list.cap_ ? list.larger_buffer(ops) : nullptr) {}
    Append(const Append&) = delete;
    Append& operator=(const Append&) = delete;
    ~Append() {
      if (fresh_ != nullptr) ::operator delete(fresh_);  // the element's construction threw
    }
    void* slot() const {
      return static_cast<unsigned char*>(fresh_ != nullptr ? fresh_ : list_.data_) + list_.size_ * ops_.size;
    }
    // The element is made: it joins the list.
    void commit() noexcept {
      if (fresh_ != nullptr) list_.adopt(ops_, std::exchange(fresh_, nullptr));
      ++list_.size_;
    }

   private:
    ListBase& list_;
    const ListOps& ops_;
    void* fresh_;
  };

  void* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t cap_ = 0;
  const ListOps* ops_ = nullptr;

 private:
  // A buffer of twice the capacity (as a std::vector grows), at least one.
  void* larger_buffer(const ListOps& ops) const;
  // Moves the elements into `fresh`, from larger_buffer, and drops the old buffer.
  void adopt(const ListOps& ops, void* fresh) noexcept;
};

}  // namespace detail

template <class T>
class List : public detail::ListBase {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  List() = default;
  List(std::initializer_list<T> values) {
    reserve(values.size());
    for (const T& v : values) push_back(v);
  }

  T* data() { return static_cast<T*>(data_); }
  const T* data() const { return static_cast<const T*>(data_); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void reserve(std::size_t n) { ListBase::reserve(ops(), n); }
  void clear() noexcept { truncate(0); }
  void pop_back() noexcept { truncate(size_ - 1); }

  // Puts the elements of `items` before these.
  void prepend(List&& items) {
    if (items.empty()) return;
    items.reserve(items.size() + size());
    for (T& v : *this) items.push_back(std::move(v));
    *this = std::move(items);
  }
  // Drops the elements `pred` holds for, the others keeping their order.
  template <class Pred>
  void erase_if(Pred pred) {
    T* kept = begin();
    for (T& v : *this) {
      if (pred(std::as_const(v))) continue;
      if (&v != kept) *kept = std::move(v);
      ++kept;
    }
    truncate(static_cast<std::size_t>(kept - begin()));
  }

  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  // The arguments may refer into the list.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    Append append(*this, ops());
    T* made = ::new (append.slot()) T(std::forward<Args>(args)...);
    append.commit();
    return *made;
  }
  // Appends the element `make()` returns, made in place.
  template <class F>
  T& emplace_back_with(F&& make) {
    Append append(*this, ops());
    T* made = ::new (append.slot()) T(make());
    append.commit();
    return *made;
  }

 private:
  // Named only in members, so that a list may be declared of a type not yet
  // complete.
  static const detail::ListOps& ops() {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return detail::list_ops<T>;
  }
};

}  // namespace kl::syn

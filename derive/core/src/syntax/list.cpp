// The type-free side of the node lists (syntax/list.hpp), compiled once.
#include <cstring>
#include <limits>
#include <new>

#include "syntax/list.hpp"
#include "tokens/panic.hpp"

namespace kl::syn::detail {

namespace {

// The limit keeps sizes and capacities within ListBase's 32-bit fields. The memory is raw: the
// caller constructs the elements and owns the buffer until it becomes data_.
void* list_buffer(const ListOps& ops, std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) panic("a node list grew past 2^32 elements");
  return ::operator new(n * ops.size);
}

}  // namespace

ListBase::ListBase(const ListBase& o) : ops_(o.ops_) {
  if (o.size_ == 0) return;
  void* data = list_buffer(*ops_, o.size_);
  if (ops_->copy == nullptr) {
    std::memcpy(data, o.data_, o.size_ * ops_->size);
  } else {
    // The destructor does not run for an object whose constructor throws, so the buffer must be
    // freed here. ops_->copy has already dropped the elements it made.
    try {
      ops_->copy(data, o.data_, o.size_);
    } catch (...) {
      ::operator delete(data);
      throw;
    }
  }
  data_ = data;
  size_ = cap_ = o.size_;
}

ListBase& ListBase::operator=(const ListBase& o) {
  // The copy is made before the old elements go, so a throw leaves this list unchanged.
  if (this != &o) *this = ListBase(o);
  return *this;
}

ListBase& ListBase::operator=(ListBase&& o) noexcept {
  if (this != &o) {
    release();
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    cap_ = std::exchange(o.cap_, 0);
    ops_ = o.ops_;
  }
  return *this;
}

void ListBase::reserve(const ListOps& ops, std::size_t n) {
  if (n <= cap_) return;
  void* data = list_buffer(ops, n);
  adopt(ops, data);
  // Overrides the doubling in adopt: from capacity 4, reserve(10) gets 8 there and 10 here.
  cap_ = static_cast<std::uint32_t>(n);
}

void* ListBase::larger_buffer(const ListOps& ops) const {
  return list_buffer(ops, cap_ == 0 ? 1 : 2 * std::size_t{cap_});
}

void ListBase::adopt(const ListOps& ops, void* fresh) noexcept {
  if (size_ > 0) {
    if (ops.relocate == nullptr)
      std::memcpy(fresh, data_, size_ * ops.size);
    else
      ops.relocate(fresh, data_, size_);
  }
  ::operator delete(data_);
  data_ = fresh;
  // Mirrors larger_buffer, which sized `fresh`; the two must change together.
  cap_ = cap_ == 0 ? 1 : 2 * cap_;
  ops_ = &ops;
}

void ListBase::truncate(std::size_t n) noexcept {
  if (n >= size_) return;
  if (ops_->drop != nullptr) ops_->drop(static_cast<unsigned char*>(data_) + n * ops_->size, size_ - n);
  size_ = static_cast<std::uint32_t>(n);
}

void ListBase::release() noexcept {
  // ops_ may still be null here, so it must not be read.
  if (data_ == nullptr) return;
  truncate(0);
  ::operator delete(data_);
  data_ = nullptr;
  cap_ = 0;
}

}  // namespace kl::syn::detail

#pragma once
// The byte format's constants, the byte writer and checked reader, and the
// walk of token trees that the host's encoders and decoders share. Private to src/host.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/wire.hpp"
#include "tokens/escape.hpp"
#include "tokens/ident.hpp"

namespace kl::host::wire_detail {

using tok::Delimiter;
using tok::Span;
using tok::TokenStream;

inline constexpr std::array<std::uint8_t, 4> input_magic = {'K', 'L', 'I', 1};
inline constexpr std::array<std::uint8_t, 4> output_magic = {'K', 'L', 'O', 1};

enum Tag : std::uint8_t {
  tag_open = 1,
  tag_close = 2,
  tag_ident = 3,
  tag_punct = 4,
  tag_literal = 5,
  tag_new_literal = 6,
};

inline constexpr std::uint8_t status_success = 0;
inline constexpr std::uint8_t status_panic = 1;

// Input span indices must leave room for `Span::input`'s encoding.
inline constexpr std::uint32_t max_span_count = 0x7fffffffu;

inline constexpr const auto& punct_table = tok::punct_chars;

// On a little-endian machine a word is one copy: byte by byte, each word
// read or written is a dozen statements until the compiler merges them.
inline void put_u32(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
  }
}

inline std::uint32_t get_u32(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
}

// The block of `bytes` bytes that takes over `data`, whose first `used` bytes
// it keeps: a new one when `data` is a buffer's place in itself, else `data`
// reallocated. Throws std::bad_alloc. Out of line (wire_input.cpp): growing is
// rare, and every buffer's type would inline it again.
void* grow_block(void* data, bool in_place, std::size_t used, std::size_t bytes);

// A buffer of plain values, left uninitialised: the first `InPlace` in the
// buffer itself, then in a block grown with std::realloc, so that a large
// buffer is remapped rather than copied into fresh pages at every doubling.
template <class T, std::size_t InPlace = 0>
  requires std::is_trivially_copyable_v<T>
class PlainBuffer {
 public:
  explicit PlainBuffer(std::size_t capacity = 0) {
    if (capacity > capacity_) reserve(capacity);
  }
  PlainBuffer(const PlainBuffer&) = delete;
  PlainBuffer& operator=(const PlainBuffer&) = delete;
  ~PlainBuffer() {
    if (data_ != in_place_) std::free(data_);
  }

  T* data() { return data_; }
  const T* data() const { return data_; }

  // Room for `n` values, more than there is, the first ones kept.
  void reserve(std::size_t n) {
    data_ = static_cast<T*>(grow_block(data_, data_ == in_place_, capacity_ * sizeof(T), n * sizeof(T)));
    capacity_ = n;
  }
  // Room for `k` values after the first `used`, growing by doubling.
  T* room(std::size_t used, std::size_t k) {
    if (capacity_ - used < k) reserve(2 * capacity_ > used + k ? 2 * capacity_ : used + k);
    return data_ + used;
  }

 private:
  T in_place_[InPlace > 0 ? InPlace : 1];
  T* data_ = InPlace > 0 ? in_place_ : nullptr;
  std::size_t capacity_ = InPlace;
};

// Appends to a byte buffer: each record asks for its room once and fills it
// through a plain pointer (a `push_back` per byte reloads the vector's state
// after every byte, which a byte store may alias).
template <std::size_t InPlace = 0>
class Writer {
 public:
  explicit Writer(std::size_t capacity = 256) : buf_(capacity) {}

  // `n` more bytes, to be filled by the caller.
  std::uint8_t* room(std::size_t n) {
    std::uint8_t* p = buf_.room(pos_, n);
    pos_ += n;
    return p;
  }
  void u8(std::uint8_t v) { *room(1) = v; }
  void u32(std::uint32_t v) { put_u32(room(4), v); }
  void text(std::string_view t) {
    std::uint8_t* p = room(4 + t.size());
    put_u32(p, static_cast<std::uint32_t>(t.size()));
    std::memcpy(p + 4, t.data(), t.size());
  }
  void bytes(std::span<const std::uint8_t> b) {
    if (!b.empty()) std::memcpy(room(b.size()), b.data(), b.size());
  }
  std::span<const std::uint8_t> written() const { return {buf_.data(), pos_}; }
  Bytes take() const { return Bytes(buf_.data(), buf_.data() + pos_); }

 private:
  PlainBuffer<std::uint8_t, InPlace> buf_;
  std::size_t pos_ = 0;
};

// Whether `s` is all ASCII, as the usual text is: eight bytes at a time,
// then byte by byte. Text that is not goes to the full UTF-8 check.
inline bool is_ascii(std::string_view s) {
  std::size_t i = 0;
  for (std::uint64_t w; s.size() - i >= sizeof w; i += sizeof w) {
    std::memcpy(&w, s.data() + i, sizeof w);
    if ((w & 0x8080808080808080u) != 0) return false;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i == s.size();
}

// The text of a fault: its parts in order, each a text or a number.
class FaultPart {
 public:
  FaultPart(std::string_view text)  // NOLINT: converts
      : text_(text.empty() ? "" : text.data()), value_(text.size()) {}
  template <std::size_t N>
  FaultPart(const char (&text)[N]) : text_(text), value_(N - 1) {}  // NOLINT: converts
  FaultPart(std::uint64_t number) : value_(number) {}  // NOLINT: converts

  void append_to(std::string& out) const;

 private:
  const char* text_ = nullptr;  // null for a number
  std::uint64_t value_;         // the text's length, or the number
};
std::string fault_text(std::initializer_list<FaultPart> parts);

// Reads a buffer front to back; the first fault is kept with its offset and
// every later read fails. The members that word faults are compiled once, in
// wire_input.cpp, but `flag`, which only the reading of a result uses, in
// wire_plan.cpp.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::string_view what) : bytes_(bytes), what_(what) {}

  bool done() const { return pos_ == bytes_.size(); }
  std::size_t pos() const { return pos_; }
  bool failed() const { return failed_; }

  // Always false, so that a read can return it.
  bool fail_at(std::size_t at, std::string_view message);
  // The same with the message's parts, put together only for a first fault.
  bool fail_with(std::size_t at, std::initializer_list<FaultPart> parts);

  bool magic(const std::array<std::uint8_t, 4>& expected);

  bool u8(std::uint8_t& v) {
    if (failed()) return false;
    if (bytes_.size() - pos_ < 1) return truncated();
    v = bytes_[pos_++];
    return true;
  }

  bool u32(std::uint32_t& v) {
    if (failed()) return false;
    if (bytes_.size() - pos_ < 4) return truncated();
    v = get_u32(bytes_.data() + pos_);
    pos_ += 4;
    return true;
  }

  // A byte that is 0 or 1.
  bool flag(bool& v, std::string_view name);

  // The text in place, valid until the buffer goes.
  bool text(std::string_view& out, std::string_view name);

  std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }
  std::span<const std::uint8_t> all() const { return bytes_; }
  // Goes on reading at `pos`, at most the buffer's size.
  void seek(std::size_t pos) { pos_ = pos; }

  DecodeError error() const { return DecodeError{error_}; }

 private:
  bool truncated();

  std::span<const std::uint8_t> bytes_;
  std::string_view what_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::string error_;
};


// Walks a stream depth first with an explicit stack, calling `on_tree` for
// each token tree and `on_close` after the contents of each group.
template <class OnTree, class OnClose>
void walk_trees(const TokenStream& stream, OnTree on_tree, OnClose on_close) {
  struct Frame {
    const TokenStream* stream;
    std::size_t next;
  };
  std::vector<Frame> stack;
  stack.reserve(16);
  stack.push_back(Frame{&stream, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.stream->size()) {
      stack.pop_back();
      if (!stack.empty()) on_close();
      continue;
    }
    const tok::TokenTree& tree = (*top.stream)[top.next++];
    on_tree(tree);
    if (const auto* g = get_if<tok::Group>(&tree)) stack.push_back(Frame{&g->inner(), 0});
  }
}

}  // namespace kl::host::wire_detail

#pragma once
// The byte format's constants, the byte writer and checked reader, and the
// walk of token trees that the host's encoders and decoders share. Private to src/host.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/wire.hpp"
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

inline void put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint32_t get_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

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
    void* bigger = nullptr;
    if (data_ == in_place_) {
      bigger = std::malloc(n * sizeof(T));
      if (bigger != nullptr && capacity_ > 0) std::memcpy(bigger, in_place_, capacity_ * sizeof(T));
    } else {
      bigger = std::realloc(data_, n * sizeof(T));
    }
    if (bigger == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(bigger);
    capacity_ = n;
  }
  // Room for `k` values after the first `used`, growing by doubling.
  T* room(std::size_t used, std::size_t k) {
    if (capacity_ - used < k) reserve(std::max(2 * capacity_, used + k));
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

inline bool valid_utf8(std::string_view s) {
  // The usual text is all ASCII: eight bytes at a time, then byte by byte.
  std::size_t i = 0;
  for (std::uint64_t w; s.size() - i >= sizeof w; i += sizeof w) {
    std::memcpy(&w, s.data() + i, sizeof w);
    if ((w & 0x8080808080808080u) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      n = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      n = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    constexpr std::uint32_t min_of_length[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min_of_length[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += n + 1;
  }
  return true;
}

// Reads a buffer front to back; the first fault is kept with its offset and
// every later read fails.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::string_view what) : bytes_(bytes), what_(what) {}

  bool done() const { return pos_ == bytes_.size(); }
  std::size_t pos() const { return pos_; }
  bool failed() const { return error_.has_value(); }

  bool fail_at(std::size_t at, std::string_view message) {
    if (!error_)
      error_ = "malformed " + std::string(what_) + ": " + std::string(message) + " at byte " +
               std::to_string(at);
    return false;
  }

  bool magic(const std::array<std::uint8_t, 4>& expected) {
    if (bytes_.size() < 3 || bytes_[0] != expected[0] || bytes_[1] != expected[1] ||
        bytes_[2] != expected[2])
      return fail_at(0, "bad magic");
    if (bytes_.size() < 4) return fail_at(3, "truncated");
    if (bytes_[3] != expected[3])
      return fail_at(3, "unsupported version " + std::to_string(bytes_[3]));
    pos_ = 4;
    return true;
  }

  bool u8(std::uint8_t& v) {
    if (failed()) return false;
    if (bytes_.size() - pos_ < 1) return fail_at(pos_, "truncated");
    v = bytes_[pos_++];
    return true;
  }

  bool u32(std::uint32_t& v) {
    if (failed()) return false;
    if (bytes_.size() - pos_ < 4) return fail_at(pos_, "truncated");
    v = get_u32(bytes_.data() + pos_);
    pos_ += 4;
    return true;
  }

  bool flag(bool& v, std::string_view name) {
    if (!failed() && pos_ < bytes_.size() && bytes_[pos_] <= 1) {
      v = bytes_[pos_++] == 1;
      return true;
    }
    const std::size_t at = pos_;
    std::uint8_t b = 0;
    if (!u8(b)) return false;
    return fail_at(at, "bad " + std::string(name) + " " + std::to_string(b));
  }

  bool text(std::string& out, std::string_view name) {
    std::string_view t;
    if (!text(t, name)) return false;
    out = std::string(t);
    return true;
  }

  // The text in place, valid until the buffer goes.
  bool text(std::string_view& out, std::string_view name) {
    std::uint32_t len = 0;
    if (!u32(len)) return false;
    if (bytes_.size() - pos_ < len) return fail_at(pos_, "truncated");
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
    if (!valid_utf8(out)) return fail_at(pos_, "invalid UTF-8 in " + std::string(name));
    pos_ += len;
    return true;
  }

  std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }
  std::span<const std::uint8_t> all() const { return bytes_; }
  // Goes on reading at `pos`, at most the buffer's size.
  void seek(std::size_t pos) { pos_ = pos; }

  DecodeError error() const { return DecodeError{error_.value_or("")}; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::string_view what_;
  std::size_t pos_ = 0;
  std::optional<std::string> error_;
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

#pragma once
// The text of an identifier or literal in 16 bytes. Up to 15 bytes are held
// in place, the bytes after them zero; longer text lives in one immutable,
// reference-counted block that copies share. Copying a text never
// allocates, and a token tree holding one stays small.
//
// The count is a plain integer: texts, like token streams, are values of one
// expansion, made, copied and dropped on the thread that runs it. Expansions
// running at once each have their own; no block is shared between threads.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace kl::tok {

class TokenText {
 public:
  TokenText() noexcept { std::memset(bytes_, 0, sizeof bytes_); }
  TokenText(std::string_view text) { init(text); }  // NOLINT: converts
  TokenText(const std::string& text) { init(text); }  // NOLINT: converts
  TokenText(const char* text) { init(text); }  // NOLINT: converts
  TokenText(const TokenText& o) noexcept {
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    if (is_shared()) ++*refs();
  }
  TokenText(TokenText&& o) noexcept {
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    std::memset(o.bytes_, 0, sizeof o.bytes_);
  }
  TokenText& operator=(const TokenText& o) noexcept {
    TokenText copy(o);
    swap(copy);
    return *this;
  }
  TokenText& operator=(TokenText&& o) noexcept {
    TokenText old(static_cast<TokenText&&>(o));
    swap(old);
    return *this;
  }
  ~TokenText() {
    if (is_shared()) release();
  }

  std::string_view view() const {
    if (!is_shared()) return {reinterpret_cast<const char*>(bytes_), bytes_[tag_at]};
    return {shared_data(), shared_size()};
  }
  operator std::string_view() const { return view(); }  // NOLINT: converts
  operator std::string() const { return std::string(view()); }  // NOLINT: converts
  // Text held in place as its 16 bytes in two words (the bytes past the text
  // are zero, the last is the length), which are equal exactly when the
  // texts are; false for a longer text.
  bool in_place_words(std::uint64_t (&words)[2]) const {
    if (is_shared()) return false;
    std::memcpy(words, bytes_, sizeof bytes_);
    return true;
  }
  const char* data() const { return view().data(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }
  char operator[](std::size_t i) const { return view()[i]; }
  char front() const { return view().front(); }
  char back() const { return view().back(); }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }

  friend bool operator==(const TokenText& a, const TokenText& b) { return a.view() == b.view(); }
  // Against a literal, the comparison of text held in place has a constant
  // length.
  friend bool operator==(const TokenText& a, std::string_view b) {
    if (a.is_shared()) return a.view() == b;
    return a.bytes_[tag_at] == b.size() && (b.empty() || std::memcmp(a.bytes_, b.data(), b.size()) == 0);
  }
  friend bool operator==(const TokenText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const TokenText& a, const char* b) { return a.view() == b; }
  friend std::string operator+(const TokenText& a, std::string_view b) {
    std::string out(a.view());
    out += b;
    return out;
  }
  friend std::string operator+(std::string_view a, const TokenText& b) {
    std::string out(a);
    out += b.view();
    return out;
  }

 private:
  // Byte 15 holds the length of text held in place (0 to 15), or `shared`;
  // then bytes 0 to 7 point at the block's text and bytes 8 to 11 hold its
  // length. The block's count of references precedes its text.
  static constexpr std::size_t tag_at = 15;
  static constexpr unsigned char shared = 0xff;
  static constexpr std::size_t refs_size = sizeof(std::uint32_t);

  bool is_shared() const { return bytes_[tag_at] == shared; }
  const char* shared_data() const {
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  std::uint32_t shared_size() const {
    std::uint32_t n;
    std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
    return n;
  }
  std::uint32_t* refs() const;
  void swap(TokenText& o) noexcept {
    unsigned char t[sizeof bytes_];
    std::memcpy(t, bytes_, sizeof t);
    std::memcpy(bytes_, o.bytes_, sizeof t);
    std::memcpy(o.bytes_, t, sizeof t);
  }
  void init(std::string_view text) {
    if (text.size() > tag_at) return init_shared(text);
    std::memset(bytes_, 0, sizeof bytes_);
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    bytes_[tag_at] = static_cast<unsigned char>(text.size());
  }
  // A block of its own for `text`, longer than fits in place.
  void init_shared(std::string_view text);
  // Drops this text's reference, freeing the block with the last.
  void release() noexcept;

  alignas(8) unsigned char bytes_[16];
};

static_assert(sizeof(TokenText) == 16);

inline std::uint32_t* TokenText::refs() const {
  return std::launder(reinterpret_cast<std::uint32_t*>(const_cast<char*>(shared_data()) - refs_size));
}

}  // namespace kl::tok

#pragma once
// The token model: streams of trees, each a group, identifier, punctuation
// character or literal. Streams are values; group contents are immutable and
// shared, so copying a stream or appending a group never copies a subtree.
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tokens/span.hpp"

namespace kl::tok {

enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

class TokenStream;

struct Group {
  Delimiter delimiter = Delimiter::None;
  std::shared_ptr<const TokenStream> stream;  // never null
  Span span;        // the whole group
  Span span_open;   // its opening delimiter
  Span span_close;  // its closing delimiter

  const TokenStream& inner() const { return *stream; }
};

// An identifier's text. Identifiers are short: up to 23 bytes are held in
// place, so that copying and moving one (and the token trees that hold one)
// copies a few words and calls nothing; longer text goes on the heap.
class IdentText {
 public:
  IdentText() noexcept { bytes_[tag_at] = 0; }
  IdentText(std::string_view text) { init(text); }  // NOLINT
  IdentText(const std::string& text) { init(text); }  // NOLINT
  IdentText(const char* text) { init(text); }  // NOLINT
  IdentText(const IdentText& o) {
    if (o.is_small())
      std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    else
      init(o.view());
  }
  IdentText(IdentText&& o) noexcept {
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    o.bytes_[tag_at] = 0;
  }
  IdentText& operator=(const IdentText& o) {
    if (this != &o) {
      IdentText copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  IdentText& operator=(IdentText&& o) noexcept {
    if (this != &o) {
      release();
      std::memcpy(bytes_, o.bytes_, sizeof bytes_);
      o.bytes_[tag_at] = 0;
    }
    return *this;
  }
  ~IdentText() { release(); }

  std::string_view view() const {
    if (is_small()) return {reinterpret_cast<const char*>(bytes_), bytes_[tag_at]};
    return {heap_data(), heap_size()};
  }
  operator std::string_view() const { return view(); }  // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT
  const char* data() const { return view().data(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }
  char operator[](std::size_t i) const { return view()[i]; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }

  friend bool operator==(const IdentText& a, const IdentText& b) { return a.view() == b.view(); }
  friend bool operator==(const IdentText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const IdentText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const IdentText& a, const char* b) { return a.view() == b; }
  friend std::string operator+(const IdentText& a, std::string_view b) {
    std::string out(a.view());
    out += b;
    return out;
  }
  friend std::string operator+(std::string_view a, const IdentText& b) {
    std::string out(a);
    out += b.view();
    return out;
  }

 private:
  static constexpr std::size_t tag_at = 23;     // the length of text held in place, or `on_heap`
  static constexpr unsigned char on_heap = 0xff;

  bool is_small() const { return bytes_[tag_at] != on_heap; }
  const char* heap_data() const {
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  std::size_t heap_size() const {
    std::size_t n;
    std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
    return n;
  }
  void init(std::string_view text) {
    if (text.size() <= tag_at) {
      std::memcpy(bytes_, text.data(), text.size());
      bytes_[tag_at] = static_cast<unsigned char>(text.size());
      return;
    }
    char* p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    const std::size_t n = text.size();
    std::memcpy(bytes_, &p, sizeof p);
    std::memcpy(bytes_ + sizeof p, &n, sizeof n);
    bytes_[tag_at] = on_heap;
  }
  void release() {
    if (!is_small()) delete[] heap_data();
  }

  alignas(8) unsigned char bytes_[24];
};

std::ostream& operator<<(std::ostream& out, const IdentText& text);

struct Ident {
  IdentText text;  // without `r#`
  bool raw = false;
  Span span;

  std::string printed() const { return raw ? "r#" + text : std::string(text.view()); }
  bool is(std::string_view t) const { return !raw && text == t; }
  // Identifiers compare by printed text; spans play no part.
  friend bool operator==(const Ident& a, const Ident& b) {
    return a.raw == b.raw && a.text == b.text;
  }
};

struct IdentHash {
  std::size_t operator()(const Ident& i) const {
    return std::hash<std::string_view>{}(i.text) ^ (i.raw ? 0x9e3779b9u : 0u);
  }
};

struct Punct {
  char ch = 0;
  Spacing spacing = Spacing::Alone;
  Span span;
};

inline constexpr std::uint32_t no_input_literal = 0xffffffffu;

struct Literal {
  std::string text;  // as written, quotes and suffix included
  Span span;
  // Index of the input literal this one stands for, so the host can hand the
  // original back; `no_input_literal` for a literal made by the core.
  std::uint32_t input_ref = no_input_literal;
};

using TokenTree = std::variant<Group, Ident, Punct, Literal>;

Span span_of_tree(const TokenTree& tree);

class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(const TokenStream& other) : trees_(other.trees_) {}
  TokenStream(TokenStream&& other) noexcept : trees_(std::move(other.trees_)) {}
  // Assignment releases the old trees through the destructor.
  TokenStream& operator=(const TokenStream& other) {
    TokenStream copy(other);
    trees_.swap(copy.trees_);
    return *this;
  }
  TokenStream& operator=(TokenStream&& other) noexcept {
    TokenStream old(std::move(other));
    trees_.swap(old.trees_);
    return *this;
  }
  // Releases nested groups level by level, so deep nesting does not recurse.
  ~TokenStream();

  void push(TokenTree tree) { trees_.push_back(std::move(tree)); }
  void append(const TokenStream& other) {
    trees_.insert(trees_.end(), other.trees_.begin(), other.trees_.end());
  }
  void reserve(std::size_t n) { trees_.reserve(n); }

  bool empty() const { return trees_.empty(); }
  std::size_t size() const { return trees_.size(); }
  const TokenTree& operator[](std::size_t i) const { return trees_[i]; }
  auto begin() const { return trees_.begin(); }
  auto end() const { return trees_.end(); }

  // Canonical text: trees separated by single spaces, except that a Joint
  // punctuation character is glued to what follows. Groups print their
  // delimiters; an invisible group prints its contents. For tests and tools.
  std::string to_string() const;

 private:
  std::vector<TokenTree> trees_;
  // Set by the destructor of the stream whose group held this one, once it
  // holds this stream's own uniquely owned groups: nothing left to take.
  mutable bool released_ = false;
};

// Wraps a stream into a group with the given delimiter and span.
Group make_group(Delimiter d, TokenStream inner, Span span = Span::call_site());

}  // namespace kl::tok

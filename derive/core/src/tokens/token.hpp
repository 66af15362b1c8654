#pragma once
// The token model: streams of trees, each a group, identifier, punctuation
// character or literal. Streams are values whose trees live in one shared,
// reference-counted block: copying a stream or wrapping it into a group
// shares the block, and a stream copies its trees only when it is appended
// to while shared. A group is one allocation, its stream's block.
//
// The count of references is a plain integer, as for texts (text.hpp): a
// stream is a value of one expansion, never shared between threads.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tokens/span.hpp"
#include "tokens/text.hpp"

namespace kl::tok {

enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

struct Group;
struct Ident;
struct Punct;
struct Literal;
using TokenTree = std::variant<Group, Ident, Punct, Literal>;

// The trees of a stream follow this header in the same allocation. Once no
// stream refers to a block, the eight bytes from `refs` on link it into the
// list of blocks being released.
struct StreamBlock {
  std::uint32_t size;
  std::uint32_t capacity;
  std::uint32_t refs;
  std::uint32_t unused;
};

class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(const TokenStream& other) noexcept : block_(other.block_) { share(); }
  TokenStream(TokenStream&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  TokenStream& operator=(const TokenStream& other) noexcept {
    TokenStream copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  TokenStream& operator=(TokenStream&& other) noexcept {
    TokenStream old(std::move(other));
    std::swap(block_, old.block_);
    return *this;
  }
  // Releases nested groups level by level, so deep nesting does not recurse.
  ~TokenStream() {
    if (block_ != nullptr) release(block_);
  }

  // Takes a tree or one of its alternatives, which is built in place.
  template <class T>
    requires std::is_constructible_v<TokenTree, T&&>
  void push(T&& tree);
  void append(const TokenStream& other);
  void reserve(std::size_t n);

  bool empty() const { return size() == 0; }
  std::size_t size() const { return block_ == nullptr ? 0 : block_->size; }
  const TokenTree& operator[](std::size_t i) const;
  const TokenTree* begin() const;
  const TokenTree* end() const;

  // Canonical text: trees separated by single spaces, except that a Joint
  // punctuation character is glued to what follows. Groups print their
  // delimiters; an invisible group prints its contents. For tests and tools
  // (tokens/print.cpp, which the derive's library does not link).
  std::string to_string() const;

 private:
  static constexpr std::size_t header_size = 16;
  static_assert(sizeof(StreamBlock) <= header_size);

  // Defined once the tree kinds are complete.
  static TokenTree* trees_of(StreamBlock* b);
  void share() const noexcept {
    if (block_ != nullptr) ++block_->refs;
  }
  // Whether the trees can be changed in place: this stream owns its block
  // alone and the block has room for `more` trees.
  bool writable(std::size_t more) const {
    return block_ != nullptr && block_->refs == 1 && block_->capacity - block_->size >= more;
  }
  // A block of its own with room for `capacity` trees, the trees kept.
  void reallocate(std::size_t capacity);
  // Room for one more tree (twice the trees, at least four): where it goes.
  TokenTree* grow_by_one();
  // Room for one more tree, and a copy of `tree`, which may be one of this
  // stream's trees, made before they move: `push`'s path when the block is
  // full or shared, for moved trees too. One function for each kind, so that
  // no tree is copied or dropped inline there.
  void grow_and_push(const TokenTree& tree);
  void grow_and_push(const Group& tree);
  void grow_and_push(const Ident& tree);
  void grow_and_push(const Literal& tree);
  void grow_and_push(const Punct& tree);
  static void release(StreamBlock* b) noexcept;

  StreamBlock* block_ = nullptr;
};

// A group's stream, shared with every copy of the group. It reads like a
// pointer to the stream.
class GroupStream {
 public:
  GroupStream() = default;
  GroupStream(TokenStream s) noexcept : stream_(std::move(s)) {}  // NOLINT: converts

  const TokenStream& operator*() const { return stream_; }
  const TokenStream* operator->() const { return &stream_; }
  const TokenStream* get() const { return &stream_; }
  explicit operator bool() const { return true; }  // never null

 private:
  friend class TokenStream;
  TokenStream stream_;
};

// Made as `Group{delimiter, stream, span, span_open, span_close}`; the
// delimiter is stored last, so that the group takes 24 bytes.
struct Group {
  Group() = default;
  Group(Delimiter d, GroupStream s, Span whole, Span open, Span close) noexcept
      : stream(std::move(s)), span(whole), span_open(open), span_close(close), delimiter(d) {}

  GroupStream stream;
  Span span;        // the whole group
  Span span_open;   // its opening delimiter
  Span span_close;  // its closing delimiter
  Delimiter delimiter = Delimiter::None;

  const TokenStream& inner() const { return *stream; }
};

// Identifiers are short: nearly all are held in place.
using IdentText = TokenText;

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

// An order agreeing with identifier equality: by text, then plain before raw.
struct IdentLess {
  bool operator()(const Ident& a, const Ident& b) const {
    const int c = a.text.view().compare(b.text.view());
    return c < 0 || (c == 0 && !a.raw && b.raw);
  }
};

struct Punct {
  char ch = 0;
  Spacing spacing = Spacing::Alone;
  Span span;
};

inline constexpr std::uint32_t no_input_literal = 0xffffffffu;

struct Literal {
  TokenText text;  // as written, quotes and suffix included
  Span span;
  // Index of the input literal this one stands for, so the host can hand the
  // original back; `no_input_literal` for a literal made by the core.
  std::uint32_t input_ref = no_input_literal;
};

Span span_of_tree(const TokenTree& tree);

// Each kind fits in 24 bytes, so that a tree with its tag takes 32.
static_assert(sizeof(TokenTree) == 32);

inline TokenTree* TokenStream::trees_of(StreamBlock* b) {
  return std::launder(reinterpret_cast<TokenTree*>(reinterpret_cast<unsigned char*>(b) + header_size));
}

inline const TokenTree* TokenStream::begin() const {
  return block_ == nullptr ? nullptr : trees_of(block_);
}

inline const TokenTree* TokenStream::end() const { return begin() + size(); }
inline const TokenTree& TokenStream::operator[](std::size_t i) const { return begin()[i]; }

// With room, the tree is made in its place. Without, one out-of-line call
// copies it first (it may be one of this stream's trees) and grows: the fast
// path keeps nothing alive across a call, so it saves no registers.
template <class T>
  requires std::is_constructible_v<TokenTree, T&&>
void TokenStream::push(T&& tree) {
  using Tree = std::remove_cvref_t<T>;
  if (!writable(1)) return grow_and_push(static_cast<const Tree&>(tree));
  ::new (static_cast<void*>(trees_of(block_) + block_->size)) TokenTree(std::forward<T>(tree));
  ++block_->size;
}

inline void TokenStream::reserve(std::size_t n) {
  if (n > size() && !writable(n - size())) reallocate(n);
}

// Wraps a stream into a group with the given delimiter and span.
inline Group make_group(Delimiter d, TokenStream inner, Span span = Span::call_site()) {
  return Group{d, GroupStream(std::move(inner)), span, span, span};
}

}  // namespace kl::tok

#pragma once
// The token model: streams of trees, each a group, identifier, punctuation
// character or literal. Streams are values; group contents are immutable and
// shared, so copying a stream or appending a group never copies a subtree.
#include <cstdint>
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

struct Ident {
  std::string text;  // without `r#`
  bool raw = false;
  Span span;

  std::string printed() const { return raw ? "r#" + text : text; }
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
  TokenStream(const TokenStream&) = default;
  TokenStream(TokenStream&&) noexcept = default;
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
};

// Wraps a stream into a group with the given delimiter and span.
Group make_group(Delimiter d, TokenStream inner, Span span = Span::call_site());

}  // namespace kl::tok

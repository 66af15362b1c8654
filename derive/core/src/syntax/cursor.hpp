#pragma once
// Parsing reads a flattened token buffer: one entry per token, where a group
// is an Open entry and a Close entry that know each other's position. A
// cursor is a position and the end of its scope: copying one is free,
// skipping a group is O(1), and a copy is a fork for lookahead. Invisible
// groups are looked through by every token query; `group(None)` sees them.
//
// An entry holds what the queries test (its kind, a punctuation character
// and its spacing, whether an identifier is a keyword), so a query reads
// one entry and, on a match, its token. The tests that build nothing
// (`next_entry`, `at_group`) are inline; the hits are built out of line.
//
// Every cursor into a buffer shares the buffer's nesting count, which bounds
// how deep the parse functions recurse (`Nesting`, lookahead.hpp).
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "tokens/token.hpp"

namespace kl::syn {

struct Entry {
  // Invisible groups have kinds of their own, so that the queries pass over
  // them only on a slow path.
  enum class Kind : std::uint8_t { Ident, Punct, Literal, Open, Close, End, NoneOpen, NoneClose };
  // `flags` of an identifier.
  static constexpr std::uint8_t keyword = 1;    // a keyword, not raw
  static constexpr std::uint8_t path_word = 2;  // `self`, `Self`, `super` or `crate`, not raw
  // `flags` of a punctuation character.
  static constexpr std::uint8_t joint = 1;

  Kind kind;
  char ch;             // Punct: the character; Open: the delimiter (`delimiter_code`)
  std::uint8_t flags;  // see above
  // Open and NoneOpen: index of the Close; Close and NoneClose: how many
  // commas the group holds at its own level (invisible groups counting as
  // one tree), End the same for the whole buffer; Punct: the span's code.
  std::uint32_t partner;
  const tok::TokenTree* tree;  // the token, or for Open/Close the group; null for End

  bool is_none_boundary() const { return kind >= Kind::NoneOpen; }
  static constexpr char delimiter_code(tok::Delimiter d) { return static_cast<char>(d); }
};

class Cursor;

// How many levels of nesting the parser accepts. Levels are those of the
// source: each type (a path type with its generic argument list one), each
// parenthesis, block, closure, invisible group and operand of an
// expression, each pattern; and each operator that wraps its operand in a
// deeper tree: prefix and postfix operators, casts, assignments, and a
// chain of left-associative binary operators (one level however long:
// `a + b + c` is one node). So a syntax tree is at most a small multiple of
// this deep, and everything that walks one (printing, the walks,
// destruction) recurses at most that far. Real code nests a few levels,
// rarely a few dozen. At this limit a whole expansion of the deepest
// accepted input takes under 1 MiB of stack in the derive's build for the
// costliest forms (`Box<dyn Fn() -> Box<dyn Fn() -> ...>>`, function
// pointers returning function pointers); the compiler runs derives on a
// thread of 8 MiB. `kl_core_bench --stack` measures every form.
inline constexpr std::uint32_t max_nesting = 256;

// The nesting of one parse, shared by all cursors into one buffer.
struct NestingCount {
  std::uint32_t depth = 0;
  std::uint32_t limit = max_nesting;
};

class TokenBuffer {
 public:
  // `stream` must outlive the buffer.
  explicit TokenBuffer(const tok::TokenStream& stream, std::uint32_t limit = max_nesting);
  // Cursors point into the buffer.
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;
  Cursor begin() const;
  // The entries, the End entry included.
  const Entry* entries() const { return entries_; }
  std::size_t size() const { return size_; }

 private:
  friend class Cursor;
  // Entries of a typical derive input fit in place; more go to the heap.
  static constexpr std::size_t in_place_entries = 128;
  // The entries that did not fit in place, freed with the buffer.
  struct HeapEntries {
    HeapEntries() = default;
    HeapEntries(const HeapEntries&) = delete;
    HeapEntries& operator=(const HeapEntries&) = delete;
    ~HeapEntries() { delete[] entries; }
    Entry* entries = nullptr;
  };
  std::size_t size_ = 0;  // entries, the End entry included
  HeapEntries heap_;
  std::array<Entry, in_place_entries> in_place_;  // written by the constructor only as needed
  Entry* entries_ = nullptr;  // `in_place_` or `heap_`
  mutable NestingCount nesting_;
};

class Cursor {
 public:
  // An empty scope.
  Cursor() = default;

  // At the end of this cursor's scope (invisible group boundaries skipped).
  bool eof() const { return next_pos() >= end_; }

  // Each query looks at the next token; on a match it gives the token and
  // the cursor after it.
  struct IdentHit;
  std::optional<IdentHit> ident() const;
  struct PunctHit;
  std::optional<PunctHit> punct() const;
  struct LiteralHit;
  std::optional<LiteralHit> literal() const;
  // A group with this delimiter. For `None`, only an invisible group that is
  // the very next entry matches; other queries look through such groups.
  struct GroupHit;
  std::optional<GroupHit> group(tok::Delimiter d) const;
  // Whether `group(d)` would match, inline and building nothing.
  bool at_group(tok::Delimiter d) const {
    if (d == tok::Delimiter::None) return entries_[pos_].kind == Entry::Kind::NoneOpen;
    const Entry& e = next_entry();
    return e.kind == Entry::Kind::Open && e.ch == Entry::delimiter_code(d);
  }
  // Any single tree, groups whole.
  struct TreeHit;
  std::optional<TreeHit> token_tree() const;

  // The entry of the next token (invisible group boundaries skipped), and
  // the cursor after a token at `pos` that is not a group.
  const Entry& next_entry() const { return entries_[next_pos()]; }
  std::uint32_t next_pos() const {
    // At the end of an invisible group's scope, `skip_none` stays put.
    const std::uint32_t p = pos_;
    if (entries_[p].is_none_boundary()) [[unlikely]]
      return skip_none(p);
    return p;
  }
  Cursor after(std::uint32_t pos) const { return at(pos + 1, end_); }
  // The cursor after the next token, which is known not to be a group. Out
  // of line: the parsers step at many sites; the token steps of every
  // derive input (peek.cpp, a path's segment) write `after(next_pos())`.
  Cursor past_token() const;
  const Entry& entry(std::uint32_t pos) const { return entries_[pos]; }

  // How many invisible groups open at the cursor itself, one inside the
  // other (a fragment passed on through macros), none on the fast path.
  std::uint32_t groups_opening() const {
    if (entries_[pos_].kind != Entry::Kind::NoneOpen) [[likely]]
      return 0;
    return count_groups_opening();
  }
  // The cursor `n` entries on, past the boundaries of invisible groups
  // that open here, in the same scope.
  Cursor past_opening(std::uint32_t n) const { return at(pos_ + n, end_); }
  // The invisible group whose opening entry is at `open`, when it closes at
  // the cursor itself: the cursor moves past its close. Null otherwise.
  const tok::Group* close_group(std::uint32_t open) {
    if (entries_[open].partner != pos_) return nullptr;
    pos_ = entries_[open].partner + 1;
    return std::get_if<tok::Group>(entries_[open].tree);
  }

  // How many of the punctuation characters left in the scope are `ch`,
  // groups skipped whole. For commas in a whole group, a stored count.
  std::size_t count_punct(char ch) const;

  // Span of the next token (a group's opening delimiter), or at the end the
  // closing delimiter of the enclosing group (call-site at the outermost).
  tok::Span span() const;
  // The whole next tree's span (a group's full span).
  tok::Span tree_span() const;
  // The closing delimiter of the scope, call-site at the outermost level.
  tok::Span end_span() const;
  bool at_outermost_scope() const { return entries_[end_].kind == Entry::Kind::End; }

  // Position comparison, for progress checks.
  std::uint32_t position() const { return pos_; }
  friend bool operator==(const Cursor& a, const Cursor& b) {
    return a.entries_ == b.entries_ && a.pos_ == b.pos_;
  }

 private:
  friend class TokenBuffer;
  friend class Nesting;
  Cursor(const Entry* entries, NestingCount* nesting, std::uint32_t pos, std::uint32_t end)
      : entries_(entries), nesting_(nesting), pos_(pos), end_(end) {}
  Cursor at(std::uint32_t pos, std::uint32_t end) const {
    return Cursor(entries_, nesting_, pos, end);
  }
  // Position of the next real token, skipping invisible group boundaries
  // that lie within the scope.
  std::uint32_t skip_none(std::uint32_t pos) const;
  std::uint32_t count_groups_opening() const;

  // The end of every scope is a Close or End entry, so a query that matches
  // a token kind needs no bounds check; a default cursor is an empty scope.
  static constexpr Entry empty_scope_{Entry::Kind::End, 0, 0, 0, nullptr};

  const Entry* entries_ = &empty_scope_;
  NestingCount* nesting_ = nullptr;  // null for a default cursor
  std::uint32_t pos_ = 0;
  std::uint32_t end_ = 0;  // index of the scope's Close or End entry
};

struct Cursor::IdentHit {
  const tok::Ident* ident;
  Cursor next;
};

struct Cursor::PunctHit {
  const tok::Punct* punct;
  Cursor next;
};

struct Cursor::LiteralHit {
  const tok::Literal* literal;
  Cursor next;
};

struct Cursor::GroupHit {
  const tok::Group* group;
  Cursor inside;
  Cursor next;
};

struct Cursor::TreeHit {
  const tok::TokenTree* tree;
  Cursor next;
};

}  // namespace kl::syn

#pragma once
// The one place that words parse failures: "expected X", "expected X or Y",
// "expected one of: X, Y, Z", the "unexpected end of input, " prefix at the
// end of a group (at its closing delimiter, or the call-site span at the
// outermost level), and "unexpected token". Call sites name alternatives.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "syntax/cursor.hpp"
#include "syntax/expected.hpp"
#include "syntax/tree.hpp"
#include "tokens/error.hpp"

namespace kl::syn {

// How a group is named in messages: "parentheses", ...
std::string_view group_name(tok::Delimiter d);

// A failed choice at `at`, the alternatives in the order tried (a token
// shown quoted: "`struct`", "`;`").
tok::Error expected_error(const Cursor& at, std::span<const Alternative> alternatives);
// A token where none may stand ("unexpected token" at the whole tree), or at
// the end of input with nothing to name ("unexpected end of input").
tok::Error unexpected_error(const Cursor& at);
// Fails with unexpected_error.
[[nodiscard]] Parsed fail_unexpected(const Cursor& at, TreeBuilder& b);

// Input nested deeper than `limit` levels, at the first token past them.
tok::Error nesting_error(tok::Span at, std::uint32_t limit);

// Levels of nesting for as long as it lives. A recursive parse function
// holds one from its entry and gives up when it is too deep:
//   const Nesting level(c);
//   if (!level.check(b)) return false;
class Nesting {
 public:
  explicit Nesting(const Cursor& at, std::uint32_t levels = 1);
  ~Nesting();
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

  // Fails, the error at the entry's token, when this level is past the limit.
  [[nodiscard]] Parsed check(TreeBuilder& b) const {
    if (!too_deep_) [[likely]]
      return true;
    return fail_too_deep(b);
  }
  // One more level, held until this guard goes, for an operator at `at`
  // that wraps what was parsed so far in a deeper tree.
  [[nodiscard]] Parsed deeper(const Cursor& at, TreeBuilder& b);

 private:
  [[nodiscard]] Parsed fail_too_deep(TreeBuilder& b) const;

  NestingCount* count_;
  std::uint32_t held_ = 0;
  bool too_deep_ = false;
  tok::Span at_;  // the entry's token, when too deep
};

// The invisible groups a node is read through, which open where it starts,
// kept on the node when they close where it ends: a node that may stand
// for a macro's fragment holds one from its start, each group a level:
//   const GroupsAround groups(c);
//   if (!groups.check(b)) return false;
//   ... read node `n` from `c` ...
//   groups.close(c, b, n);
//   b.close(n, c);
// A node read inside already took those that hold exactly it; a group that
// holds more than the node is left to the node that fills it.
class GroupsAround {
 public:
  // Out of line, as the destructor: a parse function holds one each.
  explicit GroupsAround(const Cursor& at);
  ~GroupsAround();
  GroupsAround(const GroupsAround&) = delete;
  GroupsAround& operator=(const GroupsAround&) = delete;
  [[nodiscard]] Parsed check(TreeBuilder& b) const {
    if (count_ == 0) [[likely]]
      return true;
    return level_->check(b);
  }
  std::uint32_t count() const { return count_; }
  // Moves `c` past the groups that close where it is, before node `n` is
  // closed at `c`: the groups are kept around it and it starts at the
  // outermost.
  void close(Cursor& c, TreeBuilder& b, NodeId n) const {
    if (count_ != 0) [[unlikely]]
      close_slow(c, b, n);
  }

 private:
  void close_slow(Cursor& c, TreeBuilder& b, NodeId n) const;

  std::uint32_t start_;
  std::uint32_t count_;
  std::optional<Nesting> level_;  // only inside groups
};

// Records what was tried at one position; `error()` names them all. The
// names are worded only when the error is made.
class Lookahead {
 public:
  explicit Lookahead(Cursor at);

  bool punct(std::string_view op);
  bool keyword(std::string_view kw);
  bool group(tok::Delimiter d);
  bool ident();     // a non-keyword identifier
  bool literal();
  void note(std::string_view name);  // any other alternative ("type", ...); a literal
  // Fails with the error naming them all.
  [[nodiscard]] Parsed fail(TreeBuilder& b) const;

 private:
  void tried(std::string_view text, bool quote);
  Cursor at_;
  std::array<Alternative, 8> tried_{"", "", "", "", "", "", "", ""};
  std::size_t count_ = 0;
};

}  // namespace kl::syn

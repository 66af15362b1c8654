#pragma once
// The alternatives a failed choice names, as views: a token (shown quoted)
// or the name of a kind of thing. expected_error words its message from
// them: no list of strings is built at any call site.
#include <initializer_list>
#include <span>
#include <string_view>

#include "syntax/cursor.hpp"
#include "syntax/tree.hpp"

namespace kl::syn {

struct Alternative {
  constexpr Alternative(const char* name) : text(name) {}  // NOLINT: "identifier"
  constexpr Alternative(std::string_view t, bool is_token) : text(t), quoted(is_token) {}
  std::string_view text;
  bool quoted = false;
};

// A token among the alternatives: `quoted_token("::")`.
constexpr Alternative quoted_token(std::string_view t) { return Alternative(t, true); }

// Fails with expected_error at `at` with these alternatives, in the order
// tried; `fail_expected_token(at, b, ";")` names one token. A list of
// several is a constant array, built nowhere (`comma_or_close_angle`).
[[nodiscard]] Parsed fail_expected(const Cursor& at, TreeBuilder& b, std::span<const Alternative> alternatives);
[[nodiscard]] Parsed fail_expected(const Cursor& at, TreeBuilder& b,
                                   std::initializer_list<Alternative> alternatives);

// The end of a generic list or another entry: "expected `,` or `>`".
inline constexpr Alternative comma_or_close_angle[] = {quoted_token(","), quoted_token(">")};
[[nodiscard]] Parsed fail_expected_token(const Cursor& at, TreeBuilder& b, std::string_view token);

}  // namespace kl::syn

#include "syntax/expected.hpp"

#include "syntax/lookahead.hpp"

namespace kl::syn {

Parsed fail_expected(const Cursor& at, TreeBuilder& b, std::span<const Alternative> alternatives) {
  return b.fail(expected_error(at, alternatives));
}

Parsed fail_expected(const Cursor& at, TreeBuilder& b, std::initializer_list<Alternative> alternatives) {
  return fail_expected(at, b, std::span<const Alternative>(alternatives.begin(), alternatives.size()));
}

Parsed fail_expected_token(const Cursor& at, TreeBuilder& b, std::string_view token) {
  const Alternative alternative = quoted_token(token);
  return b.fail(expected_error(at, {&alternative, 1}));
}

}  // namespace kl::syn

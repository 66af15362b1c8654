#pragma once
// A parse function's outcome as a Status, whether it returns one (the
// derive input's entry, the parses the tools call) or leaves its error in
// the builder. With `whole`, tokens left over fail with "unexpected token"
// as parse-back does.
#include <type_traits>

#include "syntax/peek.hpp"
#include "syntax/tree.hpp"

namespace kl::test {

template <class F>
syn::Status parse_status(F& parse, syn::Cursor& c, syn::TreeBuilder& b, bool whole = true) {
  auto outcome = parse(c, b);
  if constexpr (std::is_same_v<decltype(outcome), syn::Parsed>) {
    return b.status(outcome && (!whole || syn::expect_end(c, b)));
  } else {
    if (outcome && whole) outcome = b.status(syn::expect_end(c, b));
    return outcome;
  }
}

}  // namespace kl::test

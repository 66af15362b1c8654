#include "syntax/expected.hpp"

#include "syntax/lookahead.hpp"

namespace kl::syn {

tok::Error expected_alternatives(const Cursor& at, std::initializer_list<Alternative> alternatives) {
  return expected_error(at, {alternatives.begin(), alternatives.size()});
}

}  // namespace kl::syn

/*
 * Turns the alternatives of a failed choice into owned strings, quoting the tokens among them, and
 * builds the error through expected_error.
 */
#include "syntax/expected.hpp"

#include <string>
#include <vector>

#include "syntax/lookahead.hpp"

namespace kl::syn {

tok::Error expected_alternatives(const Cursor& at, std::initializer_list<Alternative> alternatives) {
  std::vector<std::string> names;
  names.reserve(alternatives.size());
  for (const Alternative& a : alternatives) names.push_back(a.quoted ? quoted(a.text) : std::string(a.text));
  return expected_error(at, names);
}

}  // namespace kl::syn

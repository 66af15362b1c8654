#pragma once
// Comparing printed tokens with the tokens they were parsed from.
#include <optional>
#include <string>

#include "tokens/token.hpp"

namespace kl::test {

// The first difference between `input` and `printed`, tree for tree: token
// texts, raw flags, delimiters and every span must agree. A punctuation
// character printed Joint must be Joint in the input; one printed Alone may
// have been Joint there (the last character of an operator such as the
// second `>` of `Vec<Vec<u8>>`). Nothing when they agree.
//
// `Spacing::Exact` compares two printings of one input instead: every
// character's spacing must agree too.
enum class Spacing { InputMayBeJoint, Exact };
std::optional<std::string> first_difference(const tok::TokenStream& input,
                                            const tok::TokenStream& printed,
                                            Spacing spacing = Spacing::InputMayBeJoint);

}  // namespace kl::test

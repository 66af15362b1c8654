#pragma once
// The node model's parser of the derive input and the flat tree's on the
// same tokens: each side's dump or error, and what it prints.
#include <optional>
#include <string>

#include "syntax/lexer.hpp"
#include "tokens/token.hpp"

namespace kl::test {

struct ItemOutcome {
  std::string text;                         // the dump, or "error: message @ start..end"
  std::optional<tok::TokenStream> printed;  // when it parsed
};

// Spans in errors as "line:column", or "call-site".
ItemOutcome model_item(const syn::Lexed& lexed);
ItemOutcome tree_item(const syn::Lexed& lexed);

// The first difference between the two printings, token for token with
// spacing and spans; nothing when both agree or either failed.
std::optional<std::string> printed_difference(const ItemOutcome& model, const ItemOutcome& tree);

}  // namespace kl::test

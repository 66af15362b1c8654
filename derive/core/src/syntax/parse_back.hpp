#pragma once
// Parsing a built stream back into one node. All trees must be consumed; a
// failure panics with the parse error's message text.
#include "syntax/all.hpp"
#include "tokens/token.hpp"

namespace kl::syn {

WherePredicate parse_back_where_predicate(const tok::TokenStream& stream);
TypeParam parse_back_type_param(const tok::TokenStream& stream);
TypePath parse_back_type_path(const tok::TokenStream& stream);
Type parse_back_type(const tok::TokenStream& stream);

}  // namespace kl::syn

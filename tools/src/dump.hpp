#pragma once
// `--tokens`: one tree per line, indented two spaces per enclosing group,
// each with its span.
#include <string>

#include "source.hpp"
#include "tokens/token.hpp"

namespace kl::expand {

// `L:C`, `call_site` or `call_site@L:C`.
std::string span_text(tok::Span span, const Source& source);

std::string dump_tokens(const tok::TokenStream& stream, const Source& source);

}  // namespace kl::expand

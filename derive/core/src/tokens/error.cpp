/*
 * Builds errors and turns each message into a `::core::compile_error!{"..."}` invocation, which
 * makes rustc report the text at the user's code.
 */
#include "tokens/error.hpp"

#include "tokens/escape.hpp"

namespace kl::tok {

std::string Error::debug() const { return "Error(" + debug_str(text()) + ")"; }

Error error_at(Span span, std::string text) {
  return Error(ErrorMessage{std::move(text), span, span});
}

TokenStream compile_error_tokens(const Error& error) {
  TokenStream out;
  for (const auto& m : error.messages()) {
    // The path and `!` carry the start span, the literal and braces the end span, so the
    // diagnostic can stretch across both.
    const Span s = m.start;
    out.push(Punct{':', Spacing::Joint, s});
    out.push(Punct{':', Spacing::Alone, s});
    out.push(Ident{"core", false, s});
    out.push(Punct{':', Spacing::Joint, s});
    out.push(Punct{':', Spacing::Alone, s});
    out.push(Ident{"compile_error", false, s});
    out.push(Punct{'!', Spacing::Alone, s});
    TokenStream inner;
    inner.push(Literal{string_literal(m.text), m.end, no_input_literal});
    out.push(make_group(Delimiter::Brace, std::move(inner), m.end));
  }
  return out;
}

}  // namespace kl::tok

#include "tokens/error.hpp"

#include "tokens/escape.hpp"

namespace kl::tok {

std::string Error::debug() const { return debug_str_in("Error(", text(), ")"); }

Error error_at(Span span, std::string text) {
  return Error(ErrorMessage{std::move(text), span, span});
}

namespace {

// `::core::compile_error!` ahead of each message's group: a punctuation
// character with its spacing, or an identifier.
struct InvocationTree {
  char punct;  // 0 for an identifier
  Spacing spacing;
  std::string_view ident;
};
constexpr InvocationTree invocation[] = {
    {':', Spacing::Joint, {}},  {':', Spacing::Alone, {}}, {0, Spacing::Alone, "core"},
    {':', Spacing::Joint, {}},  {':', Spacing::Alone, {}}, {0, Spacing::Alone, "compile_error"},
    {'!', Spacing::Alone, {}},
};

}  // namespace

TokenStream compile_error_tokens(const Error& error) {
  TokenStream out;
  for (const auto& m : error.messages()) {
    const Span s = m.start;
    for (const InvocationTree& t : invocation) {
      if (t.punct != 0)
        out.push(Punct{t.punct, t.spacing, s});
      else
        out.push(Ident{IdentText(t.ident), false, s});
    }
    TokenStream inner;
    inner.push(Literal{string_literal(m.text), m.end, no_input_literal});
    out.push(make_group(Delimiter::Brace, std::move(inner), m.end));
  }
  return out;
}

}  // namespace kl::tok

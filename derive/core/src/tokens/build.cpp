#include "tokens/build.hpp"


#include "tokens/escape.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {

namespace {

Punct make_punct(char c, Spacing spacing) {
  if (is_punct_char(c)) return Punct{c, spacing, Span::call_site()};
  return punct_new(c, spacing, Span::call_site());  // panics
}

}  // namespace

void emit_punct_pair_checked(TokenStream& out, std::string_view op) {
  if (op.size() != 2) panic(debug_str_in("not a two-character operator: ", op, {}));
  out.push(make_punct(op[0], Spacing::Joint));
  out.push(make_punct(op[1], Spacing::Alone));
}

void emit_tokens(TokenStream& out, const TokenStream& stream) { out.append(stream); }

}  // namespace kl::tok

#include "lib/spelled.hpp"

namespace kl {

void emit_spelled(tok::TokenStream& out, Spelled tokens) {
  const std::string_view text = tokens.text();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(at, end - at);
    at = end + 1;
    // Punctuation, or a lifetime's apostrophe, Joint to what follows in the
    // piece; then the identifier, if any.
    std::size_t i = 0;
    for (; i < piece.size() && tok::is_punct_char(piece[i]); ++i) {
      const tok::Spacing spacing = i + 1 < piece.size() ? tok::Spacing::Joint : tok::Spacing::Alone;
      out.push(tok::Punct{piece[i], spacing, tok::Span::call_site()});
    }
    if (i < piece.size()) out.push(tok::Ident{tok::IdentText(piece.substr(i)), false, tok::Span::call_site()});
  }
}

void emit_names(tok::TokenStream& out, const std::vector<tok::Ident>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.push(tok::Punct{',', tok::Spacing::Alone, tok::Span::call_site()});
    out.push(names[i]);
  }
}

}  // namespace kl

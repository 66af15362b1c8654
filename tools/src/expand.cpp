#include "expand.hpp"

#include <array>
#include <exception>
#include <optional>
#include <string_view>

#include "lib/kl_derive.hpp"
#include "tokens/escape.hpp"
#include "tokens/panic.hpp"

namespace kl::expand {

using tok::Punct;
using tok::Spacing;
using tok::TokenStream;
using tok::TokenTree;

Expansion run_derive(const TokenStream& item) {
  Expansion out;
  try {
    // When kl_derive throws, this assignment never happens, so `tokens` stays empty, and the early
    // returns below skip the error search.
    out.tokens = kl_derive(item);
  } catch (const Panic& p) {
    out.panicked = true;
    out.panic_message = p.message();
    return out;
  } catch (const std::exception& e) {
    // Not a derive panic but a fault of the engine; reported the same way.
    out.panicked = true;
    out.panic_message = e.what();
    return out;
  }
  out.errors = find_compile_errors(out.tokens);
  return out;
}

namespace {

// Spacing is part of the match: a `::` is a Joint colon followed by an Alone one, and two separate
// colons do not count.
bool is_punct(const TokenTree& t, char ch, Spacing spacing) {
  const auto* p = get_if<Punct>(&t);
  return p != nullptr && p->ch == ch && p->spacing == spacing;
}

bool is_ident(const TokenTree& t, std::string_view text) {
  const auto* i = get_if<tok::Ident>(&t);
  return i != nullptr && i->is(text);
}

// `::core::compile_error!{"..."}` starting at tree `i`.
std::optional<CompileError> compile_error_at(const TokenStream& s, std::size_t i) {
  // The invocation is exactly eight trees: two colons, `core`, two colons, `compile_error`, `!`
  // and the brace group. This check makes the indexes up to i + 7 valid.
  if (i + 8 > s.size()) return std::nullopt;
  if (!is_punct(s[i], ':', Spacing::Joint) || !is_punct(s[i + 1], ':', Spacing::Alone) ||
      !is_ident(s[i + 2], "core") || !is_punct(s[i + 3], ':', Spacing::Joint) ||
      !is_punct(s[i + 4], ':', Spacing::Alone) || !is_ident(s[i + 5], "compile_error") ||
      !is_punct(s[i + 6], '!', Spacing::Alone)) {
    return std::nullopt;
  }
  const auto* g = get_if<tok::Group>(&s[i + 7]);
  if (g == nullptr || g->delimiter != tok::Delimiter::Brace || g->inner().size() != 1) {
    return std::nullopt;
  }
  const auto* lit = get_if<tok::Literal>(&g->inner()[0]);
  if (lit == nullptr) return std::nullopt;
  return CompileError{unescape_string_literal(lit->text), tok::span_of_tree(s[i]), g->span};
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 marks a character that is no hex digit; the `\x` case tests for it before combining two
  // digits.
  return -1;
}

}  // namespace

std::vector<CompileError> find_compile_errors(const TokenStream& output) {
  std::vector<CompileError> out;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (auto e = compile_error_at(output, i)) {
      out.push_back(std::move(*e));
      // With the loop's own increment this steps over all eight trees of the match.
      i += 7;
    }
  }
  return out;
}

std::string unescape_string_literal(std::string_view text) {
  // Raw string: `r"..."`, `r#"..."#`.
  if (text.size() >= 3 && text[0] == 'r' && (text[1] == '"' || text[1] == '#')) {
    const std::size_t hashes = text.find('"') - 1;
    const std::size_t body = hashes + 2;
    const std::size_t close = text.rfind('"');
    if (close != std::string_view::npos && close >= body) {
      return std::string(text.substr(body, close - body));
    }
    return std::string(text);
  }
  if (text.size() < 2 || text.front() != '"') return std::string(text);
  const std::string_view body = text.substr(1, text.rfind('"') - 1);
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 >= body.size()) {
      out += body[i];
      continue;
    }
    const char e = body[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
        out += '\0';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case '\'':
        out += '\'';
        break;
      case 'x':
        if (i + 2 < body.size() && hex_value(body[i + 1]) >= 0 && hex_value(body[i + 2]) >= 0) {
          out += static_cast<char>(hex_value(body[i + 1]) * 16 + hex_value(body[i + 2]));
          i += 2;
        }
        break;
      case 'u': {
        // `\u{1F600}`
        const std::size_t close = body.find('}', i);
        if (i + 1 < body.size() && body[i + 1] == '{' && close != std::string_view::npos) {
          char32_t c = 0;
          for (std::size_t k = i + 2; k < close; ++k) {
            if (body[k] != '_') c = c * 16 + static_cast<char32_t>(hex_value(body[k]));
          }
          tok::append_utf8(out, c);
          i = close;
        }
        break;
      }
      case '\n': {
        // A line continuation skips the line end and the next line's indent.
        while (i + 1 < body.size() && (body[i + 1] == ' ' || body[i + 1] == '\t' ||
                                       body[i + 1] == '\n' || body[i + 1] == '\r')) {
          ++i;
        }
        break;
      }
      default:
        out += '\\';
        out += e;
        break;
    }
  }
  return out;
}

}  // namespace kl::expand

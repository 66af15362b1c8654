#include "tokens/escape.hpp"

#include <cstdio>

namespace kl::tok {

// ASCII-only first version; non-ASCII characters pass unchanged.
std::string escape_debug_str_body(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string debug_str(std::string_view text) { return "\"" + escape_debug_str_body(text) + "\""; }

std::string debug_char(char32_t c) {
  if (c == '\'') return "'\\''";
  if (c < 0x80) {
    const std::string body = escape_debug_str_body(std::string(1, static_cast<char>(c)));
    return "'" + (body == "\\\"" ? std::string("\"") : body) + "'";
  }
  return "'?'";
}

bool is_xid_start(char32_t) { return false; }
bool is_xid_continue(char32_t) { return false; }

}  // namespace kl::tok

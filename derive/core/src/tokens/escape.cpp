#include "tokens/escape.hpp"

#include <algorithm>
#include <cstring>
#include <span>

namespace kl::tok {

namespace {

// Both ends are inclusive.
struct CodePointRange {
  char32_t lo;
  char32_t hi;
};

#include "tokens/unicode/unicode_tables.inc"

// Finds the first range starting after `c`, so only the range before it can hold `c`. This needs a
// table sorted by `lo` without overlaps. With ranges 41-5A and 61-7A, 5F stops at the second, and
// 5F > 5A gives false.
bool in_table(std::span<const CodePointRange> table, char32_t c) {
  const auto after = std::upper_bound(table.begin(), table.end(), c,
                                      [](char32_t v, const CodePointRange& r) { return v < r.lo; });
  return after != table.begin() && c <= after[-1].hi;
}

constexpr char32_t replacement = 0xFFFD;

constexpr char hex_digits[] = "0123456789abcdef";

// A character as it is written in a literal or debug form, at most
// `'\u{10ffff}'`: built in place, then appended at once.
class Written {
 public:
  void put(char c) { bytes_[size_++] = c; }
  void put(std::string_view s) {
    for (const char c : s) put(c);
  }
  std::string_view view() const { return {bytes_, size_}; }

 private:
  char bytes_[12];
  std::size_t size_ = 0;
};

void put_unicode_escape(Written& w, char32_t c) {
  w.put("\\u{");
  int shift = 20;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) w.put(hex_digits[(c >> shift) & 0xF]);
  w.put('}');
}

// The UTF-8 bytes of `c`, at most U+10FFFF.
void put_utf8(Written& w, char32_t c) {
  if (c < 0x80) {
    w.put(static_cast<char>(c));
  } else if (c < 0x800) {
    w.put(static_cast<char>(0xC0 | (c >> 6)));
    w.put(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    w.put(static_cast<char>(0xE0 | (c >> 12)));
    w.put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    w.put(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    w.put(static_cast<char>(0xF0 | (c >> 18)));
    w.put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    w.put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    w.put(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The two escaping forms: a string literal's body, and Rust's `{:?}`.
enum class Form { Literal, Debug };

// Which quote character the enclosing delimiters require escaped.
enum class Quote { Double, Single };

bool is_escaped_non_ascii(char32_t c, Form form) {
  if (c > 0x10FFFF || in_table(debug_escaped, c)) return true;
  return form == Form::Literal && in_table(default_ignorable, c);
}

// A character's short escape, the same in both forms, or a quote as the
// delimiters require it; empty for any other character.
std::string_view short_form(char32_t c, Quote quote) {
  switch (c) {
    case U'\\': return "\\\\";
    case U'\t': return "\\t";
    case U'\r': return "\\r";
    case U'\n': return "\\n";
    case U'\0': return "\\0";
    case U'"': return quote == Quote::Double ? "\\\"" : "\"";
    case U'\'': return quote == Quote::Single ? "\\'" : "'";
    default: return {};
  }
}

Written escaped(char32_t c, Form form, Quote quote) {
  Written w;
  if (const std::string_view s = short_form(c, quote); !s.empty()) {
    w.put(s);
  } else if (c < 0x20 || c == 0x7F) {
    if (form == Form::Literal) {
      w.put("\\x");
      w.put(hex_digits[c >> 4]);
      w.put(hex_digits[c & 0xF]);
    } else {
      put_unicode_escape(w, c);
    }
  } else if (c >= 0x80 && is_escaped_non_ascii(c, form)) {
    put_unicode_escape(w, c);
  } else {
    put_utf8(w, c);
  }
  return w;
}

// `before`, `text` escaped between `quote`s (none when `quote` is 0), then
// `after`.
std::string escape_str(std::string_view text, Form form, char quote, std::string_view before = {},
                       std::string_view after = {}) {
  const std::string_view quotes(&quote, quote != 0 ? 1 : 0);
  std::string out;
  out.reserve(before.size() + text.size() + 2 + after.size());
  out.append(before);
  out.append(quotes);
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint cp = code_point_at(text, i);
    out.append(escaped(cp.c, form, Quote::Double).view());
    i += cp.len;
  }
  out.append(quotes);
  out.append(after);
  return out;
}

}  // namespace

CodePoint code_point_at(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  constexpr CodePoint invalid_lead{replacement, 1, false};
  std::uint32_t extra = 0;
  char32_t c = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0Fu;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07u;
    if (lead == 0xF0) lo = 0x90;  // no overlong forms
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return invalid_lead;
  }
  for (std::uint32_t k = 1; k <= extra; ++k) {
    if (i + k >= text.size()) return {replacement, k, false};
    const unsigned char b = byte(i + k);
    if (b < lo || b > hi) return {replacement, k, false};
    lo = 0x80;
    hi = 0xBF;
    c = (c << 6) | (b & 0x3Fu);
  }
  return {c, extra + 1, true};
}

void append_utf8(std::string& out, char32_t c) {
  Written w;
  put_utf8(w, c);
  out += w.view();
}

std::string escape_debug_str_body(std::string_view text) { return escape_str(text, Form::Literal, 0); }

std::string string_literal(std::string_view text) { return escape_str(text, Form::Literal, '"'); }

std::string debug_str(std::string_view text) { return escape_str(text, Form::Debug, '"'); }

std::string debug_str_in(std::string_view before, std::string_view text, std::string_view after) {
  return escape_str(text, Form::Debug, '"', before, after);
}

std::string debug_char(char32_t c) {
  Written w;
  w.put('\'');
  w.put(escaped(c, Form::Debug, Quote::Single).view());
  w.put('\'');
  return std::string(w.view());
}

bool is_valid_utf8(std::string_view text) {
  // The usual text is all ASCII: eight bytes at a time, then by code point.
  std::size_t i = 0;
  for (std::uint64_t w; text.size() - i >= sizeof w; i += sizeof w) {
    std::memcpy(&w, text.data() + i, sizeof w);
    if ((w & 0x8080808080808080u) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  while (i < text.size()) {
    const CodePoint cp = code_point_at(text, i);
    if (!cp.valid) return false;
    i += cp.len;
  }
  return true;
}

bool is_xid_start(char32_t c) { return in_table(xid_start, c); }
bool is_xid_continue(char32_t c) { return in_table(xid_continue, c); }

}  // namespace kl::tok

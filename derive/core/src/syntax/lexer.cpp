#include "syntax/lexer.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "tokens/escape.hpp"

namespace kl::syn {
namespace {

using tok::Delimiter;
using tok::Spacing;
using tok::Span;

// Characters that lex as punctuation.
constexpr bool is_punct_char(int c) {
  // Brackets, quotes and the apostrophe are absent because `lex_token` handles them before it asks
  // here. The -1 that `peek` gives at the end falls to the default.
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '*': case '+': case ',':
    case '-': case '.': case '/': case ':': case ';': case '<': case '=': case '>':
    case '?': case '@': case '^': case '|': case '~':
      return true;
    default:
      return false;
  }
}

constexpr bool is_ascii_ident_start(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool is_ascii_ident_continue(int c) {
  return is_ascii_ident_start(c) || (c >= '0' && c <= '9');
}
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(int c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whitespace as Rust counts it (Pattern_White_Space).
constexpr bool is_whitespace(char32_t c) {
  switch (c) {
    case '\t': case '\n': case 0x0b: case 0x0c: case '\r': case ' ':
    case 0x85: case 0x200e: case 0x200f: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

// Line ends read as line feeds, as in a source file read with CRLF line ends
// normalized.
std::string without_crlf(std::string_view text) {
  // Copies up to and including nothing of each CR, then resumes at the LF. For "a\r\nb" the pair
  // is at 1, so "a" is appended, `from` becomes 2, and "\nb" follows.
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = text.find("\r\n"); i != std::string_view::npos; i = text.find("\r\n", from)) {
    out.append(text.substr(from, i - from));
    from = i + 1;
  }
  // A match sets `from` to at least 1, so zero means no pair was found.
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

struct Decoded {
  char32_t c = 0;
  std::uint32_t len = 0;  // 0: not valid UTF-8
};

Decoded decode_utf8(std::string_view s, std::size_t i) {
  const tok::CodePoint cp = tok::code_point_at(s, i);
  return cp.valid ? Decoded{cp.c, cp.len} : Decoded{};
}

// The kinds of quoted literal, for the escapes and characters each allows.
enum class Quoted : std::uint8_t { Char, Byte, Str, ByteStr, CStr };

// Offsets count bytes while columns count characters, so the two drift apart after a non-ASCII
// character. Lines start at 1 and columns at 0.
struct Pos {
  std::uint32_t offset = 0;
  std::uint32_t line = 1;
  std::uint32_t column = 0;
};

// One frame per open group; frame 0 is the whole input.
struct Frame {
  Delimiter delimiter = Delimiter::None;
  char open_char = 0;
  tok::TokenStream stream;
  std::uint32_t span_index = 0;  // the whole group; open and close follow it
  Pos open;
};

class Lexer {
 public:
  // The lexer keeps a view, so the source must outlive it. The reserve sizes are just capacity
  // guesses and do not limit the input.
  explicit Lexer(std::string_view src) : src_(src) {
    locations_.reserve(src.size() / 6 + 4);
    stack_.reserve(64);
    stack_.push_back(Frame{});
    stack_.back().stream.reserve(src.size() / 16 + 4);
  }

  std::variant<Lexed, LexError> run() {
    // A byte order mark is not part of the text.
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_.offset = 3;
    skip_shebang();
    while (!error_) {
      skip_trivia();
      // Trivia may reach the end of the input or fail, and `lex_token` needs a byte to look at.
      if (error_ || at_end()) break;
      lex_token();
    }
    // The stored error comes first because a mismatched delimiter also leaves frames open, and it
    // is the more exact message.
    if (error_) return std::move(*error_);
    if (stack_.size() > 1) {
      // The top frame is the innermost open group, so for `([` the error points at `[`.
      const Frame& f = stack_.back();
      return LexError{"this file contains an unclosed delimiter", location(f.open, advanced(f.open, 1))};
    }
    return Lexed{std::move(stack_.back().stream), std::move(locations_)};
  }

 private:
  // --- reading -----------------------------------------------------------

  bool at_end() const { return pos_.offset >= src_.size(); }
  // The byte `k` ahead, or -1 past the end.
  int peek(std::size_t k = 0) const {
    const std::size_t i = pos_.offset + k;
    // Going through `unsigned char` keeps bytes from 0x80 up positive, so -1 can mean the end and
    // nothing else.
    return i < src_.size() ? static_cast<unsigned char>(src_[i]) : -1;
  }
  // The character at byte offset `i`; len 0 at the end or on bad UTF-8.
  Decoded char_at(std::size_t i) const {
    if (i >= src_.size()) return {};
    return decode_utf8(src_, i);
  }

  static Pos advanced(Pos p, std::uint32_t ascii_bytes) {
    p.offset += ascii_bytes;
    p.column += ascii_bytes;
    return p;
  }
  // Consumes ASCII bytes known not to be line feeds.
  void skip_ascii(std::uint32_t n) { pos_ = advanced(pos_, n); }

  // Consumes one character, whatever it is. False on bad UTF-8.
  bool bump() {
    // Must not be called at the end of the input, as the byte is read without a check.
    const auto b = static_cast<unsigned char>(src_[pos_.offset]);
    if (b < 0x80) {
      ++pos_.offset;
      if (b == '\n') {
        ++pos_.line;
        pos_.column = 0;
      } else {
        ++pos_.column;
      }
      return true;
    }
    const Decoded d = decode_utf8(src_, pos_.offset);
    if (d.len == 0) {
      fail("invalid UTF-8 in source text", pos_, advanced(pos_, 1));
      return false;
    }
    pos_.offset += d.len;
    ++pos_.column;
    return true;
  }

  bool ident_start_at(std::size_t i) const {
    // Callers look one or two bytes ahead of the cursor, so an index past the end is answered with
    // false.
    if (i >= src_.size()) return false;
    const auto b = static_cast<unsigned char>(src_[i]);
    if (b < 0x80) return is_ascii_ident_start(b);
    const Decoded d = decode_utf8(src_, i);
    return d.len != 0 && tok::is_xid_start(d.c);
  }

  // Consumes identifier-continue characters.
  void eat_ident_continue() {
    // The end has to be tested first, since the -1 from `peek` would otherwise pass as an ASCII
    // byte below.
    while (!at_end()) {
      const int b = peek();
      if (b < 0x80) {
        if (!is_ascii_ident_continue(b)) return;
        skip_ascii(1);
        continue;
      }
      const Decoded d = char_at(pos_.offset);
      if (d.len == 0 || !tok::is_xid_continue(d.c)) return;
      pos_.offset += d.len;
      ++pos_.column;
    }
  }

  // --- output --------------------------------------------------------------

  SourceLocation location(Pos start, Pos end) const {
    return SourceLocation{start.line, start.column, end.line, end.column, start.offset};
  }
  std::uint32_t add_location(Pos start, Pos end) {
    locations_.push_back(location(start, end));
    // The index of the new entry is what `Span::input` receives, so entries must not be removed or
    // reordered afterwards.
    return static_cast<std::uint32_t>(locations_.size() - 1);
  }
  // The top frame is the innermost open group, or the whole input when no group is open.
  void emit(tok::TokenTree tree) { stack_.back().stream.push(std::move(tree)); }
  std::string_view text(Pos start) const {
    return src_.substr(start.offset, pos_.offset - start.offset);
  }
  void emit_literal(std::string text, Span span) {
    emit(tok::Literal{std::move(text), span, literal_count_++});
  }

  void fail(std::string message, Pos start, Pos end) {
    // The first error wins. Callers rely on this when they report a general failure after a helper
    // may already have recorded a precise one.
    if (!error_) error_ = LexError{std::move(message), location(start, end)};
  }
  void fail_here(std::string message, Pos start) { fail(std::move(message), start, pos_); }

  // --- trivia --------------------------------------------------------------

  // `#!` on the first line, unless it opens an inner attribute `#![`.
  void skip_shebang() {
    // Looks ahead with `i` alone and leaves the cursor in place, so an attribute is still lexed in
    // full. `#! [x]` stops at `[` and returns, while `#!/bin/sh` stops at `/` and the line is
    // skipped.
    if (src_.substr(pos_.offset, 2) != "#!") return;
    std::size_t i = pos_.offset + 2;
    while (i < src_.size()) {
      const char c = src_[i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++i;
      } else if (src_.substr(i, 2) == "//") {
        while (i < src_.size() && src_[i] != '\n') ++i;
      } else if (src_.substr(i, 2) == "/*") {
        // Comments before `[` keep this an attribute; be conservative.
        return;
      } else {
        break;
      }
    }
    if (i < src_.size() && src_[i] == '[') return;
    // The line feed is left for `skip_trivia`, which counts the line.
    while (!at_end() && peek() != '\n') {
      if (!bump()) return;
    }
  }

  // Skips whitespace and comments; doc comments become attribute tokens.
  void skip_trivia() {
    while (!at_end() && !error_) {
      const int b = peek();
      if (b == '/' && peek(1) == '/') {
        line_comment();
      } else if (b == '/' && peek(1) == '*') {
        block_comment();
      } else if (b < 0x80) {
        if (!is_whitespace(static_cast<char32_t>(b))) return;
        // `bump` rather than `skip_ascii`, because the byte may be a line feed and the line
        // counter has to move.
        bump();
      } else {
        const Decoded d = char_at(pos_.offset);
        // Invalid UTF-8 is not reported here; it falls through to `lex_token`, which ends in
        // `unknown_char`.
        if (d.len == 0 || !is_whitespace(d.c)) return;
        pos_.offset += d.len;
        ++pos_.column;
      }
    }
  }

  void line_comment() {
    const Pos start = pos_;
    skip_ascii(2);
    bool doc = false;
    bool inner = false;
    // `/// x` is an outer doc comment, `//! x` an inner one, and `//// x` is plain because a
    // fourth slash follows.
    if (peek() == '/' && peek(1) != '/') {
      doc = true;
    } else if (peek() == '!') {
      doc = inner = true;
    }
    if (doc) skip_ascii(1);
    const Pos body = pos_;
    // Stops before a CRLF pair so that its CR stays out of the doc text. A lone CR is taken into
    // the text and refused by `emit_doc`.
    while (!at_end() && peek() != '\n' && !(peek() == '\r' && peek(1) == '\n')) {
      if (!bump()) return;
    }
    if (doc) emit_doc(inner, text(body), start);
  }

  void block_comment() {
    const Pos start = pos_;
    skip_ascii(2);
    // `/**/` and `/***...` are plain comments.
    bool doc = false;
    bool inner = false;
    if (peek() == '*' && peek(1) != '*' && peek(1) != '/') {
      doc = true;
    } else if (peek() == '!') {
      doc = inner = true;
    }
    if (doc) skip_ascii(1);
    const Pos body = pos_;
    std::size_t depth = 1;
    Pos body_end = pos_;
    while (depth > 0) {
      if (at_end()) {
        fail(doc ? "unterminated block doc-comment" : "unterminated block comment", start,
             advanced(start, 2));
        return;
      }
      const int b = peek();
      if (b == '/' && peek(1) == '*') {
        ++depth;
        skip_ascii(2);
      } else if (b == '*' && peek(1) == '/') {
        --depth;
        body_end = pos_;
        skip_ascii(2);
      } else if (!bump()) {
        return;
      }
    }
    if (!doc) return;
    emit_doc(inner, src_.substr(body.offset, body_end.offset - body.offset), start);
  }

  // `#` [`!`] `[doc = "..."]`, every token spanning the whole comment.
  void emit_doc(bool inner, std::string_view content, Pos start) {
    // Checked before any token is emitted. A CR is accepted just before a LF, and `without_crlf`
    // folds that pair later; a CR that ends the text counts as bare.
    for (std::size_t i = content.find('\r'); i != std::string_view::npos;
         i = content.find('\r', i + 1)) {
      if (i + 1 == content.size() || content[i + 1] != '\n') {
        return fail("bare CR not allowed in doc-comment", start, pos_);
      }
    }
    const Span span = Span::input(add_location(start, pos_));
    emit(tok::Punct{'#', Spacing::Alone, span});
    if (inner) emit(tok::Punct{'!', Spacing::Alone, span});
    tok::TokenStream attr;
    attr.reserve(3);
    attr.push(tok::Ident{"doc", false, span});
    attr.push(tok::Punct{'=', Spacing::Alone, span});
    // `/// hi` gives ` hi` with its leading space. The literal draws its number from the same
    // counter as literals written in the source.
    attr.push(tok::Literal{tok::debug_str(without_crlf(content)), span, literal_count_++});
    emit(tok::Group{Delimiter::Bracket, std::move(attr),
                    span, span, span});
  }

  // --- tokens --------------------------------------------------------------

  void lex_token() {
    // The order matters: delimiters and quotes first, then digits, then punctuation, then
    // identifiers. A non-ASCII byte matches none of the earlier tests and reaches the identifier
    // check, and what that refuses is an error.
    const int b = peek();
    switch (b) {
      case '(': return open_group(Delimiter::Parenthesis, '(');
      case '[': return open_group(Delimiter::Bracket, '[');
      case '{': return open_group(Delimiter::Brace, '{');
      case ')': return close_group(Delimiter::Parenthesis, ')');
      case ']': return close_group(Delimiter::Bracket, ']');
      case '}': return close_group(Delimiter::Brace, '}');
      case '"': return string_literal(pos_, Quoted::Str);
      case '\'': return quote();
      default: break;
    }
    if (is_digit(b)) return number();
    if (is_punct_char(b)) return punct();
    if (ident_start_at(pos_.offset)) return ident_or_prefixed();
    unknown_char();
  }

  void unknown_char() {
    const Pos start = pos_;
    const Decoded d = char_at(pos_.offset);
    if (d.len == 0) return fail("invalid UTF-8 in source text", start, advanced(start, 1));
    std::string shown;
    if (d.c < 0x80 && d.c >= 0x20 && d.c != 0x7f) {
      shown = std::string(1, static_cast<char>(d.c));
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(d.c));
      shown = buf;
    }
    // Moves past the character first, so the span up to the cursor covers it.
    bump();
    fail_here("unknown start of token: " + shown, start);
  }

  void punct() {
    const Pos start = pos_;
    const char c = static_cast<char>(peek());
    skip_ascii(1);
    // Joint when another punctuation character follows at once; a comment
    // in between separates them.
    const int next = peek();
    // In `+= x` the `+` is joint and the `=` alone. An apostrophe is not punctuation here, so the
    // `&` in `&'a` is alone.
    const bool joint =
        is_punct_char(next) && !(next == '/' && (peek(1) == '/' || peek(1) == '*'));
    emit(tok::Punct{c, joint ? Spacing::Joint : Spacing::Alone,
                    Span::input(add_location(start, pos_))});
  }

  void open_group(Delimiter d, char c) {
    const Pos start = pos_;
    skip_ascii(1);
    // Three consecutive slots are reserved before the contents add theirs: the group, its opening
    // and its closing delimiter. For `(a)` at the start of the input these are 0, 1 and 2, and `a`
    // gets 3.
    const auto index = static_cast<std::uint32_t>(locations_.size());
    locations_.push_back(location(start, pos_));  // the whole group, end set on close
    locations_.push_back(location(start, pos_));
    locations_.push_back({});
    stack_.push_back(Frame{d, c, {}, index, start});
  }

  void close_group(Delimiter d, char c) {
    const Pos start = pos_;
    skip_ascii(1);
    // Frame 0 is the whole input and must stay on the stack, since `run` returns its stream.
    if (stack_.size() == 1) {
      return fail_here(std::string("unexpected closing delimiter: `") + c + "`", start);
    }
    if (stack_.back().delimiter != d) {
      return fail_here(std::string("mismatched closing delimiter: `") + c + "`", start);
    }
    // The frame leaves the stack before the group is emitted; otherwise `emit` would push into the
    // group being closed instead of its parent.
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    // Fills in what was unknown at the opening: the group now ends at the cursor, and the third
    // slot gets the closing delimiter.
    locations_[frame.span_index] = location(frame.open, pos_);
    locations_[frame.span_index + 2] = location(start, pos_);
    emit(tok::Group{d, std::move(frame.stream),
                    Span::input(frame.span_index), Span::input(frame.span_index + 1),
                    Span::input(frame.span_index + 2)});
  }

  // An identifier, or a literal whose prefix is an identifier (`b"`, `r#"`,
  // `br"`, `c"`, `cr"`, `b'`), or a raw identifier `r#name`.
  void ident_or_prefixed() {
    const Pos start = pos_;
    // Also consumes the first character, because a character that can start an identifier can
    // continue one.
    eat_ident_continue();
    const std::string_view word = text(start);
    const int next = peek();
    if (next == '#' || next == '"') {
      if (word == "r" || word == "br" || word == "cr") {
        // `r#name` and `r#"..."#` share a start, and the character after `#` decides. `br#` and
        // `cr#` have no identifier form and go straight to the raw string.
        if (word == "r" && next == '#' && ident_start_at(pos_.offset + 1)) {
          return raw_ident(start);
        }
        return raw_string_literal(start, word == "r"    ? Quoted::Str
                                         : word == "br" ? Quoted::ByteStr
                                                        : Quoted::CStr);
      }
      if (word == "b" && next == '"') return string_literal(start, Quoted::ByteStr);
      if (word == "c" && next == '"') return string_literal(start, Quoted::CStr);
    }
    if (word == "b" && next == '\'') return byte_literal(start);
    // Applies when nothing separates the two: `foo"x"` is an error, while `foo "x"` is an
    // identifier and a string.
    if (next == '#' || next == '"' || next == '\'') {
      // Reserved prefixes: an identifier glued to `#`, `"` or `'`.
      const Pos end = pos_;
      return fail("prefix `" + std::string(word) + "` is unknown", start, end);
    }
    emit(tok::Ident{std::string(word), false, Span::input(add_location(start, pos_))});
  }

  void raw_ident(Pos start) {
    skip_ascii(1);  // `#`
    const Pos name = pos_;
    eat_ident_continue();
    const std::string_view word = text(name);
    // `_` passes the identifier-start test, so `r#_` gets this far and has to be refused by name.
    if (word == "_" || word == "crate" || word == "self" || word == "super" || word == "Self") {
      return fail_here("`" + std::string(word) + "` cannot be a raw identifier", start);
    }
    // The stored text leaves out `r#`, and the flag records it; the span covers both.
    emit(tok::Ident{std::string(word), true, Span::input(add_location(start, pos_))});
  }

  // An identifier directly after a literal.
  void eat_suffix() {
    // The suffix is not checked here and stays in the literal's text, so `1u8` is one token.
    if (ident_start_at(pos_.offset)) eat_ident_continue();
  }

  // `"..."`, also after a `b` or `c` prefix; `start` is the prefix.
  void string_literal(Pos start, Quoted q) {
    skip_ascii(1);  // `"`
    for (;;) {
      // Tested on each round because `bump` reads the byte at the cursor unchecked.
      if (at_end()) return fail("unterminated double quote string", start, advanced(start, 1));
      const int b = peek();
      if (b == '"') {
        skip_ascii(1);
        break;
      }
      if (b == '\\') {
        if (!escape(q)) {
          // `escape` returns false without recording an error in one case, the end of the input,
          // and then the message is supplied here.
          if (!error_) fail("unterminated double quote string", start, advanced(start, 1));
          return;
        }
        continue;
      }
      if (!body_char(q)) return;
    }
    finish_literal(start);
  }

  void finish_literal(Pos start) {
    // The suffix must be consumed before the text and location are taken, as both run to the
    // cursor. The location describes the source as written, so it can cover more bytes than the
    // text once CRLF pairs are folded.
    eat_suffix();
    emit_literal(without_crlf(text(start)), Span::input(add_location(start, pos_)));
  }

  // `r#"..."#` with any number of `#`, after an `r`, `br` or `cr` prefix.
  void raw_string_literal(Pos start, Quoted q) {
    std::size_t hashes = 0;
    while (peek() == '#') {
      ++hashes;
      skip_ascii(1);
    }
    // Reached for input such as `r#1`, where neither an identifier nor a quote follows the hashes.
    if (peek() != '"') {
      return fail("found invalid character; only `#` is allowed in raw string delimitation",
                  start, advanced(pos_, 1));
    }
    skip_ascii(1);
    for (;;) {
      if (at_end()) return fail("unterminated raw string", start, advanced(start, 1));
      if (peek() == '"') {
        skip_ascii(1);
        std::size_t n = 0;
        // A quote closes the string when as many hashes follow as opened it. In `r#"a"b"#` the
        // quote after `a` has none, so it is content; the next has one and ends the literal.
        // Counting stops at `hashes`, which leaves a surplus `#` for the next token.
        while (n < hashes && peek() == '#') {
          ++n;
          skip_ascii(1);
        }
        if (n == hashes) break;
        continue;
      }
      if (!body_char(q)) return;
    }
    finish_literal(start);
  }

  // One unescaped character of a quoted literal's body.
  bool body_char(Quoted q) {
    const Pos at = pos_;
    const int b = peek();
    // A CR before a LF passes, and `finish_literal` folds the pair.
    if (b == '\r' && peek(1) != '\n') {
      fail("bare CR not allowed in string, use `\\r` instead", at, advanced(at, 1));
      return false;
    }
    if (b == 0 && q == Quoted::CStr) {
      fail("null characters in C string literals are not supported", at, advanced(at, 1));
      return false;
    }
    if (b >= 0x80 && (q == Quoted::Byte || q == Quoted::ByteStr)) {
      // Steps over the whole character so the span covers all its bytes. If the bytes are not
      // valid UTF-8, the error from `bump` is recorded first and is the one kept.
      bump();
      fail_here(q == Quoted::Byte ? "non-ASCII character in byte literal"
                                  : "non-ASCII character in byte string literal",
                at);
      return false;
    }
    return bump();
  }

  // Fails with `message` naming the character at the cursor.
  void fail_naming_char(std::string message, Pos at) {
    // `at` is where the escape began, so the span runs from the backslash through the offending
    // character. At the end of the input or on invalid UTF-8 the message names no character.
    const Decoded d = char_at(pos_.offset);
    if (d.len != 0) {
      message += ": `" + std::string(src_.substr(pos_.offset, d.len)) + "`";
      bump();
    }
    fail_here(std::move(message), at);
  }

  static std::uint32_t hex_value(int h) {
    // Expects a hex digit. `| 0x20` folds upper case to lower: `F` becomes `f`, giving 5 + 10 =
    // 15.
    return static_cast<std::uint32_t>(is_digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
  }

  // An escape, from its backslash. False at the end of the input (the
  // caller reports the unterminated literal) or on a bad escape.
  bool escape(Quoted q) {
    const Pos at = pos_;
    skip_ascii(1);
    if (at_end()) return false;
    // The quote that would end the literal. It lets `"\x4"` be reported as too short instead of as
    // having an invalid digit `"`.
    const char close = (q == Quoted::Char || q == Quoted::Byte) ? '\'' : '"';
    const bool is_string = q == Quoted::Str || q == Quoted::ByteStr || q == Quoted::CStr;
    switch (peek()) {
      case 'n': case 'r': case 't': case '\\': case '\'': case '"':
        skip_ascii(1);
        return true;
      case '0':
        skip_ascii(1);
        if (q == Quoted::CStr) {
          fail_here("null characters in C string literals are not supported", at);
          return false;
        }
        return true;
      case 'x': {
        skip_ascii(1);
        std::uint32_t value = 0;
        for (int k = 0; k < 2; ++k) {
          const int h = peek();
          if (h == -1 || h == close) {
            fail_here("numeric character escape is too short", at);
            return false;
          }
          if (!is_hex_digit(h)) {
            fail_naming_char("invalid character in numeric character escape", at);
            return false;
          }
          value = value * 16 + hex_value(h);
          skip_ascii(1);
        }
        // Character and string literals take `\x` up to 7f; byte and C strings accept the full
        // range, so `b"\xff"` passes.
        if (value > 0x7f && (q == Quoted::Char || q == Quoted::Str)) {
          fail_here("out of range hex escape", at);
          return false;
        }
        if (value == 0 && q == Quoted::CStr) {
          fail_here("null characters in C string literals are not supported", at);
          return false;
        }
        return true;
      }
      case 'u':
        return unicode_escape(q, at, close);
      case '\n':
        // A backslash before a line end is accepted in strings and falls to the unknown-escape
        // error in character and byte literals. The escape ends at the line feed; whitespace after
        // it is read as ordinary body text.
        if (!is_string) break;
        bump();
        return true;
      case '\r':
        if (!is_string || peek(1) != '\n') break;
        // The CR is stepped over as a plain byte, then `bump` takes the LF so that the line
        // counter moves.
        skip_ascii(1);
        bump();
        return true;
      default:
        break;
    }
    fail_naming_char("unknown character escape", at);
    return false;
  }

  // `\u{...}`: one to six hex digits (underscores allowed after the first)
  // naming a Unicode scalar value.
  bool unicode_escape(Quoted q, Pos at, char close) {
    skip_ascii(1);  // `u`
    if (q == Quoted::Byte || q == Quoted::ByteStr) {
      fail_here("unicode escape in byte string", at);
      return false;
    }
    if (peek() != '{') {
      fail_here("incorrect unicode escape sequence", at);
      return false;
    }
    skip_ascii(1);
    if (peek() == '}') {
      skip_ascii(1);
      fail_here("empty unicode escape", at);
      return false;
    }
    if (peek() == '_') {
      fail_naming_char("invalid start of unicode escape", at);
      return false;
    }
    std::uint32_t value = 0;
    int digits = 0;
    for (;;) {
      const int h = peek();
      // Stopping at the closing quote or the line end keeps a missing `}` from swallowing the
      // source that follows.
      if (h == -1 || h == close || h == '\n') {
        fail_here("unterminated unicode escape", at);
        return false;
      }
      if (h == '}') break;
      if (h == '_') {
        skip_ascii(1);
        continue;
      }
      if (!is_hex_digit(h)) {
        fail_naming_char("invalid character in unicode escape", at);
        return false;
      }
      if (++digits <= 6) value = value * 16 + hex_value(h);
      skip_ascii(1);
    }
    skip_ascii(1);  // `}`
    if (digits > 6) {
      fail_here("overlong unicode escape", at);
      return false;
    }
    // Six digits can still exceed the Unicode range, and surrogates are not scalar values.
    if (value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
      fail_here("invalid unicode character escape", at);
      return false;
    }
    if (value == 0 && q == Quoted::CStr) {
      fail_here("null characters in C string literals are not supported", at);
      return false;
    }
    return true;
  }

  // `b'x'`; `start` is the `b`.
  void byte_literal(Pos start) {
    skip_ascii(1);  // `'`
    if (!char_body(start, Quoted::Byte)) return;
    finish_literal(start);
  }

  // After the opening apostrophe: one character or escape, then `'`.
  bool char_body(Pos start, Quoted q) {
    const int b = peek();
    // A line feed followed by an apostrophe is let through here and gets the more helpful
    // must-be-escaped message below.
    if (b == -1 || (b == '\n' && peek(1) != '\'')) {
      fail("unterminated character literal", start, pos_);
      return false;
    }
    if (b == '\'') {
      skip_ascii(1);
      // `'''` is taken as an unescaped apostrophe, `''` as an empty literal.
      const bool third = peek() == '\'';
      if (third) skip_ascii(1);
      fail_here(third ? "character constant must be escaped: `'`" : "empty character literal", start);
      return false;
    }
    if (b == '\\') {
      if (!escape(q)) {
        if (!error_) fail("unterminated character literal", start, pos_);
        return false;
      }
    } else if (b == '\n' || b == '\t' || b == '\r') {
      const Pos at = pos_;
      const char* shown = b == '\n' ? "\\n" : b == '\t' ? "\\t" : "\\r";
      fail(std::string("character constant must be escaped: `") + shown + "`", at, advanced(at, 1));
      return false;
    } else if (!body_char(q)) {
      return false;
    }
    // Exactly one character is allowed, so `b'ab'` fails here at the second letter.
    if (peek() != '\'') {
      fail("unterminated character literal", start, pos_);
      return false;
    }
    skip_ascii(1);
    return true;
  }

  // An apostrophe starts a character literal or a lifetime.
  void quote() {
    const Pos start = pos_;
    skip_ascii(1);
    const int c1 = peek();
    if (c1 == '\'' || c1 == '\\') {
      if (!char_body(start, Quoted::Char)) return;
      return finish_literal(start);
    }
    // One character and then `'`: a character literal.
    const Decoded d = char_at(pos_.offset);
    if (d.len == 0 && !at_end()) return fail("invalid UTF-8 in source text", pos_, advanced(pos_, 1));
    // Must come before the lifetime test, since `a` in `'a'` could also start a lifetime. The
    // closing apostrophe is looked for after all `d.len` bytes, so a multi-byte character works as
    // well.
    if (d.len != 0 && pos_.offset + d.len < src_.size() && src_[pos_.offset + d.len] == '\'') {
      if (!char_body(start, Quoted::Char)) return;
      return finish_literal(start);
    }
    // `'r#name`: a raw lifetime.
    bool raw = false;
    // Skips `r#` so that the name starts after it; `'r'` was already taken as a character above.
    if (c1 == 'r' && peek(1) == '#' && ident_start_at(pos_.offset + 2)) {
      raw = true;
      skip_ascii(2);
    }
    if (!ident_start_at(pos_.offset)) {
      if (is_digit(c1)) {
        eat_ident_continue();
        return fail_here("lifetimes cannot start with a number", start);
      }
      return fail("unterminated character literal", start, advanced(start, 1));
    }
    const Pos name = pos_;
    eat_ident_continue();
    // `'ab'` reads like a lifetime until its closing apostrophe shows that a character literal was
    // meant.
    if (peek() == '\'') {
      skip_ascii(1);
      return fail_here("character literal may only contain one codepoint", start);
    }
    const std::string_view word = text(name);
    // As for raw identifiers, path keywords cannot be raw.
    if (raw && (word == "_" || word == "static" || word == "crate" || word == "self" ||
                word == "super" || word == "Self")) {
      return fail_here("`'" + std::string(word) + "` cannot be a raw lifetime", start);
    }
    const Span span = Span::input(add_location(start, pos_));
    // A lifetime becomes two tokens with the same span: a joint apostrophe and an identifier whose
    // text omits the apostrophe and any `r#`.
    emit(tok::Punct{'\'', Spacing::Joint, span});
    emit(tok::Ident{std::string(word), raw, span});
  }

  // --- numbers ---------------------------------------------------------------

  // Digits and underscores; true when at least one digit was seen.
  bool eat_digits(bool hex) {
    // Underscores are consumed without counting as digits, so `0x_` returns false and is refused
    // by `number`.
    bool any = false;
    for (;;) {
      const int b = peek();
      if (b == '_') {
        skip_ascii(1);
      } else if (hex ? is_hex_digit(b) : is_digit(b)) {
        any = true;
        skip_ascii(1);
      } else {
        return any;
      }
    }
  }

  // After `e` or `E`: an optional sign and digits.
  void exponent() {
    const Pos e = pos_;
    skip_ascii(1);
    if (peek() == '+' || peek() == '-') skip_ascii(1);
    // `1e+5` passes; `1e+` and `1e_` fail because no digit was seen.
    if (!eat_digits(false)) fail("expected at least one digit in exponent", e, pos_);
  }

  void number() {
    const Pos start = pos_;
    int base = 10;
    if (peek() == '0') {
      const int p = peek(1);
      if (p == 'x') base = 16;
      if (p == 'o') base = 8;
      if (p == 'b') base = 2;
    }
    if (base != 10) {
      skip_ascii(2);
      const Pos digits = pos_;
      const bool any = eat_digits(base == 16);
      if (!any) return fail_here("no valid digits found for number", start);
      // `eat_digits` accepts decimal digits for bases 2 and 8 so that a wrong one can be pointed
      // at: in `0b12` the `2` gives 2 >= 2. The digits are ASCII, so a byte distance is also a
      // column distance.
      for (std::uint32_t i = digits.offset; base != 16 && i < pos_.offset; ++i) {
        const char c = src_[i];
        if (c != '_' && c - '0' >= base) {
          const Pos bad{i, digits.line, digits.column + (i - digits.offset)};
          return fail("invalid digit for a base " + std::to_string(base) + " literal", bad,
                      advanced(bad, 1));
        }
      }
      const int n = peek();
      const bool fraction = n == '.' && peek(1) != '.' && !ident_start_at(pos_.offset + 1);
      // In base 16 an `e` is itself a digit and has already been consumed, so the exponent test
      // applies to the other bases.
      if (fraction || (base != 16 && (n == 'e' || n == 'E'))) {
        return fail(base == 2   ? "binary float literal is not supported"
                    : base == 8 ? "octal float literal is not supported"
                                : "hexadecimal float literal is not supported",
                    start, pos_);
      }
      return finish_literal(start);
    }
    eat_digits(false);
    const int n = peek();
    // The dot belongs to the number unless another dot or an identifier follows. `1..2` and
    // `1.foo` leave it for the next token, while `1.` and `1.5` take it.
    if (n == '.' && peek(1) != '.' && !ident_start_at(pos_.offset + 1)) {
      skip_ascii(1);
      if (is_digit(peek())) {
        eat_digits(false);
        // An exponent after a dot needs fraction digits first: `1.5e3` is one literal, but `1.e3`
        // is `1`, `.` and `e3`.
        if (peek() == 'e' || peek() == 'E') exponent();
      }
    } else if (n == 'e' || n == 'E') {
      exponent();
    }
    // `exponent` reports failure through `error_` alone, so without this test a broken number
    // would still be emitted.
    if (error_) return;
    finish_literal(start);
  }

  std::string_view src_;
  Pos pos_;
  // Indexed by the numbers stored in spans. It grows as tokens are lexed, and `close_group`
  // rewrites entries in place.
  std::vector<SourceLocation> locations_;
  std::vector<Frame> stack_;
  std::uint32_t literal_count_ = 0;
  std::optional<LexError> error_;
};

}  // namespace

// A fresh `Lexer` per call, so calls share no state.
std::variant<Lexed, LexError> lex(std::string_view source) { return Lexer(source).run(); }

}  // namespace kl::syn

/*
 * Checks the Rust lexer by feeding it short source texts and comparing what comes back: token
 * trees, literal numbering, source locations, or one error with its position. Table-driven tests
 * turn each token stream into canonical text, so a row shows token borders, punctuation spacing
 * and nesting in one string. Facts this text can't show, such as raw flags, spans and literal
 * indices, are read from the trees directly. Failing inputs call the lexer itself and inspect the
 * error alternative of its result. The last test repeats both paths at extreme nesting depth.
 */
#include "syntax/lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rust_text.hpp"

namespace kl {
namespace {

using tok::Spacing;

// In canonical text tokens are set apart by spaces, but a joint punctuation character is glued to
// the one after it. So `a->b` is expected as `a -> b`: the `-` is joint, the `>` is not.
struct Case {
  const char* source;
  const char* expected;  // canonical text
};

// Uses EXPECT, not ASSERT, so one bad row doesn't hide the rows after it; the source is added to
// the message because the failing line number is the same for every row.
void expect_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(test::canonical(test::tokens(c.source)), c.expected) << "source: " << c.source;
  }
}

// Returns a reference into `s`, so the stream must outlive the result. If tree `i` is another kind
// of token, `std::get` throws and the test fails there.
const tok::Group& group_at(const tok::TokenStream& s, std::size_t i) {
  return std::get<tok::Group>(s[i]);
}

// Gives the message of the lex error, or the marker `(no error)` when the source lexes. `at` is
// written only on an error, so after the marker it still holds whatever the caller put there.
std::string error_of(std::string_view source, syn::SourceLocation* at = nullptr) {
  auto result = syn::lex(source);
  const auto* err = std::get_if<syn::LexError>(&result);
  if (err == nullptr) return "(no error)";
  if (at != nullptr) *at = err->at;
  return err->message;
}

TEST(Lexer, IdentifiersAndKeywords) {
  expect_cases({
      {"struct Foo<T> { x: T }", "struct Foo < T > {x : T}"},
      {"_ __ _x x_1", "_ __ _x x_1"},
      {"r#type r#match", "r#type r#match"},
      {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac _\xc3\xa9 r#\xc3\xa9", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac _\xc3\xa9 r#\xc3\xa9"},
      // A byte order mark and a first line starting `#!` are not tokens,
      // unless that line opens an inner attribute.
      {"\xEF\xBB\xBFx", "x"},
      {"#!/usr/bin/env run\nx", "x"},
      {"#![allow(x)]", "#! [allow (x)]"},
      // Unicode whitespace.
      {"a\xe2\x80\x8e b\xc2\x85" "c", "a b c"},
      {"", ""},
      {"  \t\n  ", ""},
  });
  // The `r#` prefix isn't part of the stored text: it survives only as the `raw` flag, and
  // canonical text puts it back.
  const auto s = test::tokens("r#type");
  const auto& id = std::get<tok::Ident>(s[0]);
  EXPECT_EQ(id.text, "type");
  EXPECT_TRUE(id.raw);
}

// Spacing follows from neighbouring characters alone, not from a table of Rust operators: `x=-1`
// gives `=-` as a glued pair although Rust has no such operator. The apostrophe of a lifetime
// doesn't count as a follower, so the `&` in `&'a` stays alone.
TEST(Lexer, PunctSpacing) {
  // Joint exactly when another punctuation character follows at once.
  expect_cases({
      {"a->b a<-b a=>b", "a -> b a <- b a => b"},
      {"a::b ::c a:: b", "a :: b :: c a :: b"},
      {">> <<= >>= ... ..= .. ..;", ">> <<= >>= ... ..= .. ..;"},
      {"&& &&& ||| a!=b x?.y", "&& &&& ||| a != b x ?. y"},
      {"x+-y x=-1 a:;b ,, $$ $x @a", "x +- y x =- 1 a :; b ,, $$ $ x @ a"},
      // Delimiters, literals, identifiers and lifetimes are not punctuation.
      {"#[x] #![y] f(x).y", "# [x] #! [y] f (x) . y"},
      {"&'a x &&'a x &'a-1", "& 'a x && 'a x & 'a - 1"},
      {"x.0 -1 !\"s\"", "x . 0 - 1 ! \"s\""},
      // A comment separates.
      {"a+// c\n-b +/* x */- a/b", "a + - b + - a / b"},
      {"(a+)", "(a +)"},
  });
  // Same rule read from the tokens: `-` has `>` right behind it, while `>` ends the input and so
  // has nothing to join.
  const auto s = test::tokens("->");
  EXPECT_EQ(std::get<tok::Punct>(s[0]).spacing, Spacing::Joint);
  EXPECT_EQ(std::get<tok::Punct>(s[1]).spacing, Spacing::Alone);
}

TEST(Lexer, Groups) {
  const auto s = test::tokens("f(a, [b]) {c}");
  // Three trees, since a group counts as one: `f`, the parentheses and the braces. ASSERT stops
  // the test here because the lines below index into the stream.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(group_at(s, 1).delimiter, tok::Delimiter::Parenthesis);
  EXPECT_EQ(group_at(s, 2).delimiter, tok::Delimiter::Brace);
  const auto& inner = group_at(s, 1).inner();
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(group_at(inner, 2).delimiter, tok::Delimiter::Bracket);
  EXPECT_EQ(test::canonical(s), "f (a , [b]) {c}");
}

TEST(Lexer, Lifetimes) {
  expect_cases({
      {"'a 'static '_ 'r#a &'a T '\xc3\xa9", "'a 'static '_ 'r#a & 'a T '\xc3\xa9"},
      {"<'a, 'b: 'a>", "< 'a , 'b : 'a >"},
  });
  // A lifetime is two tokens, a joint apostrophe and an identifier. With `'r#a` the raw flag sits
  // on the identifier, whose text is just `a`.
  const auto s = test::tokens("'r#a");
  ASSERT_EQ(s.size(), 2u);
  const auto& p = std::get<tok::Punct>(s[0]);
  EXPECT_EQ(p.ch, '\'');
  EXPECT_EQ(p.spacing, Spacing::Joint);
  EXPECT_TRUE(std::get<tok::Ident>(s[1]).raw);
  EXPECT_EQ(std::get<tok::Ident>(s[1]).text, "a");
}

// Expected text mostly equals the source because literals keep their spelling, escapes and
// suffixes included. The lexer reads a number without regard to the token before it, so `x.0.1`
// yields the float `0.1`, not two field accesses. A dot followed by another dot or by an
// identifier start is left out of the number: `1.e` becomes `1 . e`.
TEST(Lexer, Literals) {
  expect_cases({
      // Characters against lifetimes.
      {"'a' '\\n' '\\'' '\\u{1F600}' '\\x7f' 'a'suf b'a' b'\\\\'",
       "'a' '\\n' '\\'' '\\u{1F600}' '\\x7f' 'a'suf b'a' b'\\\\'"},
      {"'\xc3\xa9' '\xf0\x9f\x98\x80'", "'\xc3\xa9' '\xf0\x9f\x98\x80'"},
      // Integers.
      {"0 1usize 0x1Fu8 0o17 0b1_0 1_000_i32 0xffu8 0xE+1", "0 1usize 0x1Fu8 0o17 0b1_0 1_000_i32 0xffu8 0xE + 1"},
      // Floats, and where a dot is not part of one.
      {"1.0 1e10 1.5e-3f64 1e+5 1E3 1.0E-5 1e_5 1.0f32", "1.0 1e10 1.5e-3f64 1e+5 1E3 1.0E-5 1e_5 1.0f32"},
      {"1. 1..2 1.e 1._x 1.a 2.e3 1.f32 (1.)", "1. 1 .. 2 1 . e 1 . _x 1 . a 2 . e3 1 . f32 (1.)"},
      {"x.0.1 x.0e1 x.1e1.2 1.0.0 1u8.0", "x . 0.1 x . 0e1 x . 1e1 . 2 1.0 . 0 1u8 . 0"},
      // Strings.
      {R"("a\nb" "q\"q" "s"sfx "")", R"("a\nb" "q\"q" "s"sfx "")"},
      {"\"a\\\n   b\"", "\"a\\\n   b\""},
      {R"("\x7f\u{10FFFF}\u{1_F6_00}\0\t\r\'")", R"("\x7f\u{10FFFF}\u{1_F6_00}\0\t\r\'")"},
      {R"(b"\xff\0" b'\xff' c"\u{e9}\x01")", R"(b"\xff\0" b'\xff' c"\u{e9}\x01")"},
      // Line ends inside a literal read as line feeds.
      {"\"a\r\nb\" r\"c\r\nd\"", "\"a\nb\" r\"c\nd\""},
      {R"##(r"a" r#"b"# r##"a"#"## br#"c"# b"d" c"e" cr"f" cr#"g"#)##",
       R"##(r"a" r#"b"# r##"a"#"## br#"c"# b"d" c"e" cr"f" cr#"g"#)##"},
  });
}

// `input_ref` numbers literals across the whole input, not per group. Here `1` gets 0, `"a"` gets
// 1 and `'b'`, one group deeper, gets 2.
TEST(Lexer, LiteralIndicesRunInSourceOrder) {
  const auto s = test::tokens("1 (\"a\" ['b']) /// d\n x");
  EXPECT_EQ(std::get<tok::Literal>(s[0]).input_ref, 0u);
  const auto& paren = group_at(s, 1).inner();
  EXPECT_EQ(std::get<tok::Literal>(paren[0]).input_ref, 1u);
  EXPECT_EQ(std::get<tok::Literal>(group_at(paren, 1).inner()[0]).input_ref, 2u);
  // The string made from a doc comment takes a number too. The comment turns into `#` at index 2
  // and a bracket group at index 3, whose trees are `doc`, `=` and the literal.
  EXPECT_EQ(std::get<tok::Literal>(group_at(s, 3).inner()[2]).input_ref, 3u);
}

TEST(Lexer, Comments) {
  expect_cases({
      {"a // c\nb /* x */ c /* /* nested */ */ d", "a b c d"},
      {"//// four\n/*** three */ /**/ /***/ x", "x"},
      {"a //\nb /**/ c", "a b c"},
  });
}

// Only the comment markers are removed; leading spaces and the `*` of a continued line stay in the
// text. The `#` and `!` built for an inner doc comment are both alone, hence `# !` here, while a
// written `#![` gives `#!`.
TEST(Lexer, DocComments) {
  expect_cases({
      {"/// Hello \"world\" \\ tab\tend\nx", R"(# [doc = " Hello \"world\" \\ tab\tend"] x)"},
      {"///no space\n///\nx", R"(# [doc = "no space"] # [doc = ""] x)"},
      {"/** block\n * doc */ x", R"(# [doc = " block\n * doc "] x)"},
      {"/**  x  */", R"(# [doc = "  x  "])"},
      {"//! inner\n/*! inner block */", R"(# ! [doc = " inner"] # ! [doc = " inner block "])"},
      {"/// crlf\r\nx", R"(# [doc = " crlf"] x)"},
      {"a+/// d\n-", R"(a + # [doc = " d"] -)"},
      {"/** a /* b */ c */", R"(# [doc = " a /* b */ c "])"},
      {"/*!*/ /** */", R"(# ! [doc = ""] # [doc = " "])"},
      {"/** a\r\n b */", R"(# [doc = " a\n b "])"},
  });
}

TEST(Lexer, DocCommentTokensShareTheCommentSpan) {
  // Leaves four trees: `x`, `#`, `!` and the bracket group. The `é` makes the byte length differ
  // from the column count.
  const auto lexed = test::lex_text("x\n  //! é doc\n");
  const auto& s = lexed.stream;
  ASSERT_EQ(s.size(), 4u);
  const tok::Span span = std::get<tok::Punct>(s[1]).span;
  EXPECT_EQ(std::get<tok::Punct>(s[2]).span, span);
  const auto& g = group_at(s, 3);
  EXPECT_EQ(g.span, span);
  EXPECT_EQ(g.span_open, span);
  EXPECT_EQ(g.span_close, span);
  for (const auto& t : g.inner()) EXPECT_EQ(tok::span_of_tree(t), span);
  const auto& loc = lexed.locations.at(span.input_index());
  EXPECT_EQ(loc.line, 2u);
  EXPECT_EQ(loc.column, 2u);
  EXPECT_EQ(loc.end_line, 2u);
  EXPECT_EQ(loc.end_column, 11u);
  EXPECT_EQ(loc.byte_offset, 4u);
}

syn::SourceLocation loc_of(const syn::Lexed& l, tok::Span span) {
  return l.locations.at(span.input_index());
}

TEST(Lexer, Spans) {
  const auto lexed = test::lex_text("fn é(x: u8) {\n  \"a\nbc\" 'a\n}");
  const auto& s = lexed.stream;
  ASSERT_EQ(s.size(), 4u);
  // Formats a span as `line:column-end_line:end_column@byte_offset`. Lines count from 1, columns
  // from 0 in characters, and the end column is one past the last character.
  auto at = [&](tok::Span span) {
    const auto l = loc_of(lexed, span);
    return std::to_string(l.line) + ":" + std::to_string(l.column) + "-" +
           std::to_string(l.end_line) + ":" + std::to_string(l.end_column) + "@" +
           std::to_string(l.byte_offset);
  };
  EXPECT_EQ(at(tok::span_of_tree(s[0])), "1:0-1:2@0");
  // `é` is two bytes, one column.
  EXPECT_EQ(at(tok::span_of_tree(s[1])), "1:3-1:4@3");
  const auto& paren = group_at(s, 2);
  // The group's own span runs from the opening to the closing delimiter, both included. Its column
  // is 4 but its byte offset 5, because of the two-byte `é` before it.
  EXPECT_EQ(at(paren.span), "1:4-1:11@5");
  EXPECT_EQ(at(paren.span_open), "1:4-1:5@5");
  EXPECT_EQ(at(paren.span_close), "1:10-1:11@11");
  EXPECT_EQ(at(tok::span_of_tree(paren.inner()[0])), "1:5-1:6@6");
  const auto& brace = group_at(s, 3);
  EXPECT_EQ(at(brace.span), "1:12-4:1@13");
  EXPECT_EQ(at(brace.span_close), "4:0-4:1@27");
  const auto& body = brace.inner();
  ASSERT_EQ(body.size(), 3u);
  // A string over two lines, then a lifetime whose two tokens share a span.
  EXPECT_EQ(at(tok::span_of_tree(body[0])), "2:2-3:3@17");
  EXPECT_EQ(at(tok::span_of_tree(body[1])), "3:4-3:6@24");
  EXPECT_EQ(tok::span_of_tree(body[1]), tok::span_of_tree(body[2]));
}

// Positions depend on the kind of error. Unclosed constructs point at their opener, a bad escape
// at its backslash, and a wrong digit at the digit itself: in `0b102` the `2` is at column 4.
TEST(Lexer, Errors) {
  struct ErrCase {
    const char* source;
    const char* message;
    unsigned line, column;
  };
  // A row with the message `(none)` must lex without error, and its line and column are not looked
  // at.
  const std::vector<ErrCase> cases = {
      {"a \"abc", "unterminated double quote string", 1, 2},
      {"x\n  'a", "(none)", 0, 0},
      {"x '", "unterminated character literal", 1, 2},
      {"'ab'", "character literal may only contain one codepoint", 1, 0},
      {"'''", "character constant must be escaped: `'`", 1, 0},
      {"''", "empty character literal", 1, 0},
      {"b'", "unterminated character literal", 1, 0},
      {"r#\"abc\"", "unterminated raw string", 1, 0},
      {"x /* a /* b */", "unterminated block comment", 1, 2},
      {"/** doc", "unterminated block doc-comment", 1, 0},
      {"(a]", "mismatched closing delimiter: `]`", 1, 2},
      {"a)", "unexpected closing delimiter: `)`", 1, 1},
      {"f {\n (x)", "this file contains an unclosed delimiter", 1, 2},
      {"a \\ b", "unknown start of token: \\", 1, 2},
      {"1e", "expected at least one digit in exponent", 1, 1},
      {"0x", "no valid digits found for number", 1, 0},
      {"0b102", "invalid digit for a base 2 literal", 1, 4},
      {"0b1.0", "binary float literal is not supported", 1, 0},
      {"r#_ ", "`_` cannot be a raw identifier", 1, 0},
      {"'1", "lifetimes cannot start with a number", 1, 0},
      {"foo\"x\"", "prefix `foo` is unknown", 1, 0},
      {"a'b", "prefix `a` is unknown", 1, 0},
      {"x k#y", "prefix `k` is unknown", 1, 2},
      {"0x1.2", "hexadecimal float literal is not supported", 1, 0},
      {"\xe2\x82\xac", "unknown start of token: \\u{20ac}", 1, 0},
      {"/// a\rb", "bare CR not allowed in doc-comment", 1, 0},
      // Escapes and characters that a literal kind does not allow.
      {R"("\q")", "unknown character escape: `q`", 1, 1},
      {R"(x "\x80")", "out of range hex escape", 1, 3},
      {R"('\x8')", "numeric character escape is too short", 1, 1},
      {R"('\x7g')", "invalid character in numeric character escape: `g`", 1, 1},
      {R"(b"\u{41}")", "unicode escape in byte string", 1, 2},
      {R"('\u41')", "incorrect unicode escape sequence", 1, 1},
      {R"('\u{}')", "empty unicode escape", 1, 1},
      {R"('\u{_1}')", "invalid start of unicode escape: `_`", 1, 1},
      {R"('\u{1234567}')", "overlong unicode escape", 1, 1},
      {R"('\u{D800}')", "invalid unicode character escape", 1, 1},
      {R"("\u{41")", "unterminated unicode escape", 1, 1},
      {R"(c"\0")", "null characters in C string literals are not supported", 1, 2},
      {R"(c"a\u{0}")", "null characters in C string literals are not supported", 1, 3},
      {"b'\xc3\xa9'", "non-ASCII character in byte literal", 1, 2},
      {"br\"\xc3\xa9\"", "non-ASCII character in byte string literal", 1, 3},
      {"\"a\rb\"", "bare CR not allowed in string, use `\\r` instead", 1, 2},
      {"'\t'", "character constant must be escaped: `\\t`", 1, 1},
      {"\"\n\n  \\q\"", "unknown character escape: `q`", 3, 2},
  };
  for (const auto& c : cases) {
    if (std::string(c.message) == "(none)") {
      EXPECT_TRUE(std::holds_alternative<syn::Lexed>(syn::lex(c.source))) << c.source;
      continue;
    }
    syn::SourceLocation at;
    EXPECT_EQ(error_of(c.source, &at), c.message) << "source: " << c.source;
    EXPECT_EQ(at.line, c.line) << "source: " << c.source;
    EXPECT_EQ(at.column, c.column) << "source: " << c.source;
  }
}

// Recursion per nesting level, in lexing or in destroying the result, would need 100000 nested
// calls here.
TEST(Lexer, DeepNestingUsesNoCallStack) {
  constexpr std::size_t depth = 100000;
  std::string text(depth, '(');
  text += 'x';
  text.append(depth, ')');
  {
    // The inner block destroys the deep stream before the error cases start, so its teardown is
    // tested as well.
    auto lexed = test::lex_text(text);
    ASSERT_EQ(lexed.stream.size(), 1u);
    // Each group records three locations (whole, opening, closing) and the `x` one more: 3 *
    // 100000 + 1 = 300001.
    EXPECT_EQ(lexed.locations.size(), depth * 3 + 1);
    std::size_t levels = 0;
    const tok::TokenStream* s = &lexed.stream;
    // Walks down by pointer, without recursion, and stops at the `x`, which is not a group.
    while (!s->empty() && std::holds_alternative<tok::Group>((*s)[0])) {
      s = &group_at(*s, 0).inner();
      ++levels;
    }
    EXPECT_EQ(levels, depth);
  }
  // An error after a deep group has been closed drops it.
  text += ')';
  EXPECT_EQ(error_of(text), "unexpected closing delimiter: `)`");
  // An error with every group still open.
  EXPECT_EQ(error_of(std::string(depth, '[')), "this file contains an unclosed delimiter");
}

}  // namespace
}  // namespace kl

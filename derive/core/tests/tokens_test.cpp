// The token layer's text rules: escaping, identifier and lifetime validity,
// the building operations and compile-error tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "tokens/build.hpp"
#include "tokens/error.hpp"
#include "tokens/escape.hpp"
#include "tokens/ident.hpp"
#include "tokens/operators.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {
namespace {

// Runs `f` and gives back the message of the Panic it throws, or a fixed marker when it returns
// normally, so that acceptance and refusal can both be checked by comparing strings. Exceptions of
// other types are not caught here.
template <class F>
std::string panic_message(F f) {
  try {
    f();
  } catch (const Panic& p) {
    return p.message();
  }
  return "<no panic>";
}

struct TextCase {
  std::string input;
  std::string expected;
};

// The body of the compile-error literal.
TEST(Escape, LiteralBody) {
  // The single quote stays bare because the body stands between double quotes. The NUL case gives
  // its length, since a string made from the pointer alone would end before the NUL. For invalid
  // UTF-8, the bytes E4 B8 are a good beginning cut short and become one replacement character,
  // while ED A0 80 would be a surrogate: A0 cannot follow ED, so each of the three bytes is
  // replaced separately.
  const std::vector<TextCase> cases = {
      {"plain text", "plain text"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\b", "a\\\\b"},
      {"it's", "it's"},
      {std::string("\t\r\n\0", 4), "\\t\\r\\n\\0"},
      {"\x01\x1b\x1F\x7f", "\\x01\\x1b\\x1f\\x7f"},
      // Letters, CJK, emoji, the replacement character: printable, unchanged.
      {"caf\u00e9 \u4e2d \U0001F600 \uFFFD \u00ff", "caf\u00e9 \u4e2d \U0001F600 \uFFFD \u00ff"},
      // Grapheme extenders, also after a base character.
      {"e\u0301", "e\\u{301}"},
      {"\u0300x", "\\u{300}x"},
      {"\U000E0100", "\\u{e0100}"},
      // Format characters.
      {"a\u200Db", "a\\u{200d}b"},
      {"\u00AD\uFEFF\u0600\U000E0001", "\\u{ad}\\u{feff}\\u{600}\\u{e0001}"},
      // Separators other than U+0020, C1 controls.
      {"\u00A0\u3000\u2028\u2029 ", "\\u{a0}\\u{3000}\\u{2028}\\u{2029} "},
      {"\u0080\u009f", "\\u{80}\\u{9f}"},
      // Unassigned, noncharacter, private use.
      {"\u0378\uFFFF\U0010FFFF\uE000\U000F0000", "\\u{378}\\u{ffff}\\u{10ffff}\\u{e000}\\u{f0000}"},
      // Default-ignorable letters are escaped in the literal.
      {"\u3164\u115F\uFFA0", "\\u{3164}\\u{115f}\\u{ffa0}"},
      // Invalid UTF-8: one U+FFFD per maximal invalid subpart.
      {"a\xff!", "a\uFFFD!"},
      {"\xe4\xb8", "\uFFFD"},
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xc0\xaf", "\uFFFD\uFFFD"},
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_debug_str_body(c.input), c.expected) << c.input;
  // string_literal adds the surrounding quotes that the body function leaves out.
  EXPECT_EQ(string_literal("a\"b"), "\"a\\\"b\"");
}

// Rust's `{:?}` of a string, as printed by rustc 1.95.
TEST(Escape, DebugStrMatchesRust) {
  const std::vector<TextCase> cases = {
      {"", "\"\""},
      {"a\"b\\c'd", "\"a\\\"b\\\\c'd\""},
      {std::string("\t\r\n\0", 4), "\"\\t\\r\\n\\0\""},
      {"a\x1b!\x7f", "\"a\\u{1b}!\\u{7f}\""},
      {"caf\u00e9 \u4e2d \U0001F600 \U0001F3FB", "\"caf\u00e9 \u4e2d \U0001F600 \U0001F3FB\""},
      {"a\u0300b\u034F", "\"a\\u{300}b\\u{34f}\""},
      {"\u00AD\u200D\uFEFF\u2028\u00A0\u3000",
       "\"\\u{ad}\\u{200d}\\u{feff}\\u{2028}\\u{a0}\\u{3000}\""},
      {"\u0378\uE000\U000E0001", "\"\\u{378}\\u{e000}\\u{e0001}\""},
      // Default-ignorable letters stay unchanged in the debug form.
      {"\u3164\u115F\uFFA0", "\"\u3164\u115F\uFFA0\""},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_str(c.input), c.expected) << c.input;
}

TEST(Escape, DebugCharMatchesRust) {
  // Quoting is the reverse of the string form: between single quotes the apostrophe is escaped and
  // the double quote is not. 0xD800 is a surrogate, which a Rust char cannot hold but char32_t
  // can, so it has to have a printed form as well.
  const std::vector<std::pair<char32_t, std::string>> cases = {
      {U'a', "'a'"},
      {U'\'', "'\\''"},
      {U'"', "'\"'"},
      {U'\\', "'\\\\'"},
      {U'\n', "'\\n'"},
      {U'\0', "'\\0'"},
      {0x1b, "'\\u{1b}'"},
      {0x7f, "'\\u{7f}'"},
      {0xe9, "'\u00e9'"},
      {0x300, "'\\u{300}'"},
      {0x3164, "'\u3164'"},
      {0xD800, "'\\u{d800}'"},
      {0x1F600, "'\U0001F600'"},
  };
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(debug_char(c), expected) << static_cast<std::uint32_t>(c);
}

TEST(Unicode, IdentifierClasses) {
  struct Case {
    char32_t c;
    bool start;
    bool cont;
  };
  // The underscore may continue an identifier but is not in the start class, so an identifier
  // check built on these two functions has to admit a leading underscore separately. The combining
  // accent 0x0301 and the middle dot 0x00b7 are also continue-only.
  const std::vector<Case> cases = {
      {U'a', true, true},       {U'Z', true, true},     {U'_', false, true},
      {U'1', false, true},      {U'-', false, false},   {0xe9, true, true},
      {0x4e2d, true, true},     {0x0301, false, true},  {0x00b7, false, true},
      {0x1F600, false, false},  {0xFFFD, false, false}, {0x2028, false, false},
      {0x10FFFF, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_xid_start(c.c), c.start) << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(is_xid_continue(c.c), c.cont) << static_cast<std::uint32_t>(c.c);
  }
}

// Encoding and decoding agree at every length boundary; a lone replacement
// character is valid, the sequences a strict decoder refuses are not, each
// read as its maximal invalid subpart.
TEST(Unicode, Utf8RoundTripAndValidity) {
  for (const char32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu,
                           0x10000u, 0x10FFFFu}) {
    std::string text;
    append_utf8(text, c);
    const CodePoint cp = code_point_at(text, 0);
    EXPECT_TRUE(cp.valid) << static_cast<std::uint32_t>(c);
    EXPECT_EQ(cp.c, c);
    EXPECT_EQ(cp.len, text.size());
    EXPECT_EQ(text.size(), c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u);
  }
  const std::vector<std::pair<std::string, std::uint32_t>> invalid = {
      {"\x80", 1},         {"\xC0\x80", 1},     {"\xC1\xBF", 1}, {"\xE0\x9F\x80", 1},
      {"\xED\xA0\x80", 1}, {"\xF4\x90\x80\x80", 1}, {"\xF5\x80", 1}, {"\xE4\xB8", 2},
      {"\xF0\x9F\x98", 3}, {"\xE4x", 1},
  };
  for (const auto& [text, len] : invalid) {
    const CodePoint cp = code_point_at(text, 0);
    EXPECT_FALSE(cp.valid) << debug_str(text);
    EXPECT_EQ(cp.c, U'\uFFFD') << debug_str(text);
    EXPECT_EQ(cp.len, len) << debug_str(text);
    EXPECT_FALSE(is_valid_utf8(text)) << debug_str(text);
  }
  EXPECT_TRUE(is_valid_utf8("a\uFFFDb"));
}

struct IdentCase {
  std::string text;
  // Chooses ident_new_raw when true and ident_new when false. The text is written without the r#
  // prefix in both cases, because rawness is a flag of the Ident and not part of its text.
  bool raw;
  std::string panic;  // empty: accepted
};

TEST(Ident, Validity) {
  // The two forms accept different sets: `_`, `Self` and `$crate` pass as plain identifiers but
  // not as raw ones, while `type` passes as both. A refusal shows the text in its debug form
  // inside backticks, so a double quote appears as \" and the invalid byte FF as the replacement
  // character. The raw-only refusals show the bare word instead.
  const std::vector<IdentCase> cases = {
      {"x", false, ""},
      {"_x1", false, ""},
      {"_", false, ""},
      {"type", false, ""},
      {"Self", false, ""},
      {"$crate", false, ""},
      // Non-ASCII text is left to the host.
      {"\u00e9t\u00e9", false, ""},
      {"\U0001F600", false, ""},
      {"", false, "`\"\"` is not a valid identifier"},
      {"1a", false, "`\"1a\"` is not a valid identifier"},
      {"a b", false, "`\"a b\"` is not a valid identifier"},
      {"a-b", false, "`\"a-b\"` is not a valid identifier"},
      {"r#a", false, "`\"r#a\"` is not a valid identifier"},
      {"$x", false, "`\"$x\"` is not a valid identifier"},
      {"a\"b", false, "`\"a\\\"b\"` is not a valid identifier"},
      {"a\x1b", false, "`\"a\\u{1b}\"` is not a valid identifier"},
      {"\xff", false, "`\"\uFFFD\"` is not a valid identifier"},
      {"type", true, ""},
      {"x", true, ""},
      {"\u00e9", true, ""},
      {"", true, "`\"\"` is not a valid identifier"},
      {"1a", true, "`\"1a\"` is not a valid identifier"},
      {"_", true, "`_` cannot be a raw identifier"},
      {"self", true, "`self` cannot be a raw identifier"},
      {"Self", true, "`Self` cannot be a raw identifier"},
      {"super", true, "`super` cannot be a raw identifier"},
      {"crate", true, "`crate` cannot be a raw identifier"},
      {"$crate", true, "`$crate` cannot be a raw identifier"},
  };
  // Ident equality ignores spans, so the span is checked by itself below, against a value that is
  // not the call site.
  const Span span = Span::input(7);
  for (const auto& c : cases) {
    // The field checks sit inside the callable so that they run only if the constructor returns; a
    // panic skips them, and its message is compared afterwards.
    std::string got = panic_message([&] {
      const Ident id = c.raw ? ident_new_raw(c.text, span) : ident_new(c.text, span);
      EXPECT_EQ(id.text, c.text);
      EXPECT_EQ(id.raw, c.raw);
      EXPECT_EQ(id.span, span);
    });
    EXPECT_EQ(got, c.panic.empty() ? "<no panic>" : c.panic) << c.text << (c.raw ? " raw" : "");
  }
}

TEST(Ident, Keywords) {
  // Text and token text agree, held in place or not.
  const auto is_keyword = [](std::string_view k) {
    // The lambda has the same name as the function it tests, so the tok:: qualifier is needed to
    // reach the function.
    const bool by_text = tok::is_keyword(k);
    // TokenText holds up to 15 bytes in place. Of the words below, only the 17-byte
    // `continue_continue` is long enough to take the shared form.
    EXPECT_EQ(tok::is_keyword(TokenText(k)), by_text) << k;
    return by_text;
  };
  // `_` and `Self` count as keywords here, although ident_new accepts both.
  for (const char* k :
       {"Self",  "_",      "abstract", "as",      "become",  "box",     "break",  "const",
        "continue", "crate", "do",     "else",    "enum",    "extern",  "false",  "final",
        "fn",    "for",    "if",       "impl",    "in",      "let",     "loop",   "macro",
        "match", "mod",    "move",     "mut",     "override", "priv",   "pub",    "ref",
        "return", "self",  "static",   "struct",  "super",   "trait",   "true",   "type",
        "typeof", "unsafe", "unsized", "use",     "virtual", "where",   "while",  "yield"})
    EXPECT_TRUE(is_keyword(k)) << k;
  // Edition keywords are identifiers in older editions.
  for (const char* k : {"union", "macro_rules", "raw", "safe", "auto", "static_", "Type", "",
                        "async", "await", "dyn", "try", "gen"})
    EXPECT_FALSE(is_keyword(k)) << k;
  // Near misses: prefixes, extensions, a longer word sharing the first eight
  // characters, an embedded NUL.
  for (std::string_view k : {"f", "fo", "selfs", "Sel", "continues", "abstracts", "overrides", "s",
                             "a", "ye", "_x", "x_", "fifteen_bytes__", "continue_continue"})
    EXPECT_FALSE(is_keyword(k)) << k;
  // The length of 3 keeps the NUL in the view. Made from the pointer alone, the view would be
  // `fn`, which is a keyword.
  EXPECT_FALSE(is_keyword(std::string_view("fn\0", 3)));
}

// Every word's kind, and the derive's keywords are those of every edition.
TEST(Ident, KeywordKinds) {
  struct Case {
    std::string_view text;
    std::optional<KeywordKind> kind;
  };
  const std::vector<Case> cases = {
      {"fn", KeywordKind{false, false}},   {"Self", KeywordKind{false, false}},
      {"_", KeywordKind{false, false}},    {"continue", KeywordKind{false, false}},
      {"abstract", KeywordKind{false, true}}, {"yield", KeywordKind{false, true}},
      {"async", KeywordKind{true, false}}, {"dyn", KeywordKind{true, false}},
      {"try", KeywordKind{true, true}},    {"union", std::nullopt},
      {"gen", std::nullopt},               {"$crate", std::nullopt},
      {"", std::nullopt},                  {std::string_view("dyn\0", 4), std::nullopt},
      {"asyncs", std::nullopt},            {"tr", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto kind = keyword_kind(c.text);
    ASSERT_EQ(kind.has_value(), c.kind.has_value()) << c.text;
    if (kind) {
      EXPECT_EQ(kind->from_2018, c.kind->from_2018) << c.text;
      EXPECT_EQ(kind->reserved, c.kind->reserved) << c.text;
    }
    EXPECT_EQ(is_keyword(c.text), kind && !kind->from_2018) << c.text;
    EXPECT_EQ(is_keyword(TokenText(c.text)), kind && !kind->from_2018) << c.text;
  }
}

// Maximal munch: no operator comes after one that spells its beginning, and
// each longer one glues from a shorter one and one more character.
TEST(Operators, LongestFirst) {
  const std::unordered_set<std::string_view> all(operators.begin(), operators.end());
  for (std::size_t i = 0; i < operators.size(); ++i) {
    for (std::size_t j = i + 1; j < operators.size(); ++j) {
      EXPECT_FALSE(operators[j].starts_with(operators[i])) << operators[i] << " before " << operators[j];
    }
    const std::string_view op = operators[i];
    for (const char ch : op) EXPECT_TRUE(is_punct_char(ch)) << op;
    if (op.size() > 1) {
      EXPECT_TRUE(all.contains(op.substr(0, op.size() - 1))) << op;
    }
  }
}

TEST(Ident, EqualityAndHashIgnoreSpans) {
  const Ident a{"x", false, Span::input(1)};
  const Ident b{"x", false, Span::input(2)};
  const Ident type{"type", false, Span::call_site()};
  const Ident raw_type{"type", true, Span::call_site()};
  EXPECT_EQ(a, b);
  // Equal identifiers must hash alike, or the lookup of `b` below could miss the stored `a`, which
  // differs from it only in span.
  EXPECT_EQ(IdentHash{}(a), IdentHash{}(b));
  // The raw flag does take part in equality: `type` and `r#type` are two different names, so
  // finding one in a set says nothing about the other.
  EXPECT_NE(type, raw_type);
  const std::unordered_set<Ident, IdentHash> set = {a, type};
  EXPECT_TRUE(set.contains(b));
  EXPECT_FALSE(set.contains(raw_type));
}

TEST(Punct, UnsupportedCharacterPanics) {
  const std::vector<std::pair<char, std::string>> cases = {
      {'a', "'a'"}, {'(', "'('"}, {'"', "'\"'"}, {'\\', "'\\\\'"}, {'\x1b', "'\\u{1b}'"},
  };
  for (const auto& [ch, shown] : cases) {
    const char c = ch;  // clang before 16 cannot capture a structured binding
    EXPECT_EQ(panic_message([&] { punct_new(c, Spacing::Alone, Span::call_site()); }),
              "unsupported proc macro punctuation character " + shown);
  }
  // The apostrophe belongs to the accepted set because a lifetime begins with one.
  for (char c : std::string_view("!#$%&'*+,-./:;<=>?@^|~"))
    EXPECT_EQ(punct_new(c, Spacing::Joint, Span::input(3)).ch, c);
}

TEST(Lifetime, MakeLifetime) {
  struct Case {
    std::string text;
    std::string ident;  // printed
    std::string panic;  // empty: accepted
  };
  // The message depends on how far a text gets. Without an apostrophe nothing else is reported;
  // `'r#` counts as empty because nothing follows the prefix; and `'r#self` is well formed, so it
  // ends with the raw identifier's own message. Names are judged more strictly than by ident_new,
  // which accepts U+1F600 where a lifetime does not. An accent such as U+0301 cannot begin a name.
  const std::vector<Case> cases = {
      {"'a", "a", ""},
      {"'kl_inner", "kl_inner", ""},
      {"'_", "_", ""},
      {"'static", "static", ""},
      {"'\u00e9", "\u00e9", ""},
      {"'r#a", "r#a", ""},
      {"'r#fn", "r#fn", ""},
      {"a", "", "lifetime name must start with apostrophe as in \"'a\", got \"a\""},
      {"", "", "lifetime name must start with apostrophe as in \"'a\", got \"\""},
      {"'", "", "lifetime name must not be empty"},
      {"'r#", "", "lifetime name must not be empty"},
      {"'1a", "", "\"'1a\" is not a valid lifetime name"},
      {"'a-b", "", "\"'a-b\" is not a valid lifetime name"},
      {"''a", "", "\"''a\" is not a valid lifetime name"},
      {"'r#1", "", "\"'r#1\" is not a valid lifetime name"},
      {"'\U0001F600", "", "\"'\U0001F600\" is not a valid lifetime name"},
      {"'\u0301a", "", "\"'\\u{301}a\" is not a valid lifetime name"},
      {"'r#self", "", "`self` cannot be a raw identifier"},
  };
  const Span span = Span::input(4);
  for (const auto& c : cases) {
    // Stays empty when make_lifetime panics, which matches the empty `ident` of the refused cases.
    std::string printed;
    const std::string got = panic_message([&] {
      const LifetimeTokens lt = make_lifetime(c.text, span);
      EXPECT_EQ(lt.apostrophe.ch, '\'');
      // Joint is what ties the apostrophe to the name. As an Alone character it would print with a
      // space after it and no longer read as a lifetime.
      EXPECT_EQ(lt.apostrophe.spacing, Spacing::Joint);
      EXPECT_EQ(lt.apostrophe.span, span);
      EXPECT_EQ(lt.ident.span, span);
      printed = lt.ident.printed();
    });
    EXPECT_EQ(got, c.panic.empty() ? "<no panic>" : c.panic) << c.text;
    EXPECT_EQ(printed, c.ident) << c.text;
  }
}

TEST(Build, EmitLifetime) {
  TokenStream out;
  emit_lifetime(out, "'kl");
  // A lifetime is two trees, an apostrophe and an identifier. This has to be an assertion, since
  // the lines below index both and must not run on a shorter stream.
  ASSERT_EQ(out.size(), 2u);
  const auto& p = get<Punct>(out[0]);
  const auto& i = get<Ident>(out[1]);
  EXPECT_EQ(p.ch, '\'');
  EXPECT_EQ(p.spacing, Spacing::Joint);
  EXPECT_TRUE(p.span.is_call_site());
  EXPECT_EQ(i.printed(), "kl");
  EXPECT_TRUE(i.span.is_call_site());
  EXPECT_EQ(out.to_string(), "'kl");
  EXPECT_EQ(panic_message([&] { emit_lifetime(out, "kl"); }),
            "lifetime name must start with apostrophe as in \"'a\", got \"kl\"");
}

TEST(Build, EmitIdent) {
  // The flag tells whether the text should come out raw. Unlike ident_new, emit_ident reads a
  // leading r# as the raw form: `r#type` is stored as `type` with the flag set, and printed() puts
  // the prefix back.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Self", false}, {"impl", false}, {"_", false}, {"x", false}, {"r#type", true},
  };
  for (const auto& [text, raw] : cases) {
    TokenStream out;
    emit_ident(out, text);
    ASSERT_EQ(out.size(), 1u);
    const auto& i = get<Ident>(out[0]);
    EXPECT_EQ(i.raw, raw) << text;
    EXPECT_EQ(i.printed(), text);
    EXPECT_TRUE(i.span.is_call_site());
  }
  TokenStream out;
  emit_ident_at(out, "r#match", Span::input(9));
  // This comparison covers text and rawness only, because the span is not part of equality; the
  // next line checks the span.
  EXPECT_EQ(get<Ident>(out[0]), (Ident{"match", true, {}}));
  EXPECT_EQ(get<Ident>(out[0]).span, Span::input(9));
  EXPECT_EQ(panic_message([&] { emit_ident(out, "r#self"); }), "`self` cannot be a raw identifier");
  // One call emits one identifier, so a path such as `a::b` has to be emitted piece by piece.
  EXPECT_EQ(panic_message([&] { emit_ident(out, "a::b"); }),
            "`\"a::b\"` is not a valid identifier");
}

// The generators' own words make the same trees as the checked forms.
TEST(Build, EmitWordsAsIdentsAndLifetimes) {
  // Writes out the kind, text, rawness or spacing of each tree and whether its span is the call
  // site. Comparing to_string() alone would miss a wrong span. Trees other than identifiers and
  // punctuation add only the separator, so they would need a branch of their own before being
  // compared here.
  const auto describe = [](const TokenStream& s) {
    std::string out;
    for (const TokenTree& t : s) {
      if (const auto* i = get_if<Ident>(&t))
        out += "ident " + i->printed() + (i->raw ? " raw" : "") + (i->span.is_call_site() ? "" : " at input");
      else if (const auto* p = get_if<Punct>(&t))
        out += std::string("punct ") + p->ch + (p->spacing == Spacing::Joint ? " joint" : " alone") +
               (p->span.is_call_site() ? "" : " at input");
      out += "; ";
    }
    return out;
  };
  // Both streams receive the same words in the same order, one through each family of functions,
  // so the two descriptions can be compared as a whole.
  TokenStream words, checked;
  emit_word(words, "kelp_lend");
  emit_ident(checked, "kelp_lend");
  emit_word(words, "Self");
  emit_ident(checked, "Self");
  emit_lifetime_word(words, "'kl_inner");
  emit_lifetime(checked, "'kl_inner");
  emit_punct_pair(words, "::");
  emit_punct_pair_checked(checked, "::");
  EXPECT_EQ(describe(words), describe(checked));
  EXPECT_EQ(words.to_string(), "kelp_lend Self 'kl_inner ::");
  TokenStream out;
  EXPECT_EQ(panic_message([&] { emit_punct_pair(out, "::="); }), "not a two-character operator: \"::=\"");
  EXPECT_NE(panic_message([&] { emit_punct_pair(out, "a:"); }), "<no panic>");
  EXPECT_NE(panic_message([&] { emit_punct(out, 'a'); }), "<no panic>");
  // A refused call must leave nothing behind, not even the first character of an operator.
  EXPECT_TRUE(out.empty());
}

TEST(Build, EmitPunctuation) {
  TokenStream out;
  emit_punct(out, ',');
  emit_punct_pair(out, "::");
  emit_punct_pair(out, "=>");
  ASSERT_EQ(out.size(), 5u);
  // In a two-character operator the first character is Joint and the second Alone. The Alone
  // ending keeps neighbours apart: `::` followed by `=>` prints with a space between them and does
  // not run together as `::=>`.
  const Spacing expected[] = {Spacing::Alone, Spacing::Joint, Spacing::Alone, Spacing::Joint,
                              Spacing::Alone};
  for (std::size_t k = 0; k < out.size(); ++k) {
    EXPECT_EQ(get<Punct>(out[k]).spacing, expected[k]) << k;
    EXPECT_TRUE(get<Punct>(out[k]).span.is_call_site());
  }
  EXPECT_EQ(out.to_string(), ", :: =>");
}

TEST(Build, EmitGroupKeepsInnerSpans) {
  TokenStream inner;
  inner.push(Ident{"x", false, Span::input(5)});
  TokenStream out;
  emit_group(out, Delimiter::Brace, inner);
  ASSERT_EQ(out.size(), 1u);
  const auto& g = get<Group>(out[0]);
  EXPECT_EQ(g.delimiter, Delimiter::Brace);
  // The group and its two delimiters are newly made, so they get call-site spans, while the
  // wrapped identifier still points at input 5. Errors about the wrapped code can therefore still
  // be placed in the input.
  EXPECT_TRUE(g.span.is_call_site());
  EXPECT_TRUE(g.span_open.is_call_site());
  EXPECT_TRUE(g.span_close.is_call_site());
  EXPECT_EQ(span_of_tree(g.inner()[0]), Span::input(5));
  EXPECT_EQ(out.to_string(), "{x}");
}

// A token's text is held in place up to 15 bytes and shared beyond: copies
// of long text point at the same bytes, and every copy, move and assignment
// keeps the text whole whichever form either side has.
TEST(Text, InPlaceOrShared) {
  // The lengths lie on both sides of the limit: 15 bytes is the longest text held in place and 16
  // the shortest that is shared. The 34-byte text has a NUL inside and gives its length, so any
  // handling that stopped at a NUL would cut it to `nul`.
  const std::string texts[] = {"",
                               "x",
                               "fifteen_bytes__",
                               "sixteen_bytes___",
                               std::string("nul\0inside_and_longer_than_sixteen", 34),
                               "\"h\\u{e9}llo w\u00f6rld, a literal well past the in-place size\""};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    const bool shared = t.size() > 15;
    TokenText a(t);
    EXPECT_EQ(a.view(), t);
    EXPECT_EQ(a.size(), t.size());
    TokenText copy = a;
    EXPECT_EQ(copy, a);
    // Equal pointers mean that the copy shares the bytes. A text held in place has its bytes
    // inside the object, so two objects have different pointers even when both are empty.
    EXPECT_EQ(copy.data() == a.data(), shared);
    TokenText moved = std::move(a);
    EXPECT_TRUE(a.empty());  // NOLINT: a moved-from text is empty
    EXPECT_EQ(moved, t);
    // A moved-from text can be assigned again. Clearing `copy` straight afterwards checks that `a`
    // does not depend on the object it was assigned from.
    a = copy;
    copy = TokenText();
    EXPECT_EQ(a, t);
    // Pairs the current text with each text in the list, itself included, so that assignment runs
    // between the two forms in every combination: the old value in place or shared, and the new
    // value in place or shared.
    for (const std::string& other : texts) {
      TokenText b(other);
      b = moved;
      EXPECT_EQ(b, t);
      TokenText c(other);
      c = std::move(b);
      EXPECT_EQ(c, t);
      TokenText d(other);
      // Self-assignment must keep the text as well. Releasing the old text before taking the new
      // one, or emptying the source after the move, would lose it here.
      TokenText& self = d;
      d = self;
      d = std::move(self);
      EXPECT_EQ(d, other);
    }
    {
      // `last` and `moved` hold the same text when `moved` is overwritten, so the assignment may
      // give up only its own hold on the bytes.
      const TokenText last = moved;
      moved = TokenText("y");
      EXPECT_EQ(last, t);
    }
    EXPECT_EQ(a, t);
  }
}

// Streams share their trees with copies and with the groups that wrap them;
// each stays a value: appending to one leaves every other as it was, also
// when what is appended is the stream itself or lives inside it.
TEST(Stream, CopiesAndGroupsStayValues) {
  const auto words = [](std::initializer_list<const char*> ws) {
    TokenStream s;
    for (const char* w : ws) emit_ident(s, w);
    return s;
  };
  TokenStream a = words({"a", "b"});
  const TokenStream copy = a;
  TokenStream wrapped;
  emit_group(wrapped, Delimiter::Parenthesis, a);
  // At this point the copy and the group both share trees with `a`, so only `a` may grow: it
  // becomes three words while the other two keep reading two.
  emit_ident(a, "c");
  EXPECT_EQ(a.to_string(), "a b c");
  EXPECT_EQ(copy.to_string(), "a b");
  EXPECT_EQ(wrapped.to_string(), "(a b)");

  struct Case {
    const char* name;
    // A plain function pointer, to which the lambdas below convert because they capture nothing; a
    // capturing lambda would not compile here.
    void (*change)(TokenStream&);
    const char* expected;
  };
  // Each case starts from `x (y) z`, where s[1] is the group. The argument of push or append can
  // lie inside the stream being changed, so it must stay readable while the storage grows.
  // Appending the stream to itself adds the three trees it had at the start and then stops, giving
  // six. Five pushes of s[1] take it from three trees to eight.
  const Case cases[] = {
      {"self appended", [](TokenStream& s) { s.append(s); }, "x (y) z x (y) z"},
      {"own group's stream appended",
       [](TokenStream& s) { s.append(get<Group>(s[1]).inner()); }, "x (y) z y"},
      {"own tree pushed while growing",
       [](TokenStream& s) {
         for (int k = 0; k < 5; ++k) s.push(s[1]);
       },
       "x (y) z (y) (y) (y) (y) (y)"},
      {"moved into a group and copied back",
       [](TokenStream& s) {
         // `s` is moved into the group and then assigned from that group's stream, so the two
         // share trees when the semicolon is added, and `s` must be usable again after the move.
         TokenStream outer;
         emit_group(outer, Delimiter::Bracket, std::move(s));
         s = get<Group>(outer[0]).inner();
         emit_punct(s, ';');
       },
       "x (y) z ;"},
  };
  for (const Case& c : cases) {
    TokenStream s = words({"x"});
    emit_group(s, Delimiter::Parenthesis, words({"y"}));
    emit_ident(s, "z");
    const TokenStream before = s;
    c.change(s);
    EXPECT_EQ(s.to_string(), c.expected) << c.name;
    EXPECT_EQ(before.to_string(), "x (y) z") << c.name;
  }
}

// A stream's own tree, of each kind, pushed onto it while it is full and its
// trees move to a larger block: the tree is copied before they move.
TEST(Stream, OwnTreesOfEachKindPushedWhileGrowing) {
  const std::string literal = "\"longer than in place\"";
  const std::string texts[] = {"x", "(y)", ";", literal};
  for (std::size_t kind = 0; kind < 4; ++kind) {
    TokenStream s;
    emit_ident(s, "x");
    emit_group(s, Delimiter::Parenthesis, [] {
      TokenStream y;
      emit_ident(y, "y");
      return y;
    }());
    emit_punct(s, ';');
    s.push(Literal{literal, Span::call_site(), no_input_literal});
    std::string expected = "x (y) ; " + literal;
    // Full at 4 and at 8 trees.
    for (int k = 0; k < 5; ++k) {
      switch (kind) {
        case 0: s.push(get<Ident>(s[0])); break;
        case 1: s.push(get<Group>(s[1])); break;
        case 2: s.push(get<Punct>(s[2])); break;
        default: s.push(get<Literal>(s[3])); break;
      }
      expected += " " + texts[kind];
    }
    EXPECT_EQ(s.to_string(), expected) << kind;
  }
}

// A group's stream is made from a stream, whose trees it shares, and reads
// like a pointer to it.
TEST(Stream, GroupStreamReadsLikeAPointer) {
  TokenStream s;
  emit_ident(s, "a");
  const Group g{Delimiter::Brace, s, Span::input(1), Span::input(2), Span::input(3)};
  EXPECT_TRUE(g.stream);
  EXPECT_EQ(g.stream->size(), 1u);
  // get() returns the address of the very stream that inner() refers to, not of a copy.
  EXPECT_EQ(g.stream.get(), &g.inner());
  EXPECT_EQ((*g.stream).to_string(), "a");
  // Equal begin iterators show that the group reads the same trees as `s`; a copied sequence would
  // begin at another address.
  EXPECT_EQ(g.inner().begin(), s.begin());
  EXPECT_EQ(g.span_close, Span::input(3));
  // A default-made group still has a stream to read, an empty one, so inner() needs no check
  // beforehand.
  EXPECT_TRUE(Group{}.inner().empty());
}

// A stream nested far deeper than the stack allows to recurse is released
// level by level, also when another owner keeps part of it alive.
TEST(Stream, DeepNestingReleasesWithoutRecursion) {
  // Releasing a million levels by recursion would take at least one stack frame for each level and
  // overrun an ordinary thread stack.
  constexpr int depth = 1'000'000;
  TokenStream kept;
  {
    TokenStream s;
    emit_ident(s, "leaf");
    for (int k = 0; k < depth; ++k) {
      TokenStream outer;
      emit_group(outer, Delimiter::Parenthesis, std::move(s));
      // This copy shares its levels with the stream that goes on growing. When `s` is destroyed at
      // the end of the scope, the release must stop at the level `kept` still holds and leave
      // everything below it intact.
      if (k == depth / 2) kept = outer;
      s = std::move(outer);
    }
  }
  // `s` is gone by now, so this walk reads only what `kept` preserved. It is a loop because
  // recursing to this depth would overrun the stack too.
  const TokenStream* at = &kept;
  int levels = 0;
  while (!at->empty() && holds_alternative<Group>((*at)[0])) {
    at = &get<Group>((*at)[0]).inner();
    ++levels;
  }
  // k counts from zero, so the group made at k = 500000 is number 500001.
  EXPECT_EQ(levels, depth / 2 + 1);
  EXPECT_EQ(at->to_string(), "leaf");
}

TEST(Build, EmitSeparated) {
  const auto emit = [](const std::vector<std::string>& items) {
    TokenStream out;
    emit_separated(out, items, [](TokenStream& o, const std::string& s) { emit_ident(o, s); });
    return out;
  };
  // Commas go between items only: none for an empty list, none for a single item and none after
  // the last.
  EXPECT_TRUE(emit({}).empty());
  EXPECT_EQ(emit({"a"}).to_string(), "a");
  const TokenStream three = emit({"a", "b", "c"});
  EXPECT_EQ(three.to_string(), "a , b , c");
  ASSERT_EQ(three.size(), 5u);
  // Three items and two commas make five trees, with the commas at the odd positions.
  for (std::size_t k : {1u, 3u}) {
    const auto& comma = get<Punct>(three[k]);
    EXPECT_EQ(comma.ch, ',');
    EXPECT_EQ(comma.spacing, Spacing::Alone);
  }
}

TEST(Error, CompileErrorTokens) {
  const Span s = Span::input(11);
  const Error e = error_at(s, "bad \"thing\" \\ \u00e9\n");
  EXPECT_EQ(e.start(), s);
  EXPECT_EQ(e.end(), s);
  const TokenStream out = compile_error_tokens(e);
  // The eight trees are two colons, `core`, two colons, `compile_error`, the exclamation mark and
  // the brace group. The indexes used below depend on this order.
  ASSERT_EQ(out.size(), 8u);
  // The leading `::` makes the path start at the crate names, so a module called `core` at the
  // place of expansion cannot be picked up by mistake.
  EXPECT_EQ(out.to_string(), ":: core :: compile_error ! {\"bad \\\"thing\\\" \\\\ \u00e9\\n\"}");
  const Spacing spacing[] = {Spacing::Joint, Spacing::Alone, Spacing::Joint, Spacing::Alone,
                             Spacing::Alone};
  // Positions of the punctuation, matched one to one with `spacing` above: the colon pairs at 0, 1
  // and 3, 4, and the exclamation mark at 6.
  const std::size_t punct_at[] = {0, 1, 3, 4, 6};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_EQ(get<Punct>(out[punct_at[k]]).spacing, spacing[k]) << punct_at[k];
  EXPECT_FALSE(get<Ident>(out[2]).raw);
  EXPECT_EQ(get<Ident>(out[5]).printed(), "compile_error");
  // The compiler reports an error where its tokens point, so a tree left with another span could
  // move the message away from the faulty input.
  for (const auto& tree : out) EXPECT_EQ(span_of_tree(tree), s);
  const auto& g = get<Group>(out[7]);
  EXPECT_EQ(g.delimiter, Delimiter::Brace);
  EXPECT_EQ(g.span_open, s);
  EXPECT_EQ(g.span_close, s);
  ASSERT_EQ(g.inner().size(), 1u);
  const auto& lit = get<Literal>(g.inner()[0]);
  EXPECT_EQ(lit.span, s);
  EXPECT_EQ(lit.input_ref, no_input_literal);
}

TEST(Error, StartAndEndSpans) {
  const Error e(ErrorMessage{"m", Span::input(1), Span::input(2)});
  const TokenStream out = compile_error_tokens(e);
  ASSERT_EQ(out.size(), 8u);
  // The seven trees before the group take the start span, and the group, its delimiters and the
  // literal take the end span. A compiler that joins the first and last span can then mark the
  // whole range from input 1 to input 2.
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(span_of_tree(out[k]), Span::input(1)) << k;
  const auto& g = get<Group>(out[7]);
  EXPECT_EQ(g.span, Span::input(2));
  EXPECT_EQ(g.span_open, Span::input(2));
  EXPECT_EQ(g.span_close, Span::input(2));
  EXPECT_EQ(span_of_tree(g.inner()[0]), Span::input(2));
}

TEST(Error, DebugForm) {
  EXPECT_EQ(error_at(Span::call_site(), "expected `;`").debug(), "Error(\"expected `;`\")");
  EXPECT_EQ(error_at(Span::call_site(), "a \"q\"\x1b").debug(), "Error(\"a \\\"q\\\"\\u{1b}\")");
}

}  // namespace
}  // namespace kl::tok

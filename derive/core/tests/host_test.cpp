// The host boundary: the byte format both ways, faults in the input buffer,
// exceptions inside the derive, and deep nesting.
#include "host/host.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/wire_adapter.hpp"
#include "lib/kl_derive.hpp"
#include "support/sample_items.hpp"
#include "syntax/lexer.hpp"
#include "tokens/panic.hpp"

namespace kl::host {
namespace {

using tok::Delimiter;
using tok::Spacing;
using tok::Span;
using tok::TokenStream;

// Every field of every tree, spans as codes. `as_rebuilt` leaves out what an
// output does not carry over the boundary: a group's open and close spans
// and the text of a literal that refers to the input.
void describe(const TokenStream& s, bool as_rebuilt, std::string& out) {
  for (const auto& tree : s) {
    if (const auto* g = get_if<tok::Group>(&tree)) {
      out += "G" + std::to_string(static_cast<int>(g->delimiter)) + "@" +
             std::to_string(g->span.code());
      if (!as_rebuilt)
        out += "/" + std::to_string(g->span_open.code()) + "/" + std::to_string(g->span_close.code());
      out += "[";
      describe(g->inner(), as_rebuilt, out);
      out += "] ";
    } else if (const auto* i = get_if<tok::Ident>(&tree)) {
      out += "I" + i->printed() + "@" + std::to_string(i->span.code()) + " ";
    } else if (const auto* p = get_if<tok::Punct>(&tree)) {
      out += std::string("P") + p->ch + (p->spacing == Spacing::Joint ? "j" : "a") + "@" +
             std::to_string(p->span.code()) + " ";
    } else {
      const auto& l = get<tok::Literal>(tree);
      const bool text = !as_rebuilt || l.input_ref == tok::no_input_literal;
      out += "L" + (text ? std::string(l.text) : std::string()) + "#" + std::to_string(l.input_ref) + "@" +
             std::to_string(l.span.code()) + " ";
    }
  }
}

std::string describe(const TokenStream& s, bool as_rebuilt = false) {
  std::string out;
  describe(s, as_rebuilt, out);
  return out;
}

// Takes the three spans apart, where tok::make_group takes a single one, so that a mix-up of
// whole, opening and closing span in the byte format becomes visible.
tok::Group group(Delimiter d, TokenStream inner, Span s, Span open, Span close) {
  return tok::Group{d, std::move(inner), s, open, close};
}

// `#[doc = "x"] pub struct r#S<'a> { ä: (u8), _: [_; 3] }` with every token
// kind, every delimiter and an invisible group; spans numbered as an adapter
// would push them.
TokenStream sample_input() {
  // Contents are built before the group that takes them by move, so the span numbers do not rise
  // in construction order. They use 0 to 28 once each, and the literals use 0 and 1; that is why
  // callers pass 29 spans and 2 literals to encode_input. A token added here needs those counts
  // raised too.
  TokenStream attr;
  attr.push(tok::Ident{"doc", false, Span::input(4)});
  attr.push(tok::Punct{'=', Spacing::Alone, Span::input(5)});
  attr.push(tok::Literal{"\"x\"", Span::input(6), 0});
  TokenStream paren;
  paren.push(tok::Ident{"u8", false, Span::input(17)});
  TokenStream bracket;
  bracket.push(tok::Ident{"_", false, Span::input(21)});
  bracket.push(tok::Punct{';', Spacing::Alone, Span::input(22)});
  bracket.push(tok::Literal{"3usize", Span::input(23), 1});
  TokenStream none;
  none.push(group(Delimiter::Bracket, std::move(bracket), Span::input(18), Span::input(19),
                  Span::input(20)));
  TokenStream body;
  // A name outside ASCII: its length in bytes differs from its length in characters.
  body.push(tok::Ident{"ä", false, Span::input(12)});
  body.push(tok::Punct{':', Spacing::Alone, Span::input(13)});
  body.push(group(Delimiter::Parenthesis, std::move(paren), Span::input(14), Span::input(15),
                  Span::input(16)));
  body.push(
      group(Delimiter::None, std::move(none), Span::input(24), Span::input(25), Span::input(26)));
  TokenStream s;
  s.push(tok::Punct{'#', Spacing::Alone, Span::input(0)});
  s.push(
      group(Delimiter::Bracket, std::move(attr), Span::input(1), Span::input(2), Span::input(3)));
  s.push(tok::Ident{"pub", false, Span::input(7)});
  s.push(tok::Ident{"S", true, Span::input(8)});
  // A lifetime is two trees: a joint quote followed by a plain identifier.
  s.push(tok::Punct{'\'', Spacing::Joint, Span::input(9)});
  s.push(tok::Ident{"a", false, Span::input(10)});
  s.push(
      group(Delimiter::Brace, std::move(body), Span::input(11), Span::input(27), Span::input(28)));
  return s;
}

// The start of an input: magic, version 1, then both counts as four bytes with the low byte first.
// header(4, 1) gives K L I 1, 4 0 0 0, 1 0 0 0.
Bytes header(std::uint32_t spans, std::uint32_t literals) {
  Bytes b = {'K', 'L', 'I', 1};
  for (const auto v : {spans, literals})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return b;
}

// Takes `b` by value, so one header can be extended again and again without being changed.
Bytes with(Bytes b, std::initializer_list<std::uint8_t> more) {
  b.insert(b.end(), more);
  return b;
}

// A result and its plan in vectors.
class AnswerPlace final : public ResultPlace {
 public:
  ResultRoom room(std::size_t bytes, std::size_t words) override {
    answer.result.assign(bytes, 0);
    answer.plan.assign(words, 0);
    return {answer.result.data(), words > 0 ? answer.plan.data() : nullptr};
  }
  Answer answer;
};

// `expand` into vectors.
Answer expanded(const Bytes& input, DeriveFn derive) {
  AnswerPlace place;
  expand(input, derive, place);
  return std::move(place.answer);
}

// `output` written as a success result, its spans indexed past `spans` input
// spans.
Answer encoded(const TokenStream& output, std::uint32_t spans) {
  AnswerPlace place;
  encode_success(output, spans, place);
  return std::move(place.answer);
}

// `answer` to an input of `input`'s header, decoded.
Output decoded_output(const Bytes& input, const Answer& answer) {
  auto out = decode_output(input, answer);
  if (auto* e = get_if<DecodeError>(&out)) {
    ADD_FAILURE() << e->message;
    return {};
  }
  return std::move(get<Output>(out));
}

// Runs the real C entry on `bytes`.
Output call_entry(const Bytes& bytes) {
  const Answer a = host::call_entry(bytes);
  if (a.result.empty()) {
    ADD_FAILURE() << "no result buffer";
    return {};
  }
  return decoded_output(bytes, a);
}

// Stands in for the derive, so that a test sees just the decoding of the input and the encoding of
// the output.
TokenStream identity(const TokenStream& s) { return s; }

TEST(Host, InputRoundTripKeepsEveryField) {
  const TokenStream in = sample_input();
  auto decoded = decode_input(encode_input(in, 29, 2));
  // The message is streamed only when the assertion fails. On success the variant holds no
  // DecodeError, and the get would be wrong.
  ASSERT_TRUE(holds_alternative<Input>(decoded)) << get<DecodeError>(decoded).message;
  const Input& got = get<Input>(decoded);
  EXPECT_EQ(got.span_count, 29u);
  EXPECT_EQ(got.literal_count, 2u);
  EXPECT_EQ(describe(got.stream), describe(in));
}

TEST(Host, OutputRoundTripKeepsSpansRecipesAndLiterals) {
  const Span located = Span::located_at(Span::call_site(), Span::input(7));
  TokenStream inner;
  inner.push(tok::Literal{"\"made\\n\"", located, tok::no_input_literal});
  inner.push(tok::Literal{"ignored", Span::input(3), 1});  // text is the adapter's
  TokenStream out;
  out.push(tok::Ident{"impl", false, Span::call_site()});
  out.push(tok::Ident{"x", false, located});
  out.push(tok::Ident{"type", true, Span::located_at(Span::call_site(), Span::input(2))});
  out.push(tok::Punct{':', Spacing::Joint, located});
  out.push(tok::make_group(Delimiter::Brace, std::move(inner), Span::input(5)));

  const Answer a = encoded(out, 8);
  const Output got = decoded_output(header(8, 2), a);
  EXPECT_FALSE(got.panicked);
  std::string expected = describe(out);
  // Only a literal the core made carries text over the boundary.
  const auto at = expected.find("Lignored");
  ASSERT_NE(at, std::string::npos);
  expected.erase(at + 1, 7);
  EXPECT_EQ(describe(got.stream), expected);
  // Two recipes, however often each is used.
  EXPECT_EQ(a.result[5], 2);
}

// Recipes of input indices in the flat table and far past it, enough of the
// latter to grow their table several times: numbered in order of first use
// and found again on every later use.
TEST(Host, RecipesOfNearAndFarInputIndicesAreNumberedOnce) {
  constexpr std::uint32_t spans = 0x7fffffffu;
  std::vector<std::uint32_t> indices;
  for (std::uint32_t k = 0; k < 300; ++k) {
    indices.push_back(k % 3 == 0 ? k : spans - 1 - 7919 * k);
    indices.push_back((1u << 22) + k);
  }
  TokenStream out;
  for (int round = 0; round < 2; ++round)
    for (const auto i : indices)
      out.push(tok::Punct{'+', Spacing::Alone, Span::located_at(Span::call_site(), Span::input(i))});
  const Answer a = encoded(out, spans);
  const Output got = decoded_output(header(spans, 0), a);
  EXPECT_EQ(describe(got.stream), describe(out));
  // The recipes' locations, in order of first use.
  std::uint32_t count = 0;
  std::memcpy(&count, a.result.data() + 5, 4);
  ASSERT_EQ(count, indices.size());
  for (std::size_t k = 0; k < indices.size(); ++k) {
    std::uint32_t location = 0;
    std::memcpy(&location, a.result.data() + 9 + 4 * k, 4);
    EXPECT_EQ(location, indices[k]) << k;
  }
}

// A fault in the user's item is an ordinary result whose tokens hold the error, not a panic
// result. `fn f` decodes well and fails later, in the parser.
TEST(Host, EntryAnswersUnparsableInputWithCompileError) {
  TokenStream in;
  in.push(tok::Ident{"fn", false, Span::input(0)});
  in.push(tok::Ident{"f", false, Span::input(1)});
  const Output got = call_entry(encode_input(in, 2, 0));
  ASSERT_FALSE(got.panicked);
  const std::string text = got.stream.to_string();
  EXPECT_NE(text.find("compile_error"), std::string::npos) << text;
  EXPECT_NE(text.find("expected one of: `struct`, `enum`, `union`"), std::string::npos) << text;
}

TEST(Host, ExceptionsBecomePanicResults) {
  struct Case {
    DeriveFn derive;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {[](const TokenStream&) -> TokenStream {
         kl::panic("unexpected unsupported untagged union");
       },
       "unexpected unsupported untagged union"},
      {[](const TokenStream&) -> TokenStream { throw std::runtime_error("runtime fault"); },
       "runtime fault"},
      {[](const TokenStream&) -> TokenStream { throw 42; }, std::nullopt},
  };
  const Bytes in = encode_input(sample_input(), 29, 2);
  for (const auto& c : cases) {
    const Answer a = expanded(in, c.derive);
    EXPECT_TRUE(a.plan.empty());
    const Output got = decoded_output(in, a);
    EXPECT_TRUE(got.panicked);
    if (c.message) {
      EXPECT_EQ(got.message, c.message);
    }
    EXPECT_TRUE(got.stream.empty());
  }
  // The next call works normally.
  EXPECT_FALSE(decoded_output(in, expanded(in, identity)).panicked);
}

// `out` written as a result and rebuilt from its plan, as the adapter sees it.
std::string round_trip(const TokenStream& out, std::uint32_t spans) {
  return describe(decoded_output(header(spans, 0), encoded(out, spans)).stream, true);
}

TEST(Host, PlannedResultCountsTreesResolvesSpansAndNumbersIdentifierTexts) {
  // `a { a r#a () b "s" } [a] #`, the raw `a` a text of its own.
  const Span located = Span::located_at(Span::call_site(), Span::input(3));
  TokenStream brace;
  brace.push(tok::Ident{"a", false, Span::input(1)});
  brace.push(tok::Ident{"a", true, Span::call_site()});
  brace.push(tok::make_group(Delimiter::Parenthesis, {}, located));
  brace.push(tok::Ident{"b", false, Span::call_site()});
  brace.push(tok::Literal{"\"s\"", Span::call_site(), tok::no_input_literal});
  TokenStream bracket;
  bracket.push(tok::Ident{"a", false, located});
  TokenStream out;
  out.push(tok::Ident{"a", false, Span::call_site()});
  out.push(tok::make_group(Delimiter::Brace, std::move(brace), Span::call_site()));
  out.push(tok::make_group(Delimiter::Bracket, std::move(bracket), Span::input(2)));
  out.push(tok::Punct{'#', Spacing::Alone, Span::call_site()});

  // The header with its one recipe (13 bytes), then the new texts only.
  const Answer a = encoded(out, 4);
  const std::vector<std::uint32_t>& words = a.plan;
  EXPECT_EQ(a.result, (Bytes{'K', 'L', 'O', 1, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'a', 'a', 'b', '"', 's', '"'}));
  // Span indices: 0 call site, 1 + i input span i, 5 the recipe. Texts by
  // offset from the end of the recipes and length.
  const std::vector<std::uint32_t> expected = {
      4,                        // top level: a, { }, [ ], #
      3, 0, 0, 0, 1,            // a, new
      1 | 1 << 8, 0, 5,         // { with 5 trees
      3, 2, 1,                  // a, seen as the first
      3 | 1 << 8, 0, 0, 1, 1,   // r#a, new
      1, 5, 0,                  // ( with none
      3, 0, 0, 2, 1,            // b, new
      6, 0, 3, 3,               // "s"
      1 | 2 << 8, 3, 1,         // [ with 1 tree
      3, 5, 1,                  // a, seen as the first
      4 | '#' << 8, 0,          // #
  };
  EXPECT_EQ(words, expected);
  EXPECT_EQ(round_trip(out, 4), describe(out, true));
}

// Identifiers are numbered by raw flag and text whatever their length: held
// in place (up to 15 bytes) or in a block of their own.
TEST(Host, PlannedResultNumbersIdentifiersOfEveryLength) {
  const std::vector<std::pair<std::string, bool>> idents = {
      {"a", false}, {"fifteen_bytes__", false}, {"sixteen_bytes___", false},
      {"a_much_longer_identifier_text", false}, {"a", true}, {"sixteen_bytes___", true}};
  TokenStream out;
  for (int twice = 0; twice < 2; ++twice)
    for (const auto& [text, raw] : idents) out.push(tok::Ident{text, raw, Span::call_site()});
  const Answer a = encoded(out, 0);
  const std::vector<std::uint32_t>& words = a.plan;
  std::string texts;
  for (const auto& [text, raw] : idents) texts += text;
  EXPECT_EQ(std::string(a.result.begin() + 9, a.result.end()), texts);
  // The first six are new (five words each), the second six seen (three).
  ASSERT_EQ(words.size(), 1 + 6 * 5 + 6 * 3);
  for (std::uint32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(words[1 + 5 * k + 2], 0u) << k;
    EXPECT_EQ(words[1 + 30 + 3 * k + 2], k + 1) << k;
  }
  EXPECT_EQ(round_trip(out, 0), describe(out, true));
}

// The C entry hands over the derive's output with its plan in one buffer, the
// plan's words aligned after the result's bytes; a result far larger than
// the encoder's first buffers, which grow many times while it is written,
// included.
TEST(Host, EntryHandsOverTheDerivesOutputWithItsPlan) {
  for (const std::size_t fields : {3, 3000}) {
    SCOPED_TRACE(fields);
    const auto lexed = syn::lex(test::wide_item(fields));
    ASSERT_TRUE(holds_alternative<syn::Lexed>(lexed));
    const auto& l = get<syn::Lexed>(lexed);
    const auto spans = static_cast<std::uint32_t>(l.locations.size());
    const Bytes in = encode_input(l.stream, spans, spans);
    std::size_t len = 0;
    const std::uint32_t* words = nullptr;
    std::size_t word_count = 0;
    std::uint8_t* p = kl_host_derive(in.data(), in.size(), &len, &words, &word_count);
    ASSERT_NE(p, nullptr);
    ASSERT_GT(len, 4u);
    EXPECT_EQ(p[4], 0) << "a panic result";
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(words), p + (len + 3) / 4 * 4);
    if (fields > 3) {
      EXPECT_GT(word_count, 64u * 1024);
    }
    const Answer a{Bytes(p, p + len), std::vector<std::uint32_t>(words, words + word_count)};
    kl_host_free(p, len);
    EXPECT_EQ(describe(decoded_output(in, a).stream, true), describe(kl_derive(l.stream), true));
  }

  // A panic result has no plan.
  const Bytes bad = header(0, 0);
  std::size_t len = 0;
  const std::uint32_t* words = nullptr;
  std::size_t word_count = 1;
  std::uint8_t* p = kl_host_derive(bad.data(), bad.size() - 1, &len, &words, &word_count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[4], 1);
  EXPECT_EQ(word_count, 0u);
  kl_host_free(p, len);
}

TEST(Host, MalformedInputsGivePanicResultsWithTheirFault) {
  const Bytes h = header(4, 1);  // 12 bytes
  struct Case {
    Bytes bytes;
    std::string message;
  };
  const std::string m = "malformed derive input: ";
  const Case cases[] = {
      {{}, m + "bad magic at byte 0"},
      {{'K', 'L', 'O', 1, 0, 0, 0, 0, 0, 0, 0, 0}, m + "bad magic at byte 0"},
      {{'K', 'L', 'I', 2}, m + "unsupported version 2 at byte 3"},
      {{'K', 'L', 'I', 1, 4, 0}, m + "truncated at byte 4"},
      {with(h, {9}), m + "bad tag 9 at byte 12"},
      {with(h, {6, 0, 0, 0, 0, 1, 0, 0, 0, 'x'}), m + "bad tag 6 at byte 12"},
      {with(h, {1, 4, 0, 0, 0, 0}), m + "bad delimiter 4 at byte 13"},
      {with(h, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0}), m + "truncated at byte 22"},
      {with(h, {2}), m + "unbalanced groups: close without open at byte 12"},
      {with(h,
            {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}),
       m + "unbalanced groups: 2 left open at the end at byte 40"},
      {with(h, {3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 'x'}),
       m + "span index 4 out of range (4 spans) at byte 13"},
      {with(h, {3, 0, 0, 0, 0, 2, 1, 0, 0, 0, 'x'}), m + "bad raw flag 2 at byte 17"},
      {with(h, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), m + "empty identifier at byte 22"},
      {with(h, {3, 0, 0, 0, 0, 0, 5, 0, 0, 0, 'x'}), m + "truncated at byte 22"},
      {with(h, {3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xff}), m + "invalid UTF-8 in identifier at byte 22"},
      {with(h, {3, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xc0, 0x80}),
       m + "invalid UTF-8 in identifier at byte 22"},
      {with(h, {3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0xed, 0xa0, 0x80}),
       m + "invalid UTF-8 in identifier at byte 22"},
      {with(h, {3, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xc3, 'x'}),
       m + "invalid UTF-8 in identifier at byte 22"},
      // Past the first eight bytes, which are read as one word.
      {with(h, {3, 0, 0, 0, 0, 0, 9, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xff}),
       m + "invalid UTF-8 in identifier at byte 22"},
      {with(h, {3, 0, 0, 0, 0, 0, 17, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b',
                'c', 'd', 'e', 'f', 'g', 'h', 0x80}),
       m + "invalid UTF-8 in identifier at byte 22"},
      {with(h, {4, 0, 0, 0, 0, 'a', 0}), m + "bad punctuation character 97 at byte 17"},
      {with(h, {4, 0, 0, 0, 0, '+'}), m + "truncated at byte 18"},
      {with(h, {4, 0, 0, 0, 0, '+', 2}), m + "bad spacing 2 at byte 18"},
      {with(h, {5, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, '1'}),
       m + "literal index 1 out of range (1 literals) at byte 17"},
      // A fault in a field comes before the record's end cut short.
      {with(h, {5, 0, 0, 0, 0, 1, 0, 0, 0}), m + "literal index 1 out of range (1 literals) at byte 17"},
      {with(h, {3, 4, 0, 0, 0}), m + "span index 4 out of range (4 spans) at byte 13"},
      {with(h, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), m + "empty literal at byte 25"},
      {with(h, {5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xfe}),
       m + "invalid UTF-8 in literal at byte 25"},
      {with(header(0x80000000u, 0), {}), m + "span count 2147483648 too large at byte 4"},
  };
  for (const auto& c : cases) {
    const Output got = call_entry(c.bytes);
    EXPECT_TRUE(got.panicked);
    EXPECT_EQ(got.message, c.message);
  }
  // Well-formed counterparts decode.
  EXPECT_FALSE(call_entry(with(h, {3, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xc3, 0xa4})).panicked);
  EXPECT_FALSE(
      call_entry(with(h, {3, 0, 0, 0, 0, 0, 9, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0xc3, 0xa4}))
          .panicked);
  EXPECT_FALSE(call_entry(h).panicked);
}

TEST(Host, EveryPrefixAndEveryByteFlipGivesAResult) {
  const Bytes good = encode_input(sample_input(), 29, 2);
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes prefix(good.begin(), good.begin() + n);
    const Output got = decoded_output(prefix, expanded(prefix, identity));
    // A prefix ending at a top-level record boundary is itself an input.
    if (!got.panicked) {
      EXPECT_LT(got.stream.size(), sample_input().size());
    }
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (const std::uint8_t v : {0x00, 0x01, 0x02, 0x07, 0x80, 0xff}) {
      Bytes b = good;
      b[i] = v;
      (void)decoded_output(b, expanded(b, identity));
    }
  }
}

// Deep enough to show recursion: at just 100 bytes of stack per level it would need 10 MB.
constexpr std::uint32_t deep = 100'000;

// `deep` nested parenthesis groups around one identifier.
TokenStream nested(std::uint32_t depth) {
  TokenStream s;
  // Spans are numbered from the outside in, three per group. With depth 2 the outer group has 0 to
  // 2, the inner one 3 to 5 and the identifier 6, which makes 3 * depth + 1 spans.
  s.push(tok::Ident{"x", false, Span::input(3 * depth)});
  // Builds from the inside out. The decrement sits in the condition so that the unsigned index
  // runs from depth - 1 down to 0 without wrapping below it.
  for (std::uint32_t i = depth; i-- > 0;) {
    TokenStream outer;
    outer.push(group(Delimiter::Parenthesis, std::move(s), Span::input(3 * i),
                     Span::input(3 * i + 1), Span::input(3 * i + 2)));
    s = std::move(outer);
  }
  return s;
}

// Follows a pointer down instead of calling itself, and stops at the first stream that is not
// exactly one group.
std::uint32_t depth_of(const TokenStream& s) {
  std::uint32_t depth = 0;
  const TokenStream* at = &s;
  while (at->size() == 1 && holds_alternative<tok::Group>((*at)[0])) {
    at = &get<tok::Group>((*at)[0]).inner();
    ++depth;
  }
  return depth;
}

TEST(Host, DeepNestingCrossesBothWaysWithoutRecursion) {
  const Bytes bytes = encode_input(nested(deep), 3 * deep + 1, 0);
  Output got = decoded_output(bytes, expanded(bytes, identity));
  ASSERT_FALSE(got.panicked) << got.message.value_or("");
  EXPECT_EQ(depth_of(got.stream), deep);

  // Through the real derive: the group is left over after `struct S;`.
  TokenStream item;
  item.push(tok::Ident{"struct", false, Span::input(3 * deep + 1)});
  item.push(tok::Ident{"S", false, Span::input(3 * deep + 2)});
  item.push(tok::Punct{';', Spacing::Alone, Span::input(3 * deep + 3)});
  item.append(nested(deep));
  const Bytes item_bytes = encode_input(item, 3 * deep + 4, 0);
  const Output derived = call_entry(item_bytes);
  ASSERT_FALSE(derived.panicked) << derived.message.value_or("");
  EXPECT_NE(derived.stream.to_string().find("unexpected token"), std::string::npos);

  // A deep input cut short is refused; its partly built groups are released.
  const Bytes cut(bytes.begin(), bytes.end() - 1000);
  const Output refused = decoded_output(cut, expanded(cut, identity));
  EXPECT_TRUE(refused.panicked);
}

}  // namespace
}  // namespace kl::host

// Deep input through the C entry: nesting far beyond real code is refused
// with one compile error at the first token past the limit, the deepest
// accepted nesting expands, and deep groups in tokens the parser does not
// read (attribute arguments, macro calls) pass through whole. None of it may
// overflow the stack, in the parse, the generators, printing or destruction.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/entry.hpp"
#include "support/rust_text.hpp"
#include "syntax/cursor.hpp"

namespace kl::test {
namespace {

constexpr std::uint32_t deep = 100'000;

std::string repeat(std::string_view s, std::uint32_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::uint32_t i = 0; i < n; ++i) out += s;
  return out;
}

// `head`, `open` n times, `mid`, `close` n times, `tail`: one line.
struct Shape {
  const char* name;  // a test name
  std::string_view head, open, mid, close, tail;
  // The deepest n that expands.
  std::uint32_t deepest;
  // Where the error stands for any n past the limit: in repetition `rep` of
  // `open`, `offset` characters in.
  std::uint32_t rep, offset;
  // Also tried at n = `deep`.
  bool far = false;

  std::string text(std::uint32_t n) const {
    return std::string(head) + repeat(open, n) + std::string(mid) + repeat(close, n) +
           std::string(tail);
  }
};

// Test names show the shape's name, not its bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Levels: each type is one, a path type with its generic argument list one
// (`Option<Option<u8>>` is two, `u8` none); each parenthesis, block, closure,
// invisible group and operand one; each prefix and postfix operator, cast and
// assignment that wraps an operand one more. Chains of left-associative
// binary operators are flat (`Flat` below). The field's type and an array
// length's array count too, so the forms inside an array length reach a
// little less than the limit on their own.
const Shape shapes[] = {
    {"references", "struct S<'a> { a: ", "&'a ", "u8", "", " }", 256, 256, 0, true},
    {"generic arguments", "struct S<'a> { a: ", "Vec<", "&'a u8", ">", " }", 255, 256, 3, true},
    // Paths that begin with `::` or a path word count as plain ones.
    {"absolute paths", "struct S<'a> { a: ", "::v::Vec<", "&'a u8", ">", " }", 255, 256, 8},
    {"crate paths", "struct S<'a> { a: ", "crate::V<", "&'a u8", ">", " }", 255, 256, 8},
    {"arrays", "struct S<'a> { a: ", "[", "&'a u8", "; 1]", " }", 255, 256, 0},
    {"function pointers", "struct S<'a> { a: &'a u8, b: ", "fn() -> ", "u8", "", " }", 256, 256, 0},
    {"qualified paths", "struct S<'a> { a: &'a u8, b: ", "<", "u8", " as A>::B", " }", 256, 256, 0},
    // Three levels a repetition (two argument lists and a trait object),
    // and the most stack a level.
    {"closure traits", "struct S<'a> { a: &'a u8, b: Box<dyn ", "Fn() -> Box<dyn ", "Fn()", ">", "> }",
     84, 84, 12},
    {"bounds", "struct S<'a, T> where T: ", "A<", "u8", ">", " { a: &'a T }", 256, 256, 1},
    {"parentheses", "struct S<'a> { a: &'a u8, b: [u8; ", "(", "1", ")", "] }", 254, 255, 0, true},
    {"prefix operators", "struct S<'a> { a: &'a u8, b: [u8; ", "-", "1", "", "] }", 254, 255, 0,
     true},
    {"prefix ranges", "struct S<'a> { a: &'a u8, b: [u8; ", "..=", "1", "", "] }", 254, 255, 0, true},
    {"assignments", "struct S<'a> { a: &'a u8, b: [u8; { x", " = x", "", "", " }] }", 253, 253, 3,
     true},
    {"method calls", "struct S<'a> { a: &'a u8, b: [u8; x", ".f()", "", "", "] }", 255, 255, 0},
    {"blocks", "struct S<'a> { a: &'a u8, b: [u8; ", "{", "1", "}", "] }", 254, 255, 0, true},
    {"closures", "struct S<'a> { a: &'a u8, b: [u8; ", "|| ", "1", "", "] }", 254, 255, 0},
    {"patterns", "struct S<'a> { a: &'a u8, b: [u8; { let ", "(", "x", ")", " = 1; 0 }] }", 253,
     254, 0},
    {"attribute values", "#[doc = ", "(", "1", ")", "] struct S<'a> { a: &'a u8 }", 255, 256, 0},
    {"discriminants", "enum E<'a> { A(&'a u8) = ", "(", "1", ")", " }", 255, 256, 0},
};

bool is_compile_error(const Expansion& e) {
  return e.text.find("compile_error") != std::string::npos || e.output.panicked;
}

class TooDeep : public testing::TestWithParam<Shape> {};

// Runs `work` on a thread with half the stack the compiler gives derives;
// an overflow ends the test binary.
void on_small_stack(const std::function<void()>& work) {
  constexpr std::size_t stack = 4u << 20;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack);
  pthread_t thread;
  const auto run = [](void* w) -> void* {
    (*static_cast<const std::function<void()>*>(w))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST_P(TooDeep, IsOneErrorAtTheFirstTokenPastTheLimit) {
  const Shape& s = GetParam();
  Expansion deepest, past;
  on_small_stack([&] {
    deepest = expand_text(s.text(s.deepest));
    past = expand_text(s.text(s.deepest + 1));
  });
  EXPECT_FALSE(is_compile_error(deepest)) << deepest.text;
  EXPECT_TRUE(is_compile_error(past));

  for (const std::uint32_t n : {1000u, s.far ? deep : 0u}) {
    if (n == 0) continue;
    SCOPED_TRACE(n);
    const syn::Lexed lexed = lex_text(s.text(n));
    const host::Bytes input = encode_lexed(lexed);
    const host::Output out = decode_result(input, call_entry(input));
    ASSERT_FALSE(out.panicked) << out.message.value_or("");
    EXPECT_EQ(out.stream.to_string(),
              ":: core :: compile_error ! {\"nested too deeply: more than " +
                  std::to_string(syn::max_nesting) + " levels\"}");
    ASSERT_EQ(out.stream.size(), 8u);
    const tok::Span at = tok::span_of_tree(out.stream[0]);
    ASSERT_FALSE(at.is_call_site());
    const std::uint32_t column = lexed.locations[at.input_index()].column;
    EXPECT_EQ(column, s.head.size() + s.rep * s.open.size() + s.offset);
    for (const auto& tree : out.stream) EXPECT_EQ(tok::span_of_tree(tree), at);
  }
}

INSTANTIATE_TEST_SUITE_P(Nesting, TooDeep, testing::ValuesIn(shapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

// Chains of left-associative binary operators are one level however long,
// with operators of one precedence or several: parsed in a loop, and flat
// in the tree that is printed, rewritten and dropped.
TEST(Nesting, FlatOperatorChainsOfAnyLengthExpand) {
  // Names rather than literals: the decoded output holds literals by
  // reference, without their text.
  const std::string sum = "a" + repeat(" + a", deep);
  const std::string mixed = "b" + repeat(" * c - d / e == f || g && h", deep / 8) + " < i";
  const std::string shifts = "(" + repeat("a << b | ", deep / 4) + "c) as usize";
  for (const std::string* len : {&sum, &mixed, &shifts}) {
    const std::string text = "struct S<'a> { a: &'a [u8; " + *len + "] }";
    Expansion e;
    on_small_stack([&] { e = expand_text(text); });
    ASSERT_FALSE(is_compile_error(e)) << e.text.substr(0, 200);
    // The field's type is printed into the implementation and compared
    // there token for token: its length expression comes back whole.
    EXPECT_NE(e.text.find(test::tokens(*len).to_string()), std::string::npos);
  }
}

// How deep groups nest, following the first group at each level.
std::uint32_t deepest_group(const tok::TokenStream& s) {
  std::uint32_t best = 0;
  std::vector<std::pair<const tok::TokenStream*, std::uint32_t>> todo{{&s, 0}};
  while (!todo.empty()) {
    auto [stream, depth] = todo.back();
    todo.pop_back();
    if (depth > best) best = depth;
    for (const auto& tree : *stream)
      if (const auto* g = get_if<tok::Group>(&tree)) todo.emplace_back(&g->inner(), depth + 1);
  }
  return best;
}

TEST(Nesting, DeepGroupsInUnparsedTokensPassThrough) {
  const std::string groups = repeat("[", deep) + repeat("]", deep);
  // Attribute arguments are kept as tokens; the copying implementation
  // names none of them.
  const Expansion attr = expand_text("#[doc(" + groups + ")] struct S { a: u8 }");
  EXPECT_FALSE(is_compile_error(attr)) << attr.text.substr(0, 200);
  EXPECT_NE(attr.text.find("KelpLend"), std::string::npos);

  // A macro call in a field type is printed twice into the borrowing
  // implementation, its groups whole, and encoded back.
  const Expansion mac = expand_text("struct S<'a> { a: &'a m!(" + groups + ") }");
  ASSERT_FALSE(is_compile_error(mac)) << mac.text.substr(0, 200);
  EXPECT_GE(deepest_group(mac.output.stream), deep);
  std::size_t calls = 0;
  for (std::size_t at = 0; (at = mac.text.find("m ! ([[[", at)) != std::string::npos; ++at) ++calls;
  EXPECT_EQ(calls, 2u);
}

// `s` with its brace group, and the brace groups nested alone in it, made
// invisible, as a fragment handed on through macro after macro arrives. The
// nest is built without recursion; the groups around it are a level or two.
tok::TokenStream braces_made_invisible(const tok::TokenStream& s) {
  tok::TokenStream out;
  for (const tok::TokenTree& tree : s) {
    const auto* outer = get_if<tok::Group>(&tree);
    if (!outer) {
      out.push(tree);
      continue;
    }
    if (outer->delimiter != tok::Delimiter::Brace) {
      out.push(tok::Group{outer->delimiter, tok::GroupStream(braces_made_invisible(outer->inner())), outer->span,
                          outer->span_open, outer->span_close});
      continue;
    }
    std::vector<const tok::Group*> chain{outer};
    while (chain.back()->inner().size() == 1) {
      const auto* g = get_if<tok::Group>(&chain.back()->inner()[0]);
      if (!g) break;
      chain.push_back(g);
    }
    tok::TokenStream inner = chain.back()->inner();
    for (std::size_t i = chain.size(); i-- > 0;) {
      const tok::Group& g = *chain[i];
      tok::TokenStream wrapped;
      wrapped.push(tok::Group{tok::Delimiter::None, tok::GroupStream(std::move(inner)), g.span, g.span_open,
                              g.span_close});
      inner = std::move(wrapped);
    }
    out.append(inner);
  }
  return out;
}

// Invisible groups nested around one node that keeps them, each a level:
// 200 expand (printed back whole where the implementation restates the
// node), 100,000 are one compile error.
TEST(Nesting, InvisibleGroupsAroundOneNode) {
  struct Form {
    const char *head, *node, *tail;
    bool restated;
  };
  const Form forms[] = {
      {"struct S<'a, T: ", "Copy", ">(&'a T);", true},
      {"struct S<'a, T>(&'a T, <T as ", "Tr", ">::B);", true},
      {"struct S<'a>(&'a u8, ", "pub", " u8);", false},
      {"#[", "doc = \"x\"", "] struct S<'a>(&'a u8);", false},
      {"", "struct S<'a>(&'a u8);", "", false},
  };
  for (const Form& f : forms) {
    for (const std::uint32_t n : {200u, deep}) {
      SCOPED_TRACE(std::string(f.node) + " " + std::to_string(n));
      syn::Lexed lexed = lex_text(f.head + repeat("{", n) + f.node + repeat("}", n) + f.tail);
      lexed.stream = braces_made_invisible(lexed.stream);
      const host::Bytes input = encode_lexed(lexed);
      host::Output out;
      on_small_stack([&] { out = decode_result(input, call_entry(input)); });
      ASSERT_FALSE(out.panicked) << out.message.value_or("");
      const std::string text = out.stream.to_string();
      EXPECT_EQ(text.find("nested too deeply") != std::string::npos, n == deep) << text.substr(0, 200);
      if (n != deep && f.restated) {
        EXPECT_GE(deepest_group(out.stream), n);
      }
    }
  }
}

// Parsing statements inside turbofish arguments inside statements must not
// try each level twice: that would take about 2^30 steps here.
TEST(Nesting, NestedStatementsAreParsedOnce) {
  const std::string text =
      "struct S { a: [u8; " + repeat("{ a::<[u8; ", 30) + "1" + repeat("]> }", 30) + "] }";
  EXPECT_FALSE(is_compile_error(expand_text(text)));
}

}  // namespace
}  // namespace kl::test

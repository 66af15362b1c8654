// The flat tree's expression parser against the node model's: the same dump
// or the same error at the same columns, and the same printed tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/token_diff.hpp"
#include "support/tree_compare.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_parse.hpp"

namespace kl {
namespace {

syn::Result<syn::Expr> old_expr(syn::Cursor& c) { return syn::parse_expr(c); }
syn::Status new_expr(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_expr(c, b); }

// Both parsers over `text`: the first difference of the printed tokens
// (texts, spacing, spans), or nothing. Both must succeed.
template <class T, class Old, class New>
std::optional<std::string> printed_difference(std::string_view text, Old&& old_parse, New&& new_parse) {
  const syn::Lexed lexed = test::lex_for_compare(text);
  auto node = test::parse_all<T>(lexed.stream, old_parse);
  if (!node) return "old parser: " + node.error().text();
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  if (auto st = new_parse(c, b); !st) return "new parser: " + st.error().text();
  const tok::TokenStream old_out = syn::print(node.value());
  const tok::TokenStream new_out = syn::printed(tree, 0);
  // Each way round: a Joint character on either side must be Joint on the
  // other, so the spacing is the same.
  if (auto d = test::first_difference(old_out, new_out)) return d;
  return test::first_difference(new_out, old_out);
}

// Each text: the same outcome, and where it parses the same printed tokens.
void expect_same_exprs(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const std::string old_outcome = test::model_outcome<syn::Expr>(text, old_expr);
    EXPECT_EQ(old_outcome, test::tree_outcome(text, new_expr)) << text;
    if (old_outcome.rfind("error: ", 0) != 0) {
      const auto diff = printed_difference<syn::Expr>(text, old_expr, new_expr);
      EXPECT_FALSE(diff) << text << ": " << diff.value_or("");
    }
  }
}

TEST(TreeExpr, OperatorsAndPrecedence) {
  expect_same_exprs({
      "1 + 2 * 3",
      "1 * 2 + 3",
      // Operators of one precedence make one flat chain.
      "1 - 2 - 3",
      "1 / 2 % 3",
      "1 + 2 - 3 * 4 / 5 + 6 * 7",
      "1 * 2 + 3 || 4 && 5 && 6",
      "(1 + 2) + 3",
      "_ = _ = 1",
      "1 += 2 -= 3",
      "1 <<= 2 = 3",
      "1<<=2>>=3",
      "1 << 2 + 3",
      "1 & 2 | 3 ^ 4",
      "1 || 2 && 3",
      "1 == 2 && 3 != 4",
      "1 < 2 | 3",
      "1 >= 2 >> 3",
      "1<=2",
      "true && false || true",
      "-1?",
      "1..2",
      "1..=2 + 1",
      "_ = 1..2",
      "1 || 2..3",
      "1..2 = 3",
      "..1",
      "1..",
      "..",
      "..=1",
      "1 + ..",
      "&mut *1",
      "*&1",
      "&&1",
      "&&mut 1",
      "!-*1",
      "&raw const 1",
      "&raw mut 1",
      "|| 1 + 2",
      "move || 1",
      "async move || 1",
      "|| || 1",
      "_ = || 1",
      "-|| 1",
      "_ = return 1",
      "break 'a 1 + 2",
  });
}

TEST(TreeExpr, PostfixOperators) {
  expect_same_exprs({
      "1?",
      "-1?",
      "(1).a",
      "(1).a.b",
      "(1).0",
      "(1)(2, 3,)",
      "(1)()",
      "[1][0]",
      "[1][0][1]",
      "(1).f()",
      "(1).f(2, 3)",
      "(1)?.a.await?.b(1, 2,)",
      "_.await",
      "-(1).a",
      "r#x.a",
  });
}

TEST(TreeExpr, Operands) {
  expect_same_exprs({
      "1",
      "\"s\"",
      "'c'",
      "1.5e3",
      "true",
      "false",
      "_",
      "()",
      "(1)",
      "(1,)",
      "(1, 2)",
      "((1))",
      "[]",
      "[1, 2,]",
      "[1; 2 * 3]",
      "[(1,), (), ((1))]",
      "return",
      "return 1",
      "yield",
      "yield 1",
      "break",
      "break 'a",
      "break 1",
      "continue",
      "continue 'a",
      "async + try",  // identifiers in older code
      "\"s\".len() + 'c' as usize",
  });
}

TEST(TreeExpr, Failures) {
  expect_same_exprs({
      "",
      "1 +",
      "(1 2)",
      "(1,,)",
      "1 == 2 == 3",
      "1 < 2 > 3",
      "1.. == 2",
      "(1).",
      "(1).1e3",
      "(1).f::<u8>",
      "..=",
      "let x = 1",
      "(let x = 1)",
      "break 1 2",
      "'a: 1",
      "'a 1",
      "[1; ]",
      "[1 2]",
      "[1; 2; 3]",
      "&raw",
      "1 as",
      "-",
      "*",
      "match 1",
      "match 1 { #![a] }",
      "|| -> u8 1",
  });
}

// An invisible group in expression position is one operand (a `$e:expr`
// fragment keeps its precedence), kept in the tree.
TEST(TreeExpr, InvisibleGroups) {
  expect_same_exprs({
      "$(1 + 2) * 3",
      "$(1)",
      "$($(1))",
      "$(1).f()",
      "$(1)?",
      "-$(1)",
      "$(1) + $(2)",
      "[$(1); $(2)]",
      "$(..)",
      "$(1 2)",
      "$()",
      "1 + $(2 * 3)",
  });
}

TEST(TreeExpr, ConstArguments) {
  auto old_arg = [](syn::Cursor& c) { return syn::parse_const_arg(c); };
  auto new_arg = [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_const_arg(c, b); };
  for (const char* text : {"1", "-1", "true", "false", "$(1 + 2)", "$(1)", "- x", "+", "", "-", "1 + 2"}) {
    EXPECT_EQ(test::model_outcome<syn::Expr>(text, old_arg), test::tree_outcome(text, new_arg)) << text;
  }
}

// A block-like expression in statement position ends at its braces unless
// `.` or `?` continues it.
TEST(TreeExpr, StatementExpressions) {
  for (const char* text : {"match 1 {}", "match 1 {}.f()", "match 1 {}?", "match 1 {} - 1", "1 + 2", "match 1 {}.a + 1",
                           "$(match 1 {})"}) {
    bool old_block = false, new_block = false;
    const std::string old_outcome = test::model_outcome<syn::Expr>(
        text, [&](syn::Cursor& c) { return syn::parse_stmt_expr(c, old_block); });
    const std::string new_outcome = test::tree_outcome(
        text, [&](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_stmt_expr(c, b, new_block); });
    EXPECT_EQ(old_outcome, new_outcome) << text;
    EXPECT_EQ(old_block, new_block) << text;
  }
}

TEST(TreeExpr, PathsStructsAndMacros) {
  expect_same_exprs({
      "a",
      "a::b::c",
      "::a",
      "self",
      "Self::X",
      "super::x + crate::y",
      "r#x.a",
      "async + try",  // identifiers in older code
      "a + b * c",
      "<T as Tr>::C",
      "<T>::C",
      "<[u8]>::len(x)",
      "<T as A> + 1",
      "<T as Tr<'a>>::C",
      "size_of::<T>()",
      "Vec::<Option<I>>::new()",
      "x.foo::<u8>(1)",
      "x.foo::<u8, Vec<u8>>(a)[0]",
      "x.foo::<u8>",
      "x.foo::<u8>.b",
      "x.0",
      "x.await?",
      "x?.y",
      "f(a)[b].c",
      "-x.0",
      "&raw",
      "&raw const x.y",
      "&raw mut *x",
      "S { a, b: 1, ..base }",
      "S {}",
      "S { .. }",
      "S { a, .. }",
      "S { a, }",
      "S { a: 1, b }",
      "<T as Tr>::C { 0: x }",
      "crate::S::<T> { #[cfg(x)] a: 1, 0: 2, }",
      "S { #[a] b }",
      "S { + }",
      "S { 0 }",
      "S { a, .., }",
      "S { a b }",
      "S { #[a] .. }",
      "S { ..base, }",
      "S { a: }",
      "m![1, 2]",
      "m!{ a b c }",
      "vec![1, 2, 3]",
      "a::b!(x)",
      "m!(1).f()",
      "m!x",
      "m!",
      "<T>::m!()",
      "match S {}",
      "match (S {}) {}",
      "match a.b {}",
      "match x",
      "break 'a a + b",
      "x = return y",
      "x = a..b",
      "a..b = c",
      "\"s\".len() + 'c' as usize + 1.5e3 as usize",
      "$(a + b) * c.d",
      "$(x).f()",
      "$(a b)",
      "$(m!(1))",
      "$(S { a })",
      "$(a)::b",
  });
}

TEST(TreeExpr, Casts) {
  expect_same_exprs({
      "x as u8 + 1",
      "a + b as u8",
      "x as u8 as u16",
      "!x as u8",
      "-1 as i8",
      "x as *const T as usize",
      "x as &'a dyn Tr",
      "x as u8 < 2",
      "(x as u8) < 2",
      "x as fn() -> u8",
      "a..b as u8",
      "x as",
      "x as 1",
      "x as $(u8)",
  });
}

// Attributes on an operand go on the outermost of its postfix operators;
// those before a prefix operator on the prefix.
TEST(TreeExpr, Attributes) {
  expect_same_exprs({
      "#[a] x",
      "f(#[a] x)",
      "#[a] - #[b] x",
      "#[a] x.y",
      "#[a] x.y()?",
      "#[a] x + 1",
      "#[a] &&x",
      "#[a] $(x)",
      "#[a = 1] x",
      "#[a(b, c)] #[d] x",
      "#![a] x",
      "#[a]",
      "#[a] ..",
      "[#[a] 1, #[b] 2]",
  });
}

// `x.0.1` comes as `x`, `.` and the float literal `0.1`. The node model
// splits the literal into two members and makes the dot between them; the
// tree keeps the one literal, a Member in the inner of the two fields, and
// prints the input as it came.
TEST(TreeExpr, TupleIndexFromFloatLiteralKeepsTheLiteral) {
  EXPECT_EQ(test::tree_outcome("x.0.1", new_expr),
            "(Expr (ExprField (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . (Member 0.1)))))");
  EXPECT_EQ(test::tree_outcome("x.0.1.f()", new_expr),
            "(Expr (ExprMethodCall (Expr (ExprField (Expr (ExprField (Expr (ExprPath (Path (PathSegment x)))) . "
            "(Member 0.1))))) . f ()))");
  const syn::Lexed lexed = test::lex_text("x.0.1");
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  ASSERT_TRUE(syn::parse_expr(c, b));
  const tok::TokenStream out = syn::printed(tree, 0);
  EXPECT_FALSE(test::first_difference(lexed.stream, out));
  EXPECT_FALSE(test::first_difference(out, lexed.stream));
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Deep input: the same levels are counted, so the deepest accepted nesting
// and the one error past it (at the same token) are the same, far past the
// limit too. Chains of left-associative operators are flat at any length.
TEST(TreeExpr, Nesting) {
  struct Shape {
    std::string_view open, mid, close;
  };
  const Shape shapes[] = {
      {"(", "1", ")"},     {"[", "1", "]"},       {"-", "1", ""},       {"&", "1", ""},
      {"&&", "1", ""},     {"!*", "1", ""},       {"", "x", ".f()"},    {"", "x", "[0]"},
      {"", "x", "?"},      {"", "x", ".a"},       {"x = ", "x", ""},    {"x += ", "x", ""},
      {"", "1", " as u8"}, {"|| ", "1", ""},      {"return ", "1", ""}, {"$(", "1", ")"},
      {"f(", "1", ")"},    {"S { a: ", "1", " }"}, {"1..", "2", ""},    {"(1, ", "2", ")"},
      {"#[a] (", "1", ")"}, {"{", "1", "}"},       {"{ ", "1", "; }"},   {"|x| ", "1", ""},
      {"if a { ", "1", " }"}, {"match 1 { _ => ", "1", " }"}, {"'a: loop { ", "1", " }"},
      {"unsafe { ", "1", " }"}, {"{ let x = ", "1", "; }"}, {"$({", "1", "})"},
  };
  for (const Shape& s : shapes) {
    for (const std::size_t n : {1u, 100u, 126u, 127u, 128u, 250u, 252u, 253u, 254u, 255u, 256u, 257u, 258u, 1000u}) {
      const std::string text = repeat(s.open, n) + std::string(s.mid) + repeat(s.close, n);
      EXPECT_EQ(test::model_outcome<syn::Expr>(text, old_expr), test::tree_outcome(text, new_expr))
          << s.open << s.mid << s.close << " " << n;
    }
  }
  // (The test's maker of invisible groups recurses: none that deep.)
  for (const Shape& s : {Shape{"(", "1", ")"}, Shape{"-", "1", ""}, Shape{"", "x", ".f()"}}) {
    const std::string text = repeat(s.open, 100'000) + std::string(s.mid) + repeat(s.close, 100'000);
    const std::string outcome = test::tree_outcome(text, new_expr);
    EXPECT_EQ(outcome.substr(0, outcome.find(" @")), "error: nested too deeply: more than 256 levels");
    EXPECT_EQ(test::model_outcome<syn::Expr>(text, old_expr), outcome);
  }
  for (const std::string_view op : {" + 1", " * 2 - 3 / 4 == 5 || 6 && 7", " << 1 | 2"}) {
    const std::string text = "1" + repeat(op, 20'000);
    const std::string outcome = test::tree_outcome(text, new_expr);
    EXPECT_NE(outcome.rfind("error: ", 0), 0u) << op;
    EXPECT_EQ(test::model_outcome<syn::Expr>(text, old_expr), outcome) << op;
  }
}

// Forms that hold a block or a pattern.
TEST(TreeExpr, FormsWithBlocksAndPatterns) {
  expect_same_exprs({
      "unsafe 1",
      "if 1",
      "|1 2| 1",
      "|a| a + 1",
      "|a, b: u8| a",
      "|a,| a",
      "|#[a] a| a",
      "move |a| a",
      "{}",
      "{ 1 }",
      "'a: {}",
      "unsafe { 1 }",
      "const { 1 }",
      "async move { 1 }",
      "async {}",
      "try { 1? }",
      "loop {}",
      "'a: loop { break 'a 1; }",
      "while true {}",
      "'b: while 1 < 2 {}",
      "if true {}",
      "if true { 1 } else if false {} else { 2 }",
      "if true {} else 1",
      "|| -> u8 { 1 }",
      "match 1 { _ => {} }",
      "match 1 { _ => 1, _ => { 2 } _ => 3 }",
      "match 1 { _ => 1 _ => 2 }",
      "match 1 { #![a] _ if true => m! {} _ => 2, }",
      "match 1 { _ => {}.f() }",
      "for x in 0..n {}",
      "for x y {}",
      "'c: for _ in 1.. {}",
      "if let Some(x) = a && let Ok(y) = b && x == y { 1 }",
      "while let Some(x) = it.next() && x > 0 {}",
      "if x == S {}",
      "match S { _ => 1 }",
      "for x in S {}",
      "while (S { a }).ok() {}",
      "if break {}",
      "if (1 { 2 }) {}",
      "{ let x = 1; x }",
      "$({ 1 }).f()",
      "|a, b: T| -> R { a }",
  });
}

// The texts of the node model's own tests of expressions (but `x.0.1`,
// above).
TEST(TreeExpr, CasesOfTheModelsTests) {
  expect_same_exprs({
      "a + b * c",
      "a * b + c",
      "a - b - c",
      "a / b % c",
      "a + b - c * d / e + f * g",
      "a * b + c || d && e && f",
      "(a + b) + c",
      "a = b = c",
      "a += b -= c",
      "a <<= b = c",
      "a << b + c",
      "a & b | c ^ d",
      "a || b && c",
      "a == b && c != d",
      "a < b | c",
      "a >= b >> c",
      "-a.b()",
      "-a?",
      "!x as u8",
      "x as u8 + 1",
      "a + b as u8",
      "x as u8 as u16",
      "&mut *x",
      "*&x",
      "&&x",
      "&raw const x",
      "&raw mut x",
      "&raw",
      "x?.y",
      "f(a)[b].c",
      "x.await?",
      "a..b",
      "a..=b + 1",
      "x = a..b",
      "a || b..c",
      "a..b = c",
      "..a",
      "a..",
      "..",
      "|x| x + 1",
      "a = |x| x",
      "x = return y",
      "break 'a a + b",
      "if a { b } else if c {} else { e }",
      "match x { A | B if c => 1, _ => {} C => 2 }",
      "'a: loop { break 'a 1; }",
      "while let Some(x) = it.next() && x > 0 {}",
      "for x in 0..n {}",
      "|a, b: T| -> R { a }",
      "async move |x| x",
      "move || 1",
      "S { a, b: 1, ..base }",
      "S { .. }",
      "<T as Tr>::C { 0: x }",
      "m![1, 2]",
      "[0u8; N * 2]",
      "[a, b,]",
      "(a,)",
      "()",
      "(a)",
      "async move { 1 }",
      "const { 3 }",
      "unsafe { x }",
      "try { x? }",
      "size_of::<T>()",
      "x.foo::<u8>(1)",
      "<T as Tr>::C",
      "f(#[a] x)",
      "true",
      "async + try",
      "_",
      "yield",
      "return",
      "continue 'a",
      "if x == S {}",
      "match S { _ => 1 }",
      "for x in S {}",
      "while (S { a }).ok() {}",
      "for x in 0.. {}",
      "if break {}",
      "a + b * c - d / e % f",
      "a <<= b >>= c",
      "x as *const T as usize",
      "!-*x",
      "&raw const x.y",
      "x?.y.await?.z(1, 2,)",
      "x.foo::<u8, Vec<u8>>(a)[0]",
      "a..=b",
      "f(|| 1, |a, b: u8| -> u8 { a + b }, move |x| x, async move |x| x)",
      "crate::S::<T> { #[cfg(x)] a: 1, 0: 2, }",
      "<T as Tr<'a>>::C",
      "<[u8]>::len(x)",
      "m!{ a b c }",
      "vec![1, 2, 3]",
      "[(a,), (), ((a))]",
      "if let Some(x) = a && let Ok(y) = b && x == y { 1 } else if c { 2 } else { 3 }",
      "match x { #[a] A | B if c => 1, C(d, ..) => {} | D { e, f: g, .. } => d, _ => m!(), }",
      "match x { 0..=9 | -3 | 'a'..'z' | X::Y.. => 1, [a, rest @ .., b] => 2, (&mut p, &&q) => 3 }",
      "'outer: for (i, x) in v.iter().enumerate() { continue 'outer; }",
      "'b: while x { break 'b; }",
      "'l: loop { break 'l x; }",
      "'c: { 1 }",
      "unsafe { f() }",
      "async { x.await }",
      "const { N + 1 }",
      "",
      "a +",
      "(a b)",
      "f(1,,)",
      "a == b == c",
      "a < b > c",
      "a.. == b",
      "x.",
      "x.1e3",
      "x.foo::<u8>",
      "x as",
      "..=",
      "let x = 1",
      "a(let x = 1)",
      "match x",
      "match x { A 1 }",
      "match x { A => 1 B => 2 }",
      "match x { S { + } => 1 }",
      "match x { 0..= => 1 }",
      "match x { & => 1 }",
      "if a",
      "if a {} else b",
      "'a: x",
      "'a x",
      "for x y {}",
      "unsafe 1",
      "|a b| a",
      "|| -> u8 1",
      "m!x",
      "<T as A> + 1",
      "S { + }",
      "S { 0 }",
      "S { a, .., }",
      "[1; ]",
      "[1 2]",
      "{ a b }",
      "{ let x = 1 }",
      "{ let x }",
      "{ fn f() }",
      "{ use a }",
      "break 1 2",
      "a + b * -c",
      "f::<Vec<&'a T>>(x, |y: u8| -> u8 { y }, [0; 4])",
      "match v { Some(ref x) if x > 0 => x, (a, ..) | [a, _] => a, _ => 0 }",
      "async move { let S { a, b: [c, ..] } = s; for i in 0..n { x.m::<T>(i)?; } }",
      "<T as Tr<'a>>::C { f: if let Some(x) = y { x } else { loop { break 'l 1 } } }",
      "&raw const *p as *const [u8; N]",
      "x as T",
      "f::<A>(x).m::<B>()",
      "match x { S::<V> { .. } | <W>::K => () }",
      "Vec::<Option<I>>::new()",
  });
}

}  // namespace
}  // namespace kl

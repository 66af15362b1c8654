// The expression, pattern and statement parsers: precedence and
// associativity, tree shapes, exact round trips, statement rules, failures
// with their positions, and the records a walk over the tree reaches.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

syn::Parsed parse_expr_text(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_expr(c, b); }
syn::Parsed parse_pat_text(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_pat(c, b); }
syn::Parsed parse_block_text(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_block(c, b); }

// The dump with one-word leaves: a path expression, type path or binding of
// one identifier, a literal and a member stand as their token.
std::string brief(std::string dump) {
  // A captured token may hold no space or parenthesis. So `(Expr (ExprPath (Path (PathSegment
  // a))))` becomes `a`, while a path of two segments, a segment with generic arguments or an
  // expression with attributes keeps its long form. PatLit has no rule, which is why literal
  // patterns stay spelled out in the tables.
  const std::pair<const char*, const char*> rules[] = {
      {R"(\(Expr \(ExprPath \(Path \(PathSegment ([^ ()]+)\)\)\)\))", "$1"},
      {R"(\(Expr \(ExprLit ([^ ()]+)\)\))", "$1"},
      {R"(\(Type \(TypePath \(Path \(PathSegment ([^ ()]+)\)\)\)\))", "$1"},
      {R"(\(Pat \(PatIdent ([^ ()]+)\)\))", "$1"},
      {R"(\(Member ([^ ()]+)\))", "$1"},
  };
  // Each rule replaces all its matches in the dump and works on the result of the rule before it.
  for (const auto& [from, to] : rules) dump = std::regex_replace(dump, std::regex(from), to);
  return dump;
}

struct DumpCase {
  const char* text;
  const char* dump;  // brief
};

template <class Parse>
void expect_dumps(const std::vector<DumpCase>& cases, Parse parse) {
  for (const auto& tc : cases) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse node(s, parse);
    ASSERT_TRUE(node.ok()) << tc.text << ": " << node.error().text();
    EXPECT_EQ(brief(node.dump()), tc.dump) << tc.text;
  }
}

// The printed record of every TypePath, in order.
std::vector<std::string> type_paths(const test::TreeParse& t) {
  std::vector<std::string> seen;
  for (syn::NodeId n = 0; n < t.tree().size(); ++n)
    if (t.tree().kind(n) == syn::NodeKind::TypePath) seen.push_back(test::canonical(t.printed(n)));
  return seen;
}

TEST(ParseExpr, PrecedenceAndAssociativity) {
  expect_dumps(
      {
          {"a + b * c", "(Expr (ExprBinary a + (Expr (ExprBinary b * c))))"},
          {"a * b + c", "(Expr (ExprBinary (Expr (ExprBinary a * b)) + c))"},
          // Operators of one precedence make one flat chain.
          {"a - b - c", "(Expr (ExprBinary a - b - c))"},
          {"a / b % c", "(Expr (ExprBinary a / b % c))"},
          {"a + b - c * d / e + f * g",
           "(Expr (ExprBinary a + b - (Expr (ExprBinary c * d / e)) + (Expr (ExprBinary f * g))))"},
          {"a * b + c || d && e && f",
           "(Expr (ExprBinary (Expr (ExprBinary (Expr (ExprBinary a * b)) + c)) || "
           "(Expr (ExprBinary d && e && f))))"},
          {"(a + b) + c", "(Expr (ExprBinary (Expr (ExprParen ((Expr (ExprBinary a + b)) ))) + c))"},
          {"a = b = c", "(Expr (ExprAssign a = (Expr (ExprAssign b = c))))"},
          {"a += b -= c", "(Expr (ExprBinary a += (Expr (ExprBinary b -= c))))"},
          {"a <<= b = c", "(Expr (ExprBinary a <<= (Expr (ExprAssign b = c))))"},
          {"a << b + c", "(Expr (ExprBinary a << (Expr (ExprBinary b + c))))"},
          {"a & b | c ^ d", "(Expr (ExprBinary (Expr (ExprBinary a & b)) | (Expr (ExprBinary c ^ d))))"},
          {"a || b && c", "(Expr (ExprBinary a || (Expr (ExprBinary b && c))))"},
          {"a == b && c != d",
           "(Expr (ExprBinary (Expr (ExprBinary a == b)) && (Expr (ExprBinary c != d))))"},
          {"a < b | c", "(Expr (ExprBinary a < (Expr (ExprBinary b | c))))"},
          {"a >= b >> c", "(Expr (ExprBinary a >= (Expr (ExprBinary b >> c))))"},
          {"-a.b()", "(Expr (ExprUnary - (Expr (ExprMethodCall a . b ()))))"},
          {"-a?", "(Expr (ExprUnary - (Expr (ExprTry a ?))))"},
          {"!x as u8", "(Expr (ExprCast (Expr (ExprUnary ! x)) as u8))"},
          {"x as u8 + 1", "(Expr (ExprBinary (Expr (ExprCast x as u8)) + 1))"},
          {"a + b as u8", "(Expr (ExprBinary a + (Expr (ExprCast b as u8))))"},
          {"x as u8 as u16", "(Expr (ExprCast (Expr (ExprCast x as u8)) as u16))"},
          {"&mut *x", "(Expr (ExprReference & mut (Expr (ExprUnary * x))))"},
          {"*&x", "(Expr (ExprUnary * (Expr (ExprReference & x))))"},
          {"&&x", "(Expr (ExprReference & (Expr (ExprReference & x))))"},
          {"&raw const x", "(Expr (ExprRawAddr & raw const x))"},
          {"&raw mut x", "(Expr (ExprRawAddr & raw mut x))"},
          {"&raw", "(Expr (ExprReference & raw))"},
          {"x?.y", "(Expr (ExprField (Expr (ExprTry x ?)) . y))"},
          {"f(a)[b].c", "(Expr (ExprField (Expr (ExprIndex (Expr (ExprCall f (a ))) [ b ])) . c))"},
          {"x.0.1", "(Expr (ExprField (Expr (ExprField x . 0.1))))"},  // `0.1` one literal
          {"-x.0.1", "(Expr (ExprUnary - (Expr (ExprField (Expr (ExprField x . 0.1))))))"},
          {"x.await?", "(Expr (ExprTry (Expr (ExprAwait x . await)) ?))"},
          {"a..b", "(Expr (ExprRange a .. b))"},
          {"a..=b + 1", "(Expr (ExprRange a ..= (Expr (ExprBinary b + 1))))"},
          {"x = a..b", "(Expr (ExprAssign x = (Expr (ExprRange a .. b))))"},
          {"a || b..c", "(Expr (ExprRange (Expr (ExprBinary a || b)) .. c))"},
          {"a..b = c", "(Expr (ExprAssign (Expr (ExprRange a .. b)) = c))"},
          {"..a", "(Expr (ExprRange .. a))"},
          {"a..", "(Expr (ExprRange a ..))"},
          {"..", "(Expr (ExprRange ..))"},
          {"|x| x + 1", "(Expr (ExprClosure | (ClosureParam x) | (Expr (ExprBinary x + 1))))"},
          {"a = |x| x", "(Expr (ExprAssign a = (Expr (ExprClosure | (ClosureParam x) | x))))"},
          {"x = return y", "(Expr (ExprAssign x = (Expr (ExprReturn return y))))"},
          {"break 'a a + b", "(Expr (ExprBreak break 'a (Expr (ExprBinary a + b))))"},
      },
      parse_expr_text);
}

TEST(ParseExpr, TreeShapes) {
  expect_dumps(
      {
          {"if a { b } else if c {} else { e }",
           "(Expr (ExprIf if a (Block { (Stmt (StmtExpr b)) }) else (Expr (ExprIf if c (Block { }) "
           "else (Expr (ExprBlock (Block { (Stmt (StmtExpr e)) })))))))"},
          {"match x { A | B if c => 1, _ => {} C => 2 }",
           "(Expr (ExprMatch match x { (Arm (Pat (PatOr A | B)) if c => 1 ,) (Arm (Pat (PatWild "
           "_)) "
           "=> (Expr (ExprBlock (Block { })))) (Arm C => 2) }))"},
          {"'a: loop { break 'a 1; }",
           "(Expr (ExprLoop (Label 'a :) loop (Block { (Stmt (StmtExpr (Expr (ExprBreak break 'a "
           "1)) ;)) })))"},
          {"while let Some(x) = it.next() && x > 0 {}",
           "(Expr (ExprWhile while (Expr (ExprBinary (Expr (ExprLet let (Pat (PatTupleStruct (Path "
           "(PathSegment Some)) (x ))) = (Expr (ExprMethodCall it . next ())))) && (Expr "
           "(ExprBinary x > "
           "0)))) (Block { })))"},
          {"for x in 0..n {}", "(Expr (ExprForLoop for x in (Expr (ExprRange 0 .. n)) (Block { })))"},
          {"|a, b: T| -> R { a }",
           "(Expr (ExprClosure | (ClosureParam a) , (ClosureParam b : T) | (ReturnType -> R) (Expr "
           "(ExprBlock (Block { (Stmt (StmtExpr a)) })))))"},
          {"async move |x| x", "(Expr (ExprClosure async move | (ClosureParam x) | x))"},
          {"move || 1", "(Expr (ExprClosure move | | 1))"},
          {"S { a, b: 1, ..base }",
           "(Expr (ExprStruct (Path (PathSegment S)) { (FieldValue a) , (FieldValue b : 1) , .. "
           "base }))"},
          {"S { .. }", "(Expr (ExprStruct (Path (PathSegment S)) { .. }))"},
          {"<T as Tr>::C { 0: x }",
           "(Expr (ExprStruct (QSelf < T as (Path (PathSegment Tr)) >) (Path :: (PathSegment C)) { "
           "(FieldValue 0 : x) }))"},
          {"m![1, 2]", "(Expr (ExprMacro (Macro (Path (PathSegment m)) ! [1 , 2])))"},
          {"[0u8; N * 2]", "(Expr (ExprRepeat [ 0u8 ; (Expr (ExprBinary N * 2)) ]))"},
          {"[a, b,]", "(Expr (ExprArray [ a , b , ]))"},
          {"(a,)", "(Expr (ExprTuple (a , )))"},
          {"()", "(Expr (ExprTuple ()))"},
          {"(a)", "(Expr (ExprParen (a )))"},
          {"async move { 1 }", "(Expr (ExprAsync async move (Block { (Stmt (StmtExpr 1)) })))"},
          {"const { 3 }", "(Expr (ExprConst const (Block { (Stmt (StmtExpr 3)) })))"},
          {"unsafe { x }", "(Expr (ExprUnsafe unsafe (Block { (Stmt (StmtExpr x)) })))"},
          {"try { x? }", "(Expr (ExprTryBlock try (Block { (Stmt (StmtExpr (Expr (ExprTry x ?)))) })))"},
          {"size_of::<T>()",
           "(Expr (ExprCall (Expr (ExprPath (Path (PathSegment size_of (AngleBracketedArgs :: < "
           "(GenericArgument T) >))))) ()))"},
          {"x.foo::<u8>(1)",
           "(Expr (ExprMethodCall x . foo (AngleBracketedArgs :: < (GenericArgument u8) >) (1 )))"},
          {"<T as Tr>::C",
           "(Expr (ExprPath (QSelf < T as (Path (PathSegment Tr)) >) (Path :: (PathSegment C))))"},
          {"f(#[a] x)",
           "(Expr (ExprCall f ((Expr (Attribute # [ (Path (PathSegment a)) ]) (ExprPath (Path "
           "(PathSegment x)))) )))"},
          {"true", "true"},
          {"async + try", "(Expr (ExprBinary async + try))"},  // identifiers in older code
          {"_", "(Expr (ExprInfer _))"},
          {"yield", "(Expr (ExprYield yield))"},
          {"return", "(Expr (ExprReturn return))"},
          {"continue 'a", "(Expr (ExprContinue continue 'a))"},
      },
      parse_expr_text);
}

TEST(ParsePat, TreeShapes) {
  expect_dumps(
      {
          {"_", "(Pat (PatWild _))"},
          {"ref mut x @ Some(_)",
           "(Pat (PatIdent ref mut x @ (Pat (PatTupleStruct (Path (PathSegment Some)) ((Pat "
           "(PatWild _)) )))))"},
          {"-1", "(Pat (PatLit - 1))"},
          {"true", "(Pat (PatLit true))"},
          {"'a'..='z'", "(Pat (PatRange (Pat (PatLit 'a')) ..= (Pat (PatLit 'z'))))"},
          {"0..", "(Pat (PatRange (Pat (PatLit 0)) ..))"},
          {"..=5", "(Pat (PatRange ..= (Pat (PatLit 5))))"},
          {"-5..-1", "(Pat (PatRange (Pat (PatLit - 5)) .. (Pat (PatLit - 1))))"},
          {"A::B..=C::D",
           "(Pat (PatRange (Pat (PatPath (Path (PathSegment A) :: (PathSegment B)))) ..= (Pat "
           "(PatPath "
           "(Path (PathSegment C) :: (PathSegment D))))))"},
          {"S(a, ..)", "(Pat (PatTupleStruct (Path (PathSegment S)) (a , (Pat (PatRest ..)) )))"},
          {"S { a, b: p, ref c, .. }",
           "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat a) , (FieldPat b : p) , (FieldPat "
           "(Pat "
           "(PatIdent ref c))) , .. }))"},
          {"S { 0: a, #[cfg(x)] .. }",
           "(Pat (PatStruct (Path (PathSegment S)) { (FieldPat 0 : a) , (Attribute # [ (Path "
           "(PathSegment "
           "cfg)) (x) ]) .. }))"},
          {"(a, b)", "(Pat (PatTuple (a , b )))"},
          {"(a,)", "(Pat (PatTuple (a , )))"},
          {"(..)", "(Pat (PatTuple ((Pat (PatRest ..)) )))"},
          {"(p)", "(Pat (PatParen (p )))"},
          {"[a, .., b]", "(Pat (PatSlice [ a , (Pat (PatRest ..)) , b ]))"},
          {"[first, rest @ ..]", "(Pat (PatSlice [ first , (Pat (PatIdent rest @ (Pat (PatRest ..)))) ]))"},
          {"&mut p", "(Pat (PatReference & mut p))"},
          {"&&p", "(Pat (PatReference & (Pat (PatReference & p))))"},
          {"a | b", "(Pat (PatOr a | b))"},
          {"| a", "(Pat (PatOr | a))"},
          {"Some(A | B)", "(Pat (PatTupleStruct (Path (PathSegment Some)) ((Pat (PatOr A | B)) )))"},
          {"m!(x)", "(Pat (PatMacro (Macro (Path (PathSegment m)) ! (x))))"},
          {"<T as Tr>::C",
           "(Pat (PatPath (QSelf < T as (Path (PathSegment Tr)) >) (Path :: (PathSegment C))))"},
          {"x::<u8>",
           "(Pat (PatPath (Path (PathSegment x (AngleBracketedArgs :: < (GenericArgument u8) "
           ">)))))"},
      },
      parse_pat_text);
}

// A block-like expression ends its statement unless `.` or `?` continues
// it; a macro call with braces or a `;` is a statement of its own; items
// are kept as tokens up to their `;` or body.
TEST(ParseStmt, Statements) {
  expect_dumps(
      {
          {"{ let x: u8 = 1; }", "(Block { (Stmt (Local let x : u8 = 1 ;)) })"},
          {"{ let Some(x) = y else { return; }; x }",
           "(Block { (Stmt (Local let (Pat (PatTupleStruct (Path (PathSegment Some)) (x ))) = y "
           "else (Block "
           "{ (Stmt (StmtExpr (Expr (ExprReturn return)) ;)) }) ;)) (Stmt (StmtExpr x)) })"},
          {"{ ; f(); g() }",
           "(Block { (Stmt (StmtEmpty ;)) (Stmt (StmtExpr (Expr (ExprCall f ())) ;)) (Stmt "
           "(StmtExpr (Expr "
           "(ExprCall g ())))) })"},
          {"{ println!(\"x\"); m! { } m!(1) }",
           "(Block { (Stmt (StmtMacro (Macro (Path (PathSegment println)) ! (\"x\")) ;)) (Stmt "
           "(StmtMacro "
           "(Macro (Path (PathSegment m)) ! {}))) (Stmt (StmtExpr (Expr (ExprMacro (Macro (Path "
           "(PathSegment "
           "m)) ! (1)))))) })"},
          {"{ m!(1).foo() }",
           "(Block { (Stmt (StmtExpr (Expr (ExprMethodCall (Expr (ExprMacro (Macro (Path "
           "(PathSegment m)) ! "
           "(1)))) . foo ())))) })"},
          {"{ if a {} - 1 }",
           "(Block { (Stmt (StmtExpr (Expr (ExprIf if a (Block { }))))) (Stmt (StmtExpr (Expr "
           "(ExprUnary - "
           "1)))) })"},
          {"{ match x {}.foo() }",
           "(Block { (Stmt (StmtExpr (Expr (ExprMethodCall (Expr (ExprMatch match x { })) . foo "
           "())))) })"},
          {"{ loop {}? }",
           "(Block { (Stmt (StmtExpr (Expr (ExprTry (Expr (ExprLoop loop (Block { }))) ?)))) })"},
          {"{ x = 1; }", "(Block { (Stmt (StmtExpr (Expr (ExprAssign x = 1)) ;)) })"},
          {"{ #[cfg(x)] let a = 1; #[attr] a + 1 }",
           "(Block { (Stmt (Local (Attribute # [ (Path (PathSegment cfg)) (x) ]) let a = 1 ;)) "
           "(Stmt "
           "(StmtExpr (Expr (Attribute # [ (Path (PathSegment attr)) ]) (ExprBinary a + 1)))) })"},
          {"{ #![allow(x)] 1 }",
           "(Block { (Attribute # ! [ (Path (PathSegment allow)) (x) ]) (Stmt (StmtExpr 1)) })"},
          {"{ fn f() -> u8 { 1 } f() }",
           "(Block { (Stmt (StmtItem fn f () -> u8 {1})) (Stmt (StmtExpr (Expr (ExprCall f ())))) "
           "})"},
          {"{ impl X<{ N }> for Y where T: Fn() -> u8 {} struct S(u8); use a::{b, c}; }",
           "(Block { (Stmt (StmtItem impl X < {N} > for Y where T : Fn () -> u8 {})) (Stmt "
           "(StmtItem struct "
           "S (u8) ;)) (Stmt (StmtItem use a :: {b , c} ;)) })"},
          {"{ const X: u8 = { 3 }; X }",
           "(Block { (Stmt (StmtItem const X : u8 = {3} ;)) (Stmt (StmtExpr X)) })"},
          {"{ pub(crate) unsafe extern \"C\" fn f(); static mut X: u8 = 0; }",
           "(Block { (Stmt (StmtItem pub (crate) unsafe extern \"C\" fn f () ;)) (Stmt (StmtItem "
           "static mut X "
           ": u8 = 0 ;)) })"},
          {"{ macro_rules! m { () => {} } }", "(Block { (Stmt (StmtItem macro_rules ! m {() => {}})) })"},
          {"{ union U { a: u8 } union(1) }",
           "(Block { (Stmt (StmtItem union U {a : u8})) (Stmt (StmtExpr (Expr (ExprCall union (1 "
           "))))) })"},
      },
      parse_block_text);
}

// Printing gives back every input token with its span.
TEST(ParseExpr, RoundTrip) {
  const char* exprs[] = {
      "a + b * c - d / e % f",
      "a <<= b >>= c",
      "x as *const T as usize",
      "&mut *x",
      "&&x",
      "!-*x",
      "&raw const x.y",
      "x?.y.await?.z(1, 2,)",
      "x.foo::<u8, Vec<u8>>(a)[0]",
      "a..=b",
      "..",
      "f(|| 1, |a, b: u8| -> u8 { a + b }, move |x| x, async move |x| x)",
      "S { a, b: 1, ..base }",
      "crate::S::<T> { #[cfg(x)] a: 1, 0: 2, }",
      "<T as Tr<'a>>::C",
      "<[u8]>::len(x)",
      "m!{ a b c }",
      "vec![1, 2, 3]",
      "[0u8; N * 2]",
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
      "{ let Some(x): Option<u8> = y else { return; }; let _; x }",
      "{ #![allow(unused)] fn f<T>() -> T where T: Default { T::default() } struct S; f::<S>() }",
      "{ m!(); n! { } ; x }",
      "return Ok(())",
      "yield x",
      "_ = x",
      "true && false",
      "\"s\".len() + 'c' as usize + 1.5e3 as usize",
  };
  for (const char* text : exprs) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse e(s, parse_expr_text);
    ASSERT_TRUE(e.ok()) << text << ": " << e.error().text();
    const auto diff = test::first_difference(s, e.printed());
    EXPECT_FALSE(diff) << text << ": " << diff.value_or("");
  }
}

// `x.0.1` comes as `x`, `.` and the float literal `0.1`: two fields, the
// outer one's member the literal, which prints as the input held it.
TEST(ParseExpr, TupleIndexFromFloatLiteralKeepsTheLiteral) {
  const tok::TokenStream s = test::tokens("x.0.1");
  ASSERT_EQ(s.size(), 3u);
  const test::TreeParse e(s, parse_expr_text);
  ASSERT_TRUE(e.ok()) << e.error().text();
  EXPECT_EQ(brief(e.dump()), "(Expr (ExprField (Expr (ExprField x . 0.1))))");
  EXPECT_EQ(test::first_difference(s, e.printed()), std::nullopt);
  EXPECT_EQ(e.printed().size(), 3u);
}

// Multi-character operators print Joint but the last character; operators
// read as one token but standing for two (`&&x`, `||`) print as two Alone.
TEST(ParseExpr, PrintedSpacing) {
  auto spaced = [](const char* text) {
    const tok::TokenStream in = test::tokens(text);
    const test::TreeParse e(in, parse_expr_text);
    EXPECT_TRUE(e.ok()) << text;
    return e.ok() ? test::canonical(e.printed()) : std::string();
  };
  EXPECT_EQ(spaced("a<<=b"), "a <<= b");
  EXPECT_EQ(spaced("a..=b"), "a ..= b");
  EXPECT_EQ(spaced("&&x"), "& & x");
  EXPECT_EQ(spaced("||x"), "| | x");
  EXPECT_EQ(spaced("a||b"), "a || b");
  EXPECT_EQ(spaced("'a:loop{break 'a}"), "'a : loop {break 'a}");

  const tok::TokenStream s = test::tokens("a >>= b");
  const test::TreeParse e(s, parse_expr_text);
  ASSERT_TRUE(e.ok());
  const tok::TokenStream out = e.printed();
  ASSERT_EQ(out.size(), 5u);
  const tok::Spacing expected[] = {tok::Spacing::Joint, tok::Spacing::Joint, tok::Spacing::Alone};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(get<tok::Punct>(out[i + 1]).spacing, expected[i]) << i;
    EXPECT_EQ(get<tok::Punct>(out[i + 1]).span, get<tok::Punct>(s[i + 1]).span) << i;
  }
}

// Source text has no spelling for a group without visible delimiters, so the group is built by
// hand around the lexed inner tokens.
tok::TokenStream none_group(const char* inner) {
  tok::TokenStream s;
  s.push(tok::make_group(tok::Delimiter::None, test::tokens(inner)));
  return s;
}

// An invisible group in expression position is one operand (a `$e:expr`
// fragment keeps its precedence); in a pattern it is looked through.
TEST(ParseExpr, InvisibleGroups) {
  tok::TokenStream s = none_group("a + b");
  s.append(test::tokens("* c.d"));
  const test::TreeParse e(s, parse_expr_text);
  ASSERT_TRUE(e.ok()) << e.error().text();
  EXPECT_EQ(brief(e.dump()),
            "(Expr (ExprBinary (Expr (ExprGroup <none> (Expr (ExprBinary a + b)) </none>)) * (Expr "
            "(ExprField c . d))))");
  EXPECT_FALSE(test::first_difference(s, e.printed()));

  tok::TokenStream m = none_group("x");
  m.append(test::tokens(".f()"));
  const test::TreeParse call(m, parse_expr_text);
  ASSERT_TRUE(call.ok()) << call.error().text();
  EXPECT_EQ(brief(call.dump()), "(Expr (ExprMethodCall (Expr (ExprGroup <none> x </none>)) . f ()))");

  tok::TokenStream p = test::tokens("Some");
  tok::TokenStream args = none_group("x");
  p.push(tok::make_group(tok::Delimiter::Parenthesis, args));
  const test::TreeParse pat(p, parse_pat_text);
  ASSERT_TRUE(pat.ok()) << pat.error().text();
  EXPECT_EQ(brief(pat.dump()),
            "(Pat (PatTupleStruct (Path (PathSegment Some)) ((Pat <none> (PatIdent x) </none>) )))");
  EXPECT_FALSE(test::first_difference(p, pat.printed()));

  const tok::TokenStream bad_group = none_group("a b");
  const test::TreeParse bad(bad_group, parse_expr_text);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text(), "unexpected token");
}

// In the scrutinee of `if`, `while`, `match` and `for`, `Path {` opens the
// body; inside a group the struct literal is allowed again.
TEST(ParseExpr, NoStructLiteralInScrutinee) {
  // The restriction reaches down into operands: in `x == S {}` the S is on the right of `==` and
  // still does not take the brace. It also stops the open range `0..` and the bare `break` from
  // reading the body as their own operand.
  expect_dumps(
      {
          {"if x == S {}", "(Expr (ExprIf if (Expr (ExprBinary x == S)) (Block { })))"},
          {"match S { _ => 1 }", "(Expr (ExprMatch match S { (Arm (Pat (PatWild _)) => 1) }))"},
          {"for x in S {}", "(Expr (ExprForLoop for x in S (Block { })))"},
          {"while (S { a }).ok() {}",
           "(Expr (ExprWhile while (Expr (ExprMethodCall (Expr (ExprParen ((Expr (ExprStruct (Path "
           "(PathSegment S)) { (FieldValue a) })) ))) . ok ())) (Block { })))"},
          {"for x in 0.. {}", "(Expr (ExprForLoop for x in (Expr (ExprRange 0 ..)) (Block { })))"},
          {"if break {}", "(Expr (ExprIf if (Expr (ExprBreak break)) (Block { })))"},
      },
      parse_expr_text);
}

// `position` is a zero-based column, as in `(a b)`, where the unexpected b is at col 3. It is
// `call-site` when the input ran out at the top level and there is no token left to point at.
struct ErrorCase {
  const char* text;
  const char* message;
  const char* position;
};

TEST(ParseExpr, Failures) {
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected expression", "call-site"},
      {"a +", "unexpected end of input, expected expression", "call-site"},
      {"(a b)", "expected `,`", "col 3"},
      {"f(1,,)", "expected expression", "col 4"},
      {"a == b == c", "unexpected token", "col 7"},
      {"a < b > c", "unexpected token", "col 6"},
      {"a.. == b", "unexpected token", "col 4"},
      {"x.", "unexpected end of input, expected identifier or integer", "call-site"},
      {"x.1e3", "expected identifier or integer", "col 2"},
      {"x.foo::<u8>", "unexpected end of input, expected parentheses", "call-site"},
      {"x as", "unexpected end of input, expected type", "call-site"},
      {"..=", "unexpected end of input, expected expression", "call-site"},
      {"let x = 1", "expected expression", "col 0"},
      {"a(let x = 1)", "expected expression", "col 2"},
      {"match x", "unexpected end of input, expected curly braces", "call-site"},
      {"match x { A 1 }", "expected `=>`", "col 12"},
      {"match x { A => 1 B => 2 }", "expected `,`", "col 17"},
      {"match x { S { + } => 1 }", "expected identifier or `..`", "col 14"},
      {"match x { 0..= => 1 }", "expected one of: literal, `-`, path", "col 15"},
      {"match x { & => 1 }", "expected pattern", "col 12"},
      {"if a", "unexpected end of input, expected curly braces", "call-site"},
      {"if a {} else b", "expected `if` or curly braces", "col 13"},
      {"'a: x", "expected one of: `loop`, `while`, `for`, curly braces", "col 4"},
      {"'a x", "expected `:`", "col 3"},
      {"for x y {}", "expected `in`", "col 6"},
      {"unsafe 1", "expected curly braces", "col 7"},
      {"|a b| a", "expected `,` or `|`", "col 3"},
      {"|| -> u8 1", "expected curly braces", "col 9"},
      {"m!x", "expected one of: parentheses, square brackets, curly braces", "col 2"},
      {"<T as A> + 1", "expected `::`", "col 9"},
      {"S { + }", "expected one of: identifier, integer, `..`", "col 4"},
      {"S { 0 }", "unexpected end of input, expected `:`", "col 6"},
      {"S { a, .., }", "expected expression", "col 9"},
      {"[1; ]", "unexpected end of input, expected expression", "col 4"},
      {"[1 2]", "expected `,`", "col 3"},
      {"{ a b }", "expected `;`", "col 4"},
      {"{ let x = 1 }", "unexpected end of input, expected `;`", "col 12"},
      {"{ let x }", "unexpected end of input, expected one of: `:`, `=`, `;`", "col 8"},
      {"{ fn f() }", "unexpected end of input, expected `;` or curly braces", "col 9"},
      {"{ use a }", "unexpected end of input, expected `;`", "col 8"},
      {"break 1 2", "unexpected token", "col 8"},
  };
  for (const auto& tc : cases) {
    const syn::Lexed lx = test::lex_text(tc.text);
    const test::TreeParse e(lx.stream, parse_expr_text);
    ASSERT_FALSE(e.ok()) << tc.text;
    EXPECT_EQ(e.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, e.error().start()), tc.position) << tc.text;
  }
}

// Array lengths, const arguments and defaults, discriminants and attribute
// values in a derive input.
TEST(ParseExpr, InDeriveInput) {
  const char* text =
      "#[doc = include_str!(\"x\")] #[path = concat!(\"a\", \"b\")] #[doc = \"d\"]\n"
      "enum E<const N: usize = 3, const M: i8 = { -1 }> {\n"
      "  A = 1 << 3, B = -1, C = 0x10 as isize, D = { const X: u8 = 3; X as isize },\n"
      "  F([u8; N * 2], Foo<{ N + 1 }>, Foo<3>, Foo<-1>, [u8; size_of::<T>()]),\n"
      "}";
  const tok::TokenStream s = test::tokens(text);
  // The whole buffer: the derive input's parser checks the end itself.
  const test::TreeParse item(
      s, [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_derive_input(c, b); }, false);
  ASSERT_TRUE(item.ok()) << item.error().text();
  EXPECT_FALSE(test::first_difference(s, item.printed()));
  const syn::Tree& t = item.tree();
  std::vector<std::string> discriminants;
  for (syn::NodeId n = 0; n < t.size(); ++n) {
    if (t.kind(n) == syn::NodeKind::Discriminant)
      discriminants.push_back(brief(item.dump(t.child(n, syn::NodeKind::Expr))));
  }
  const std::vector<std::string> expected = {
      "(Expr (ExprBinary 1 << 3))",
      "(Expr (ExprUnary - 1))",
      "(Expr (ExprCast 0x10 as isize))",
      "(Expr (ExprBlock (Block { (Stmt (StmtItem const X : u8 = 3 ;)) (Stmt (StmtExpr (Expr "
      "(ExprCast X as "
      "isize)))) })))",
  };
  EXPECT_EQ(discriminants, expected);
}

// Types inside expressions are records of the tree: casts, turbofish
// arguments, closure parameters and return types, `let` types, struct
// literal and pattern paths, qualified selves.
TEST(ParseExpr, TypesInExpressionsAreRecords) {
  {
    const tok::TokenStream s = test::tokens("[u8; size_of::<T>()]");
    const test::TreeParse ty(s, [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type(c, b); });
    ASSERT_TRUE(ty.ok()) << ty.error().text();
    EXPECT_EQ(type_paths(ty), (std::vector<std::string>{"u8", "T"}));
  }
  struct Case {
    const char* text;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"x as T", {"T"}},
      {"f::<A>(x).m::<B>()", {"A", "B"}},
      {"|a: A| -> R { let b: B = S::<C> { f: <D as Tr<E>>::X }; b }", {"A", "R", "B", "C", "D", "E"}},
      {"match x { S::<V> { .. } | <W>::K => () }", {"V", "W"}},
      {"Vec::<Option<I>>::new()", {"Option < I >", "I"}},
  };
  for (const auto& tc : cases) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse e(s, parse_expr_text);
    ASSERT_TRUE(e.ok()) << tc.text << ": " << e.error().text();
    EXPECT_EQ(type_paths(e), tc.seen) << tc.text;
  }
}

// Each type path in a `let`, a cast and a turbofish is a record of its own,
// under the node that holds the type: what a rewrite of types finds.
TEST(ParseExpr, TypePathsUnderTheirHolders) {
  const tok::TokenStream s = test::tokens("{ let x: T = 0 as T; [x; size_of::<T>()] }");
  const test::TreeParse e(s, parse_expr_text);
  ASSERT_TRUE(e.ok()) << e.error().text();
  const syn::Tree& t = e.tree();
  std::vector<std::string> holders;
  for (syn::NodeId n = 0; n < t.size(); ++n) {
    if (t.kind(n) != syn::NodeKind::Type) continue;
    ASSERT_EQ(t.kind(t.first_child(n)), syn::NodeKind::TypePath);
    EXPECT_EQ(test::canonical(e.printed(n)), "T");
    // The innermost node around the Type.
    syn::NodeId holder = syn::no_node;
    for (syn::NodeId p = 0; p < n; ++p)
      if (t.end_of(p) > n) holder = p;
    ASSERT_NE(holder, syn::no_node);
    holders.emplace_back(syn::kind_name(t.kind(holder)));
  }
  EXPECT_EQ(holders, (std::vector<std::string>{"Local", "ExprCast", "GenericArgument"}));
}

// The nodes the walk enters and leaves, checking the tokens it hands over.
class WalkOrder final : public syn::TreeSink {
 public:
  explicit WalkOrder(const syn::Tree& t) : t_(t) {}
  std::vector<syn::NodeId> entered, left;
  std::vector<syn::NodeId> inside;  // the nodes entered and not yet left
  void enter(syn::NodeId n) override {
    entered.push_back(n);
    inside.push_back(n);
  }
  void leave(syn::NodeId n) override {
    EXPECT_EQ(inside.back(), n);
    inside.pop_back();
    left.push_back(n);
  }
  void token(std::uint32_t pos) override {
    // Every token is inside the range of each node around it.
    for (syn::NodeId n : inside) EXPECT_TRUE(t_[n].first <= pos && pos < t_[n].end) << n;
  }
  void open(const tok::Group&) override {}
  void close(const tok::Group&) override {}
  void whole(const tok::Group&) override {}

 private:
  const syn::Tree& t_;
};

// The walk enters every record in preorder, each once, and leaves it after
// its subtree; the tokens it hands over lie within the nodes around them.
TEST(ParseExpr, WalkEntersRecordsInOrder) {
  const char* const cases[] = {
      "a + b * -c",
      "f::<Vec<&'a T>>(x, |y: u8| -> u8 { y }, [0; 4])",
      "match v { Some(ref x) if x > 0 => x, (a, ..) | [a, _] => a, _ => 0 }",
      "async move { let S { a, b: [c, ..] } = s; for i in 0..n { x.m::<T>(i)?; } }",
      "<T as Tr<'a>>::C { f: if let Some(x) = y { x } else { loop { break 'l 1 } } }",
      "&raw const *p as *const [u8; N]",
  };
  for (const char* text : cases) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse e(s, parse_expr_text);
    ASSERT_TRUE(e.ok()) << text << ": " << e.error().text();
    const syn::Tree& t = e.tree();
    WalkOrder w(t);
    syn::walk_tree(t, 0, w);
    std::vector<syn::NodeId> all(t.size());
    for (syn::NodeId n = 0; n < t.size(); ++n) all[n] = n;
    EXPECT_EQ(w.entered, all) << text;
    EXPECT_EQ(w.left.size(), t.size()) << text;
    EXPECT_TRUE(w.inside.empty()) << text;
  }
}

}  // namespace
}  // namespace kl

// The tool's pieces: which items are found and what the derive receives,
// the `cfg_attr` attributes assumed to hold, the one-line display, the
// readable layout, and string-literal values.
#include "expand.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cfg_attr.hpp"
#include "display.hpp"
#include "items.hpp"
#include "pretty.hpp"
#include "syntax/lexer.hpp"

namespace kl::expand {
namespace {

// Lexes text the test expects to be valid. A fatal gtest assertion needs a void function, so a
// lexing error is recorded with ADD_FAILURE and the caller carries on with an empty stream.
tok::TokenStream lex_ok(const std::string& text) {
  auto lexed = syn::lex(text);
  if (auto* e = std::get_if<syn::LexError>(&lexed)) {
    ADD_FAILURE() << "does not lex: " << e->message << "\n" << text;
    return {};
  }
  // Moving the variant makes the stream an rvalue, so it is moved out rather than copied.
  return std::get<syn::Lexed>(std::move(lexed)).stream;
}

// Each found item as `NAME: tokens`.
std::vector<std::string> found(const std::string& source, bool all) {
  std::vector<std::string> out;
  for (const FoundItem& item : find_items(lex_ok(source), all)) {
    out.push_back(item.name + ": " + display_tokens(item.tokens));
  }
  return out;
}

using Found = std::vector<std::string>;

// Attributes go or stay whole: dropping `derive(Clone, KelpLend)` takes Clone with it. The doc
// comment comes out as a `doc` attribute with its leading space kept, and attributes inside the
// body are left alone.
TEST(FindItems, RemovesTheDeriveAttributesUpToTheOneNamingTheDerive) {
  // Several derives: the attribute naming KelpLend and every derive
  // attribute before it go, later ones and all other attributes stay.
  EXPECT_EQ(found("#[derive(Clone, KelpLend)]\n/// doc\n#[kelplend(may_borrow(T))]\n"
                  "pub struct A<T> { #[kelplend(clone)] x: T }",
                  false),
            Found{"A: #[doc = \" doc\"] #[kelplend(may_borrow(T))] pub struct A < T > "
                  "{ #[kelplend(clone)] x : T }"});
  // The `derive(Eq)` here sits inside `cfg_attr`, so it does not count as a derive attribute and
  // stays, although it stands before the one naming KelpLend. `derive(Copy)` stays because it
  // comes after.
  EXPECT_EQ(
      found("#[derive(Debug)] #[cfg_attr(test, derive(Eq))] #[derive(KelpLend, PartialEq)]\n"
            "#[derive(Copy)] #[allow(dead_code)] struct B;",
            false),
      Found{"B: #[cfg_attr(test, derive(Eq))] #[derive(Copy)] #[allow(dead_code)] struct B;"});
  EXPECT_EQ(found("#[derive(KelpLend)] #[derive(Debug)] enum C { X }", false),
            Found{"C: #[derive(Debug)] enum C { X }"});
  // Without a KelpLend derive (--all), every derive attribute goes.
  EXPECT_EQ(found("#[derive(Debug)] #[inline] #[derive(Clone)] union U { a: u8 }", true),
            Found{"U: #[inline] union U { a : u8 }"});
}

// What counts is the last segment of a path, both for the attribute (C) and for the names in its
// list (A and B). D fails on all three names: a longer identifier, another case, and a path that
// merely starts with KelpLend. E has no list, and F is not a derive attribute.
TEST(FindItems, NamesTheDeriveBareOrAsAPathEndingInIt) {
  EXPECT_EQ(found("#[derive(kelplend::KelpLend)] struct A;"
                  "#[derive(::kelplend::KelpLend)] struct B;"
                  "#[core::prelude::v1::derive(KelpLend)] struct C;"
                  "#[derive(KelpLendX, kelplend, KelpLend::Other)] struct D;"
                  "#[derive] struct E;"
                  "#[kelplend(KelpLend)] struct F;",
                  false),
            (Found{"A: struct A;", "B: struct B;", "C: struct C;"}));
}

// The source is full of places where a scan could end an item too early or too late: `;` inside an
// array type, braces in a const initialiser or a generic argument, the `>` of `->` inside angle
// brackets, and `union` as a function name. Losing step at one of them would drop or garble the
// items after it.
TEST(FindItems, LooksAtTopLevelItemsAndInlineModulesOnly) {
  const std::string source = R"(
#![allow(dead_code)]
use a::{b, c};
fn f() { #[derive(KelpLend)] struct InFn; }
impl X { #[derive(KelpLend)] fn g() {} }
const C: S = S { a: 1 };
static T: [u8; 2] = [1, 2];
type Alias<T: Fn() -> u8> = T;
m! { #[derive(KelpLend)] struct InMacro; }
m!(#[derive(KelpLend)] struct InMacro2;);
macro_rules! n { () => {} }
fn union() {}
extern crate core;
pub(crate) unsafe impl<T: Fn() -> u8> Tr for S<{ N }> {}
#[derive(KelpLend)] struct Top<T: Fn() -> u8> where T: Copy { t: T }
#[cfg(test)]
pub mod m {
    #![allow(unused)]
    mod deeper { #[derive(KelpLend)] pub(super) enum r#Deep { A } }
    mod declared;
    #[derive(KelpLend)] struct Tuple(u8) where u8: Copy;
}
#[derive(KelpLend)] union U { a: u8 }
)";
  // Items come in source order, with those of nested modules at the place of their module. Tuple
  // runs past its parentheses and where clause to the semicolon, while Top ends at its brace
  // group.
  EXPECT_EQ(found(source, false),
            (Found{"Top: struct Top < T : Fn() -> u8 > where T : Copy { t : T }",
                   "r#Deep: pub(super) enum r#Deep { A }",
                   "Tuple: struct Tuple(u8) where u8 : Copy;", "U: union U { a : u8 }"}));
}

// A macro call's braces in a where clause or a type are not the body; the
// never type before a function's body is no macro call.
TEST(FindItems, MacroCallBracesDoNotEndTheItem) {
  EXPECT_EQ(found("#[derive(KelpLend)] struct S where m!{ u8 }: Copy;\n"
                  "fn f() -> ! { loop {} }\n"
                  "#[derive(KelpLend)] enum E<T> where a::m!{ T }: Copy, T: Copy { A(T) }\n"
                  "impl Tr for m!{ X } { fn g() {} }\n"
                  "#[derive(KelpLend)] struct N(u8);",
                  false),
            (Found{"S: struct S where m! { u8 } : Copy;",
                   "E: enum E < T > where a :: m! { T } : Copy, T : Copy { A(T) }", "N: struct N(u8);"}));
}

// With no semicolon after `A(u8)`, the item runs on to the next one, which is B's. The second
// derive is swallowed as part of A, so one item is found instead of two.
TEST(FindItems, IncompleteItemsGoToTheDeriveAsTheyAre) {
  // The derive reports what is wrong; the scan only has to stop sensibly.
  EXPECT_EQ(found("#[derive(KelpLend)] struct A(u8)\n#[derive(KelpLend)] struct B;", false),
            (Found{"A: struct A(u8) #[derive(KelpLend)] struct B;"}));
  // An attribute that does not start with a path is passed over and does not hide the derive after
  // it.
  EXPECT_EQ(found("#[1] #[derive(KelpLend)] struct A;", false), (Found{"A: struct A;"}));
  // An enum without a body ends at its semicolon, and a struct cut short ends with the input.
  EXPECT_EQ(found("#[derive(KelpLend)] enum E;\n#[derive(KelpLend)] struct S", false),
            (Found{"E: enum E;", "S: struct S"}));
}

TEST(CfgAttrs, ThoseAboutTheDeriveAreExpandedAsIfTheirPredicateHeld) {
  struct Case {
    const char* source;
    const char* expanded;
    std::vector<std::string> assumed;
  };
  const Case cases[] = {
      // Each attribute of the list becomes one, in order; a trailing comma is
      // allowed and the derive may be named by a path.
      {"#[cfg_attr(feature = \"x\", derive(Debug, kelplend::KelpLend), allow(unused),)] struct A;",
       "#[derive(Debug, kelplend :: KelpLend)] #[allow(unused)] struct A;",
       {"feature = \"x\""}},
      // Helper attributes wherever they stand: fields, variants, parameters.
      {"enum E<#[cfg_attr(a, kelplend(may_borrow))] T> { V(#[cfg_attr(b, kelplend(clone))] T) }",
       "enum E <#[kelplend(may_borrow)] T > { V(#[kelplend(clone)] T) }",
       {"a", "b"}},
      // A nested cfg_attr holding the helper is assumed too; one holding
      // something else stays as written.
      {"struct S { #[cfg_attr(all(a, b), cfg_attr(c, kelplend(clone)), cfg_attr(d, allow(x)))]"
       " f: u8 }",
       "struct S { #[kelplend(clone)] #[cfg_attr(d, allow(x))] f : u8 }",
       {"all(a, b)", "c"}},
      // Nothing about the derive: untouched.
      {"#[cfg_attr(test, derive(Clone))] #[cfg_attr(x, KelpLend)] #[cfg(kelplend)] struct T;",
       "#[cfg_attr(test, derive(Clone))] #[cfg_attr(x, KelpLend)] #[cfg(kelplend)] struct T;",
       {}},
      // Not an attribute, or not a well-formed cfg_attr.
      {"#![cfg_attr(a, kelplend(clone))] x [cfg_attr(a, kelplend(clone))]"
       " #[cfg_attr(kelplend(clone))]",
       "#! [cfg_attr(a, kelplend(clone))] x [cfg_attr(a, kelplend(clone))]"
       " #[cfg_attr(kelplend(clone))]",
       {}},
  };
  for (const Case& c : cases) {
    const CfgAttrsExpanded out = expand_derive_cfg_attrs(lex_ok(c.source));
    EXPECT_EQ(display_tokens(out.stream), c.expanded) << c.source;
    std::vector<std::string> assumed;
    for (const AssumedCfg& a : out.assumed) assumed.push_back(a.predicate);
    EXPECT_EQ(assumed, c.assumed) << c.source;
  }
}

// Each row pairs source text with its exact display. Spacing between punctuation in the source can
// matter: `> >` stays apart while `>>=` stays joined. Keywords differ too: `self(a)` gains a space
// before the parenthesis, but `Self(a)` and `union(a)` do not.
TEST(Display, SpacesAsTheCompilerDisplaysAStream) {
  struct Case {
    const char* source;
    const char* shown;
  };
  const Case cases[] = {
      {"if !x {} self(a) match (a) r#type(a) Self(a) crate(a) dyn(a) async(a) union(a) _(a)",
       "if ! x {} self (a) match (a) r#type(a) Self(a) crate (a) dyn (a) async (a) union(a) _ (a)"},
      {"x.0 x . & y 1.x x.(a) x. [a] 'a(x) \"s\".len() x? y; a = b; a=b; a += b; a <= b; -> ;",
       "x.0 x. & y 1.x x.(a) x.[a] 'a (x) \"s\".len() x ? y; a = b; a = b; a += b; a <= b; -> ;"},
      {"x: :: y; ::<T> , ; . , 'a; x!y x! y r#fn!(a) fn!(x) $crate::x $crate(x) a ... b ..= c ..",
       "x : :: y; ::< T > , ; . , 'a; x! y x! y r#fn! (a) fn ! (x) $crate :: x $crate (x) a ... b "
       "..= c .."},
      {"a > > b; >>= ; < < =; & & x; | | x; - > x; = > x; : : x; a>>=b; a>>>b; a<<=b; a<-b;",
       "a > > b; >>= ; < < =; & & x; | | x; - > x; = > x; : : x; a >>= b; a >>> b; a <<= b; a <- "
       "b;"},
      {"a...b; a..=b; a::<b; a=>b; a->b; a!=b; a==b; a&&b; a||b; #!x; #[a]; x #[a]; ,#[a];",
       "a ... b; a ..= b; a ::< b; a => b; a -> b; a != b; a == b; a && b; a || b; #! x; #[a]; x "
       "#[a]; ,#[a];"},
      {"{ a } { } () [] ( a ) [ a ] x{} x[] , {a}, [a]; (a)., a.{b} a.'x a.-1 a.. a.;",
       "{ a } {} () [] (a) [a] x {} x [], { a }, [a]; (a)., a.{ b } a.'x a.- 1 a .. a.;"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the source text names the row that
  // failed.
  for (const Case& c : cases) EXPECT_EQ(display_tokens(lex_ok(c.source)), c.shown) << c.source;
}

// The trees of a stream without spacing and spans, for comparing a layout
// read back with what was laid out.
std::string shape(const tok::TokenStream& s) {
  std::string out;
  for (const tok::TokenTree& t : s) {
    if (const auto* g = std::get_if<tok::Group>(&t)) {
      // The delimiter's number keeps groups with different brackets apart, and the recursion
      // compares nesting as well as order.
      out += "(" + std::to_string(static_cast<int>(g->delimiter)) + " " + shape(g->inner()) + ")";
    } else if (const auto* i = std::get_if<tok::Ident>(&t)) {
      out += i->printed();
    } else if (const auto* p = std::get_if<tok::Punct>(&t)) {
      out += p->ch;
    } else {
      out += std::get<tok::Literal>(t).text;
    }
    // The space after each tree keeps neighbours from merging, so the identifiers `a b` do not
    // look like `ab`.
    out += ' ';
  }
  return out;
}

// Binary mode keeps line endings as they are in the file. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return std::move(buf).str();
}

TEST(Layouts, ReadBackAsTheTreesTheyShow) {
  // Every expansion of every fixture, laid out readably and on one line,
  // lexes back to the same trees.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KL_FIXTURES)) {
    if (entry.path().extension() != ".rs") continue;
    auto lexed = syn::lex(read_file(entry.path()));
    // Fixtures that do not lex have no items to expand, so they are skipped rather than failed.
    if (!std::holds_alternative<syn::Lexed>(lexed)) continue;
    // Passing true also takes items that do not derive KelpLend, which gives more expansions to
    // check. Those that return compile errors are still compared; only panics are left out.
    for (const FoundItem& item : find_items(std::get<syn::Lexed>(lexed).stream, true)) {
      const Expansion e = run_derive(item.tokens);
      if (e.panicked) continue;
      const std::string want = shape(e.tokens);
      EXPECT_EQ(shape(lex_ok(pretty_print(e.tokens))), want) << pretty_print(e.tokens);
      EXPECT_EQ(shape(lex_ok(display_tokens(e.tokens))), want) << display_tokens(e.tokens);
      ++checked;
    }
  }
  // Guards against a pass with nothing compared, as when the skips above leave no expansion: at
  // least 11 must have been checked.
  EXPECT_GT(checked, 10);
}

TEST(Pretty, LaysOutBodiesArmsAndWhereClauses) {
  // The input is all on one line, so every break in the expected text comes from the layout
  // itself.
  const std::string code =
      "impl<'a, T: Tr<X = u8>> ::m::Tr<'a, S<T>> for S<T> where T: A + 'a, for<'b> &'b T: B {"
      " fn f(&self, x: &mut [u8; 2]) -> Option<Vec<T>> {"
      " let v = S { a: 1, b: <T as Tr>::f::<u8>(x)? }; m!(x); n! { y }"
      " if !v.ok() { return None; } else { loop { break; } }"
      " match *self { E::A(ref x,) => { x.clone() } E::B { .. } => ::core::panic!(), _ => {} } } }";
  // No token is added or dropped: the last predicate gets no comma, the `E::A` arm gets none after
  // its block, and the trailing comma in `(ref x,)` stays. Short struct expressions and patterns,
  // the braced macro call and the empty block remain on one line. The text ends in a newline,
  // which expand_source relies on, as it adds none after it.
  EXPECT_EQ(pretty_print(lex_ok(code)),
            "impl<'a, T: Tr<X = u8>> ::m::Tr<'a, S<T>> for S<T>\n"
            "where\n"
            "    T: A + 'a,\n"
            "    for<'b> &'b T: B\n"
            "{\n"
            "    fn f(&self, x: &mut [u8; 2]) -> Option<Vec<T>> {\n"
            "        let v = S { a: 1, b: <T as Tr>::f::<u8>(x)? };\n"
            "        m!(x);\n"
            "        n! { y }\n"
            "        if !v.ok() {\n"
            "            return None;\n"
            "        } else {\n"
            "            loop {\n"
            "                break;\n"
            "            }\n"
            "        }\n"
            "        match *self {\n"
            "            E::A(ref x,) => {\n"
            "                x.clone()\n"
            "            }\n"
            "            E::B { .. } => ::core::panic!(),\n"
            "            _ => {}\n"
            "        }\n"
            "    }\n"
            "}\n");
}

TEST(StringLiterals, GiveTheirValue) {
  EXPECT_EQ(unescape_string_literal(R"("plain")"), "plain");
  EXPECT_EQ(unescape_string_literal(R"("q\"b\\t\tn\nx\x41u\u{e9}\u{1F600}z\0")"),
            std::string("q\"b\\t\tn\nxAu\xc3\xa9\xf0\x9f\x98\x80z") + '\0');
  // A backslash before a line break removes the break and the indentation that follows.
  EXPECT_EQ(unescape_string_literal("\"a\\\n    b\""), "ab");
  // In a raw string only the prefix, hashes and outer quotes go; the inner quotes and the two
  // characters `\n` stay.
  EXPECT_EQ(unescape_string_literal(R"(r#"raw "\n" text"#)"), R"(raw "\n" text)");
  EXPECT_EQ(unescape_string_literal("r\"x\""), "x");
  // A literal that is not a string comes back unchanged, quotes included.
  EXPECT_EQ(unescape_string_literal("'c'"), "'c'");
}

}  // namespace
}  // namespace kl::expand

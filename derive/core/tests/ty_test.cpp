// The type parser: tree shapes, exact round trips, where `+` may stand,
// failure messages with their positions, and the records a walk reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/parse_text.hpp"
#include "support/token_diff.hpp"
#include "support/tree_text.hpp"
#include "syntax/parse.hpp"

namespace kl {
namespace {

syn::Parsed type_parser(syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type(c, b); }

// The dump is one line in which each node prints as its name and parts in parentheses. Source
// tokens appear bare among them, and source parentheses print as plain parentheses too: `()`
// becomes `(TypeTuple ())`, where the inner pair is the input's own. Some absent parts still print
// as empty nodes, such as `(ReturnType)` for a function without `->` and `(BoundModifier)` for a
// bound without `?`.
struct DumpCase {
  const char* text;
  const char* dump;
};

TEST(ParseType, TreeShapes) {
  const DumpCase cases[] = {
      {"u8", "(Type (TypePath (Path (PathSegment u8))))"},
      {"Vec<Vec<u8>>",
       "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
       "(TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type (TypePath "
       "(Path (PathSegment u8))))) >)))))) >)))))"},
      {"<T as Iterator>::Item",
       "(Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) as (Path (PathSegment "
       "Iterator)) >) (Path :: (PathSegment Item))))"},
      {"<T>::Name",
       "(Type (TypePath (QSelf < (Type (TypePath (Path (PathSegment T)))) >) (Path :: (PathSegment "
       "Name))))"},
      {"T::Assoc", "(Type (TypePath (Path (PathSegment T) :: (PathSegment Assoc))))"},
      {"::std::vec::Vec::<u8>",
       "(Type (TypePath (Path :: (PathSegment std) :: (PathSegment vec) :: (PathSegment Vec "
       "(AngleBracketedArgs :: < (GenericArgument (Type (TypePath (Path (PathSegment u8))))) "
       ">)))))"},
      {"for<'a> fn(&'a u8) -> &'a u8",
       "(Type (TypeBareFn (BoundLifetimes for < (GenericParam (LifetimeParam 'a)) >) fn "
       "((BareFnArg "
       "(Type (TypeReference & 'a (Type (TypePath (Path (PathSegment u8))))))) ) (ReturnType -> "
       "(Type (TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))))))"},
      {"unsafe extern \"C\" fn(i32, ...)",
       "(Type (TypeBareFn unsafe (Abi extern \"C\") fn ((BareFnArg (Type (TypePath (Path "
       "(PathSegment i32))))) , (BareVariadic ...) ) (ReturnType)))"},
      {"fn(x: u8, _: u16)",
       "(Type (TypeBareFn fn ((BareFnArg x : (Type (TypePath (Path (PathSegment u8))))) , "
       "(BareFnArg _ : (Type (TypePath (Path (PathSegment u16))))) ) (ReturnType)))"},
      {"Box<dyn Trait + 'a>",
       "(Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < (GenericArgument (Type "
       "(TypeTraitObject dyn (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment "
       "Trait)))) + (TypeParamBound 'a)))) >)))))"},
      // A bare trait object: no `dyn`.
      {"Box<Trait + Send>",
       "(Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < (GenericArgument (Type "
       "(TypeTraitObject (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Trait)))) "
       "+ "
       "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send))))))) >)))))"},
      {"dyn for<'a> Fn(&'a u8) + Send",
       "(Type (TypeTraitObject dyn (TypeParamBound (TraitBound (BoundLifetimes for < (GenericParam "
       "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type "
       "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) ) (ReturnType)))))) + "
       "(TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send))))))"},
      {"for<'a> Fn(&'a u8)",
       "(Type (TypeTraitObject (TypeParamBound (TraitBound (BoundLifetimes for < (GenericParam "
       "(LifetimeParam 'a)) >) (BoundModifier) (Path (PathSegment Fn (ParenthesizedArgs ((Type "
       "(TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) ) (ReturnType))))))))"},
      {"impl Iterator<Item = &'a str>",
       "(Type (TypeImplTrait impl (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment "
       "Iterator (AngleBracketedArgs < (GenericArgument (AssocType Item = (Type (TypeReference & "
       "'a (Type (TypePath (Path (PathSegment str)))))))) >)))))))"},
      {"impl ?Sized + use<'a, T>",
       "(Type (TypeImplTrait impl (TypeParamBound (TraitBound (BoundModifier ?) (Path (PathSegment "
       "Sized)))) + (TypeParamBound (PreciseCapture use < (GenericArgument 'a) , (GenericArgument "
       "(Type (TypePath (Path (PathSegment T))))) >))))"},
      {"[u8; 4]", "(Type (TypeArray [ (Type (TypePath (Path (PathSegment u8)))) ; (Expr (ExprLit 4)) ]))"},
      {"[T]", "(Type (TypeSlice [ (Type (TypePath (Path (PathSegment T)))) ]))"},
      {"()", "(Type (TypeTuple ()))"},
      {"(T,)", "(Type (TypeTuple ((Type (TypePath (Path (PathSegment T)))) , )))"},
      {"(A, B)",
       "(Type (TypeTuple ((Type (TypePath (Path (PathSegment A)))) , (Type (TypePath (Path "
       "(PathSegment B)))) )))"},
      {"(T)", "(Type (TypeParen ((Type (TypePath (Path (PathSegment T)))) )))"},
      {"(T + 'a)",
       "(Type (TypeParen ((Type (TypeTraitObject (TypeParamBound (TraitBound (BoundModifier) (Path "
       "(PathSegment T)))) + (TypeParamBound 'a))) )))"},
      // A parenthesised trait followed by `+` starts a trait object.
      {"Box<(Trait) + Send>",
       "(Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < (GenericArgument (Type "
       "(TypeTraitObject (TypeParamBound (TraitBound ((BoundModifier) (Path (PathSegment Trait)) "
       "))) + (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Send))))))) >)))))"},
      {"*const T", "(Type (TypePtr * const (Type (TypePath (Path (PathSegment T))))))"},
      {"*mut &'a mut T",
       "(Type (TypePtr * mut (Type (TypeReference & 'a mut (Type (TypePath (Path (PathSegment "
       "T))))))))"},
      {"&&T",
       "(Type (TypeReference & (Type (TypeReference & (Type (TypePath (Path (PathSegment "
       "T))))))))"},
      {"!", "(Type (TypeNever !))"},
      {"_", "(Type (TypeInfer _))"},
      {"m!(a b)", "(Type (TypeMacro (Macro (Path (PathSegment m)) ! (a b))))"},
      {"a::m![T; 'a]", "(Type (TypeMacro (Macro (Path (PathSegment a) :: (PathSegment m)) ! [T ; 'a])))"},
      {"Fn(A, B) -> C",
       "(Type (TypePath (Path (PathSegment Fn (ParenthesizedArgs ((Type (TypePath (Path "
       "(PathSegment "
       "A)))) , (Type (TypePath (Path (PathSegment B)))) ) (ReturnType -> (Type (TypePath (Path "
       "(PathSegment C))))))))))"},
      {"Box<dyn Fn(u8) -> u8 + Send>",
       "(Type (TypePath (Path (PathSegment Box (AngleBracketedArgs < (GenericArgument (Type "
       "(TypeTraitObject dyn (TypeParamBound (TraitBound (BoundModifier) (Path (PathSegment Fn "
       "(ParenthesizedArgs ((Type (TypePath (Path (PathSegment u8)))) ) (ReturnType -> (Type "
       "(TypePath (Path (PathSegment u8)))))))))) + (TypeParamBound (TraitBound (BoundModifier) "
       "(Path (PathSegment Send))))))) >)))))"},
      {"Self::Item", "(Type (TypePath (Path (PathSegment Self) :: (PathSegment Item))))"},
      {"r#type", "(Type (TypePath (Path (PathSegment r#type))))"},
  };
  for (const auto& tc : cases) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse ty(s, type_parser);
    ASSERT_TRUE(ty.ok()) << tc.text << ": " << ty.error().text();
    EXPECT_EQ(ty.dump(), tc.dump) << tc.text;
    EXPECT_EQ(test::first_difference(s, ty.printed()), std::nullopt) << tc.text;
  }
}

// Printing gives back the input trees with their texts, delimiters and spans.
TEST(ParseType, RoundTrip) {
  const char* cases[] = {
      "u8",
      "Vec<Vec<Vec<u8>>>",
      "std::collections::HashMap<&'static str, Vec<(u8, [u16; 2])>>",
      "<T as Iterator>::Item",
      "<Vec<u8> as IntoIterator>::IntoIter",
      "<<T as A>::B as C<'a>>::D",
      "<T>::Name::Deeper",
      "T::Assoc",
      "Vec::<u8>",
      "Result<(), Box<dyn std::error::Error + Send + Sync + 'static>>",
      "for<'a> fn(&'a u8) -> &'a u8",
      "unsafe extern \"C\" fn(i32, ...)",
      "extern \"C\" fn(fmt: *const u8, args: ...) -> i32",
      "unsafe fn(_: u8, x: &mut [u8],) -> !",
      "fn()",
      "&'a (dyn Fn(u8) -> u8 + Send)",
      "Box<dyn Trait + 'a>",
      "Box<dyn for<'a> Fn(&'a u8) -> &'a u8 + Send + 'static>",
      "Box<Trait + Send>",
      "Box<(Trait) + Send>",
      "[u8; 4]",
      "[&'a dyn Trait]",
      "impl Iterator<Item = &'a str> + Clone + 'a",
      "impl Fn(u8) -> u8 + use<'a, T, Self>",
      "impl ?Sized",
      "(T,)",
      "(A, B, C,)",
      "(T + 'a)",
      "((T))",
      "()",
      "!",
      "_",
      "Option<_>",
      "*const *mut T",
      "&&&'a mut T",
      "m!(a + b)",
      "std::m!{ x }",
      "Foo<'a, T, 3, Item = u8, Item<'b> = T, N = 3, Item: Bound + 'a, Item<T>: Copy,>",
      "Iterator<Item: Iterator<Item: Copy>>",
      "crate::a::B<self::C, super::D>",
      "r#type::r#fn",
  };
  for (const char* text : cases) {
    const tok::TokenStream s = test::tokens(text);
    const test::TreeParse ty(s, type_parser);
    ASSERT_TRUE(ty.ok()) << text << ": " << ty.error().text();
    const auto diff = test::first_difference(s, ty.printed());
    EXPECT_FALSE(diff) << text << ": " << diff.value_or("");
  }
}

// Multi-character operators print every character but the last Joint;
// closing angle brackets read as `>>` print Alone with their own spans.
TEST(ParseType, PrintedSpacing) {
  const tok::TokenStream s = test::tokens("Vec<Vec<u8>>");
  const test::TreeParse ty(s, type_parser);
  ASSERT_TRUE(ty.ok());
  const tok::TokenStream out = ty.printed();
  ASSERT_EQ(out.size(), s.size());
  for (std::size_t i : {out.size() - 2, out.size() - 1}) {
    const auto& printed = get<tok::Punct>(out[i]);
    EXPECT_EQ(printed.ch, '>');
    EXPECT_EQ(printed.spacing, tok::Spacing::Alone);
    EXPECT_EQ(printed.span, get<tok::Punct>(s[i]).span);
  }
  EXPECT_EQ(get<tok::Punct>(s[s.size() - 2]).spacing, tok::Spacing::Joint);

  auto spaced = [](const char* text) {
    const tok::TokenStream in = test::tokens(text);
    const test::TreeParse t(in, type_parser);
    EXPECT_TRUE(t.ok()) << text;
    return t.ok() ? test::canonical(t.printed()) : std::string();
  };
  EXPECT_EQ(spaced("&&T"), "& & T");
  EXPECT_EQ(spaced("&'a T"), "& 'a T");
  EXPECT_EQ(spaced("::a::b"), ":: a :: b");
  EXPECT_EQ(spaced("fn(...)->u8"), "fn (...) -> u8");
}

// `+` joins bounds only where Rust's grammar allows it.
TEST(ParseType, PlusOnlyWhereAllowed) {
  struct Case {
    const char* text;
    const char* rest;  // tokens left after parse_type_no_plus
  };
  const Case no_plus[] = {
      {"dyn A + B", "+ B"},
      {"impl A + 'a", "+ 'a"},
      {"A + B", "+ B"},
      {"(A) + B", "+ B"},
      {"for<'a> Fn(&'a u8) + Send", "+ Send"},
      {"Fn() -> u8 + Send", "+ Send"},
  };
  for (const auto& tc : no_plus) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse ty(
        s, [](syn::Cursor& c, syn::TreeBuilder& b) { return syn::parse_type_no_plus(c, b); }, false);
    ASSERT_TRUE(ty.ok()) << tc.text << ": " << ty.error().text();
    EXPECT_EQ(test::canonical(ty.rest()), tc.rest) << tc.text;
  }

  // After `&` and `->` the type ends before `+`: Rust refuses these.
  for (const char* text : {"&'a dyn Fn(u8) -> u8 + Send", "&dyn A + B", "fn() -> u8 + Send"}) {
    const syn::Lexed lx = test::lex_text(text);
    const test::TreeParse ty(lx.stream, type_parser);
    ASSERT_FALSE(ty.ok()) << text;
    EXPECT_EQ(ty.error().text(), "unexpected token") << text;
    EXPECT_EQ(test::span_position(lx, ty.error().start()),
              "col " + std::to_string(std::string_view(text).find('+')))
        << text;
  }
}

// An invisible group in type position is kept as a TypeGroup; elsewhere the
// cursor looks through it.
TEST(ParseType, InvisibleGroups) {
  auto none = [](const char* inner) {
    tok::TokenStream s;
    s.push(tok::make_group(tok::Delimiter::None, test::tokens(inner)));
    return s;
  };
  tok::TokenStream s = test::tokens("Vec<");
  s.append(none("&'a u8"));
  s.append(test::tokens(">"));
  const test::TreeParse ty(s, type_parser);
  ASSERT_TRUE(ty.ok()) << ty.error().text();
  EXPECT_EQ(ty.dump(),
            "(Type (TypePath (Path (PathSegment Vec (AngleBracketedArgs < (GenericArgument (Type "
            "(TypeGroup <none> (Type (TypeReference & 'a (Type (TypePath (Path (PathSegment u8)))))) "
            "</none>))) >)))))");
  EXPECT_FALSE(test::first_difference(s, ty.printed()));

  // `&` followed by an invisible group holding a lifetime: looked through.
  tok::TokenStream r = test::tokens("&");
  r.append(none("'a"));
  r.append(test::tokens("u8"));
  const test::TreeParse ref(r, type_parser);
  ASSERT_TRUE(ref.ok()) << ref.error().text();
  EXPECT_EQ(ref.dump(), "(Type (TypeReference & 'a (Type (TypePath (Path (PathSegment u8))))))");

  // An invisible group whose contents are not one whole type.
  const tok::TokenStream bad_group = none("u8 u16");
  const test::TreeParse bad(bad_group, type_parser);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text(), "unexpected token");
}

// The position is the text made by span_position: `col N` counts from zero, and `call-site` stands
// for an error that has no input token to point at.
struct ErrorCase {
  const char* text;
  const char* message;
  const char* position;
};

TEST(ParseType, Failures) {
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected type", "call-site"},
      {"&'a", "unexpected end of input, expected type", "call-site"},
      {"(&)", "unexpected end of input, expected type", "col 2"},  // at `)`
      {"1", "expected type", "col 0"},
      {"*u8", "expected `const` or `mut`", "col 1"},
      {"(A B)", "expected `,`", "col 3"},
      {"[u8 u8]", "expected `;`", "col 4"},
      {"[]", "unexpected end of input, expected type", "col 1"},
      {"unsafe u8", "expected `extern` or `fn`", "col 7"},
      {"extern \"C\" u8", "expected `fn`", "col 11"},
      {"fn", "unexpected end of input, expected parentheses", "call-site"},
      {"fn(u8) u8", "unexpected token", "col 7"},
      {"fn(..., u8)", "unexpected token", "col 8"},
      {"for<'a> 'a", "expected one of: `unsafe`, `extern`, `fn`, trait", "col 8"},
      {"for<T> fn()", "expected lifetime or `>`", "col 4"},
      {"impl", "unexpected end of input, expected bound", "call-site"},
      {"impl 1", "expected bound", "col 5"},
      {"<T as Trait>", "unexpected end of input, expected `::`", "call-site"},
      {"Vec<u8", "unexpected end of input, expected `,` or `>`", "call-site"},
      {"a::", "unexpected end of input, expected identifier", "call-site"},
      {"a::fn", "expected identifier", "col 3"},
      {"m!", "unexpected token", "col 1"},
  };
  for (const auto& tc : cases) {
    const syn::Lexed lx = test::lex_text(tc.text);
    const test::TreeParse ty(lx.stream, type_parser);
    ASSERT_FALSE(ty.ok()) << tc.text;
    EXPECT_EQ(ty.error().text(), tc.message) << tc.text;
    EXPECT_EQ(test::span_position(lx, ty.error().start()), tc.position) << tc.text;
    EXPECT_EQ(ty.error().start(), ty.error().end()) << tc.text;
  }
}

// Every lifetime and type path among the records of the tree, in order.
std::vector<std::string> lifetimes_and_type_paths(const test::TreeParse& t) {
  std::vector<std::string> seen;
  for (syn::NodeId n = 0; n < t.tree().size(); ++n) {
    if (t.tree().kind(n) == syn::NodeKind::Lifetime || t.tree().kind(n) == syn::NodeKind::TypePath)
      seen.push_back(test::canonical(t.printed(n)));
  }
  return seen;
}

TEST(ParseType, RecordsHoldLifetimesAndTypePaths) {
  struct Case {
    const char* text;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"for<'b: 'c> fn(&'b u8) -> Box<dyn Tr<'d, Item = X> + 'e>",
       {"'b", "'c", "'b", "u8", "Box < dyn Tr < 'd , Item = X > + 'e >", "'d", "X", "'e"}},
      {"<Q as Trait<'a>>::Name", {"< Q as Trait < 'a > > :: Name", "Q", "'a"}},
      {"[(&'a A, *const B); 3]", {"'a", "A", "B"}},
      {"impl for<'x> Fn(&'x P) -> R + use<'u, U>", {"'x", "'x", "P", "R", "'u", "U"}},
      {"Cow<'a, [T]>", {"Cow < 'a , [T] >", "'a", "T"}},
      {"Option<(T,)>", {"Option < (T ,) >", "T"}},
      {"I<Item: Deref<Target = &'t V>>", {"I < Item : Deref < Target = & 't V > >", "'t", "V"}},
      {"m!(T, 'a)", {}},
  };
  for (const auto& tc : cases) {
    const tok::TokenStream s = test::tokens(tc.text);
    const test::TreeParse ty(s, type_parser);
    ASSERT_TRUE(ty.ok()) << tc.text << ": " << ty.error().text();
    EXPECT_EQ(lifetimes_and_type_paths(ty), tc.seen) << tc.text;
  }
}

}  // namespace
}  // namespace kl

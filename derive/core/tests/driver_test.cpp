// The derive driver and the copying implementation, from item text to output.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/impl_generics.hpp"
#include "lib/kl_derive.hpp"
#include "support/parsed_tree.hpp"
#include "support/rust_text.hpp"
#include "tokens/ident.hpp"
#include "tokens/panic.hpp"

namespace kl {
namespace {

// Feeds item text through the derive step and checks the tokens that come out. Text is lexed,
// passed to kl_derive and compared as printed text, or tree by tree where spans and spacing
// matter. Three kinds of outcome are told apart: an implementation, a compile_error invocation
// returned as ordinary tokens, and a thrown Panic for unions. The later tests call the parser,
// impl_generics and borrow_param_map by hand, in that order, and finally try the map as a bare
// container.
std::string derive(std::string_view text) { return kl_derive(test::tokens(text)).to_string(); }

// The two expected bodies differ in how the value leaves the reference: `* this` needs Copy, `this
// . clone ()` needs Clone. A row with type parameters therefore pairs each body with the matching
// predicate in its header.
constexpr std::string_view copy_method = "{fn kelp_lend (this : & 'kl Self) -> Self {* this}}";
constexpr std::string_view clone_method = "{fn kelp_lend (this : & 'kl Self) -> Self {this . clone ()}}";

// One space joins header and body, as the printer puts between these trees, so a header must not
// end in a space itself.
std::string with(std::string head, std::string_view method) { return head + " " + std::string(method); }

// `'kl ,` stands in the header even when no parameter follows, and `where` even when no predicate
// does, so `struct Unit;` ends in a bare `where`. For `Pair<A: Debug, B = u8>` the bound of A
// stays in the parameter list, the default of B goes, and both get a `Copy + 'static` predicate.
TEST(CopyImpl, Outputs) {
  const std::pair<const char*, std::string> cases[] = {
      {"struct Unit;", with("impl < 'kl , > kelplend :: KelpLend < 'kl , Unit < >> for Unit < > where", copy_method)},
      {"pub struct Empty {}",
       with("impl < 'kl , > kelplend :: KelpLend < 'kl , Empty < >> for Empty < > where", copy_method)},
      {"enum E { A, B = 2 }", with("impl < 'kl , > kelplend :: KelpLend < 'kl , E < >> for E < > where", copy_method)},
      {"enum Never {}", with("impl < 'kl , > kelplend :: KelpLend < 'kl , Never < >> for Never < > where", copy_method)},
      {"struct Pair<A: Debug, B = u8>(A, B);",
       with("impl < 'kl , A : Debug , B > kelplend :: KelpLend < 'kl , Pair < A , B >> for Pair < A , B > "
            "where A : Copy + 'static , B : Copy + 'static",
            copy_method)},
      // Bounds as written, the item's where clause not repeated.
      {"struct W<T: ?Sized + Clone + Debug> where T: Debug { t: Box<T> }",
       with("impl < 'kl , T : ? Sized + Clone + Debug > kelplend :: KelpLend < 'kl , W < T >> for W < T > "
            "where T : Copy + 'static",
            copy_method)},
      // One marked field anywhere switches to cloning.
      {"enum E<T> { A(T), B { x: u8, #[kelplend(clone)] s: String } }",
       with("impl < 'kl , T > kelplend :: KelpLend < 'kl , E < T >> for E < T > where T : Clone + 'static",
            clone_method)},
      {"struct S(#[kelplend[clone]] Vec<u8>);",
       with("impl < 'kl , > kelplend :: KelpLend < 'kl , S < >> for S < > where", clone_method)},
      {"struct S(#[kelplend(clone, other)] Vec<u8>, #[doc = \"clone\"] u8);",
       with("impl < 'kl , > kelplend :: KelpLend < 'kl , S < >> for S < > where", copy_method)},
      // Const parameters take their place among the type parameters, without
      // defaults, and get no predicate.
      {"struct A<T, const N: usize = 3, U>([T; N], U);",
       with("impl < 'kl , T , const N : usize , U > kelplend :: KelpLend < 'kl , A < T , N , U >> for A < T , N , U > "
            "where T : Copy + 'static , U : Copy + 'static",
            copy_method)},
      // Helper attributes are left out of the parameters; others stay.
      {"struct P<#[kelplend(other)] #[cfg(all())] T, #[kelplend] const N: u8>(T);",
       with("impl < 'kl , # [cfg (all ())] T , const N : u8 > kelplend :: KelpLend < 'kl , P < T , N >> for P < T , N > "
            "where T : Copy + 'static",
            copy_method)},
      {"struct R<r#T>(r#T);",
       with("impl < 'kl , r#T > kelplend :: KelpLend < 'kl , R < r#T >> for R < r#T > where r#T : Copy + 'static",
            copy_method)},
      // Names that are not type parameters change nothing.
      {"#[kelplend(may_borrow(X, a, Self_))] struct S<T>(T);",
       with("impl < 'kl , T > kelplend :: KelpLend < 'kl , S < T >> for S < T > where T : Copy + 'static", copy_method)},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(derive(text), expected) << text;
}

TEST(CopyImpl, SpacingAndSpans) {
  // The Lexed is kept because a span holds an index into the input; `locations` turns that index
  // into a byte offset.
  const syn::Lexed lexed = test::lex_text("struct Pair<A>(A);");
  const tok::TokenStream out = kl_derive(lexed.stream);
  // impl < ' kl , A > kelplend : : KelpLend < ' kl , Pair < A > > ...
  ASSERT_GT(out.size(), 19u);
  // A lifetime takes two trees, the apostrophe and the name, which puts Pair at 15: `impl < ' kl ,
  // A >` fills 0 to 6, `kelplend : : KelpLend` 7 to 10 and `< ' kl ,` 11 to 14.
  const auto& name = get<tok::Ident>(out[15]);
  EXPECT_EQ(name.printed(), "Pair");
  EXPECT_FALSE(name.span.is_call_site());
  // `struct Pair<` is 12 bytes long, so 12 is the declaration of A; its use as the field type
  // would be 15.
  EXPECT_EQ(lexed.locations[get<tok::Ident>(out[5]).span.input_index()].byte_offset, 12u);  // `A` of `<A>`
  // The inner `>` is Joint and the outer one Alone, which is why the closing pair prints as `>>`
  // in the expected texts above.
  EXPECT_EQ(get<tok::Punct>(out[18]).spacing, tok::Spacing::Joint);
  EXPECT_EQ(get<tok::Punct>(out[19]).spacing, tok::Spacing::Alone);
  // `impl` has no counterpart in the item, so it carries the call-site span, while names taken
  // from the item keep theirs.
  EXPECT_TRUE(get<tok::Ident>(out[0]).span.is_call_site());
}

// Which outcome the parameters select: the borrowing implementation begins
// with `impl < 'kl , 'kl_inner ,`.
TEST(Driver, ChoosesTheBorrowingImplementation) {
  // One lifetime, or one type parameter marked in place or named in a may_borrow list, is enough
  // to leave the copying form. The last row expects the list to count under an attribute of
  // another name as well.
  const char* borrowing[] = {
      "struct S<'a>(&'a str);",
      "struct S<'a, T>(&'a T);",
      "struct S<#[kelplend(may_borrow)] T>(T);",
      "#[kelplend(may_borrow(T))] struct S<T>(T);",
      "#[other(may_borrow(T))] struct S<T>(T);",
  };
  // With position 0, rfind can match at the very start or not at all, which makes it a prefix
  // test.
  for (const char* text : borrowing) EXPECT_EQ(derive(text).rfind("impl < 'kl , 'kl_inner ,", 0), 0u) << text;
}

// The message goes between the quotes unescaped, so this fits messages without quotes or
// backslashes.
std::string error_text(std::string_view message) {
  return ":: core :: compile_error ! {\"" + std::string(message) + "\"}";
}

constexpr std::string_view e1 =
    "#[kelplend(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: "
    "`#[kelplend(may_borrow(A, B, C, D)]`";
constexpr std::string_view e2 = "derive(KelpLend) cannot have multiple lifetime parameters";

// Every tree of the error carries one span; its byte offset in the source.
std::size_t error_offset(const syn::Lexed& lexed, const tok::TokenStream& out) {
  // The first tree's span is the reference. The loop sees top-level trees, so the group's opening
  // delimiter and the message literal inside it are checked separately below.
  const tok::Span s = tok::span_of_tree(out[0]);
  for (const auto& t : out) EXPECT_EQ(tok::span_of_tree(t), s);
  const auto& g = get<tok::Group>(out[7]);
  EXPECT_EQ(g.span_open, s);
  EXPECT_EQ(tok::span_of_tree(g.inner()[0]), s);
  EXPECT_FALSE(s.is_call_site());
  // A call-site span has no input position to look up, and the EXPECT above does not stop the
  // function, hence the npos branch.
  return s.is_call_site() ? std::string::npos : lexed.locations[s.input_index()].byte_offset;
}

TEST(Driver, Refusals) {
  // `at` is searched in `text` to get the expected offset: `<` in `struct S<'a, 'b>` gives 8. It
  // has to single out the offending attribute, so the last row's string runs on to `A::` and finds
  // the second attribute at 27, not the first at 0.
  struct Case {
    std::string text;
    std::string_view message;
    std::string at;  // the error points at the first occurrence
  };
  const Case cases[] = {
      {"struct S<'a, 'b>(&'a u8, &'b u8);", e2, "<"},
      {"enum E<T, 'a, #[kelplend(may_borrow)] U, 'b, 'c> { A(&'a T, &'b U, &'c u8) }", e2, "<"},
      {"#[derive(Debug)] #[kelplend(may_borrow(A, 'b))] struct S<A>(A);", e1, "#[kelplend"},
      // The malformed list wins over the lifetime count.
      {"#[kelplend(may_borrow(A))] #[kelplend(may_borrow(A::B))] struct S<'a, 'b>(&'a u8, &'b u8);", e1,
       "#[kelplend(may_borrow(A::"},
  };
  for (const Case& c : cases) {
    const syn::Lexed lexed = test::lex_text(c.text);
    const tok::TokenStream out = kl_derive(lexed.stream);
    // `: : core : : compile_error ! {...}` is eight trees. This is an ASSERT because error_offset
    // goes on to index tree 7.
    ASSERT_EQ(out.size(), 8u) << c.text;
    EXPECT_EQ(out.to_string(), error_text(c.message)) << c.text;
    EXPECT_EQ(error_offset(lexed, out), c.text.find(c.at)) << c.text;
  }
}

TEST(Driver, UnionPanics) {
  const char* unions[] = {
      "union U { a: u32 }",
      // Before every compile error.
      "#[kelplend(may_borrow(1))] union U<'a, 'b> { a: &'a u8, b: &'b u8 }",
  };
  for (const char* text : unions) {
    // Caught by hand since the message matters too. ADD_FAILURE is reached when nothing was
    // thrown; an exception of another type passes through to the test framework.
    try {
      (void)kl_derive(test::tokens(text));
      ADD_FAILURE() << "no panic: " << text;
    } catch (const Panic& p) {
      EXPECT_EQ(p.message(), "could not create the item structure: Error(\"unexpected unsupported untagged union\")");
    }
  }
}

struct Prepared {
  std::unique_ptr<test::ParsedItem> parsed;
  ImplGenerics generics;
  BorrowParamMap map;

  std::string printed() const {
    std::string out;
    for (const ImplParam& p : generics.params) {
      tok::TokenStream s;
      emit_impl_param(s, parsed->tree(), p);
      out += (out.empty() ? "" : " | ") + s.to_string();
    }
    return out;
  }
};

Prepared prepare(std::string_view text, const MayBorrowSet& listed) {
  Prepared p{std::make_unique<test::ParsedItem>(text), {}, {}};
  const syn::Tree& t = p.parsed->tree();
  const syn::NodeId generics = syn::item_generics(t, test::ParsedTree::root);
  p.generics = impl_generics(t, generics);
  p.map = borrow_param_map(t, p.generics.params, listed);
  return p;
}

TEST(BorrowParamMap, MayBorrowParametersLoseMaybeSized) {
  std::vector<tok::Ident> listed_names;
  for (const char* n : {"C", "D", "F", "N", "Missing"}) listed_names.push_back(tok::Ident{n, false, {}});
  listed_names.push_back(tok::Ident{"G", true, {}});
  const MayBorrowSet listed(std::move(listed_names));
  const Prepared p = prepare(
      "struct S<'x, A: Clone + ?Sized + Debug, #[kelplend(may_borrow)] #[cfg(all())] B: ?Sized, "
      "C: ?Sized + Debug, D: Clone + Debug, E: ?Sized, 'y, F: (?Sized) + ::Sized + ?Sized<X> + Sized, r#G, "
      "const N: usize = 1, #[kelplend(may_borrow)] H: ?Sized + 'x + Clone = u8>(u8);",
      listed);
  EXPECT_EQ(p.generics.lifetime_count, 2u);
  EXPECT_EQ(p.printed(),
            "A : Clone + ? Sized + Debug | # [cfg (all ())] B | C : Debug | D : Debug + Clone | E : ? Sized | "
            "F : Sized + ? Sized < X > + :: Sized | r#G | const N : usize | H : Clone + 'x");
  std::vector<std::string> names;
  for (const auto& n : p.generics.names) names.push_back(n.printed());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "r#G", "N", "H"}));

  ASSERT_EQ(p.map.size(), 8u);  // type parameters only
  const std::pair<const char*, const char*> expected[] = {
      {"A", nullptr},       {"B", "BKLParamC"}, {"C", "CKLParamC"}, {"D", "DKLParamC"},
      {"E", nullptr},       {"F", "FKLParamC"}, {"r#G", "GKLParamC"}, {"H", "HKLParamC"},
  };
  for (const auto& [name, replacement] : expected) {
    const tok::Ident key = tok::ident_from_printed(name, {});
    auto it = p.map.find(key);
    ASSERT_NE(it, p.map.end()) << name;
    if (!replacement) {
      EXPECT_FALSE(it->second.has_value()) << name;
      continue;
    }
    ASSERT_TRUE(it->second.has_value()) << name;
    EXPECT_EQ(it->second->printed(), replacement);
    EXPECT_EQ(it->second->span, it->first.span) << name;  // the parameter's name
    EXPECT_FALSE(it->second->span.is_call_site()) << name;
  }
}

TEST(BorrowParamMap, MarkedAndListedIsOneParameter) {
  const MayBorrowSet listed(std::vector<tok::Ident>{tok::Ident{"T", false, {}}});
  const Prepared p = prepare("struct S<#[kelplend(may_borrow)] T: ?Sized, TKLParamC>(T, TKLParamC);", listed);
  ASSERT_EQ(p.map.size(), 2u);
  const auto t = p.map.find(tok::Ident{"T", false, {}});
  const auto replacement = p.map.find(tok::Ident{"TKLParamC", false, {}});
  ASSERT_NE(t, p.map.end());
  ASSERT_NE(replacement, p.map.end());
  EXPECT_EQ(t->second->printed(), "TKLParamC");
  EXPECT_FALSE(replacement->second.has_value());
  EXPECT_EQ(p.printed(), "T | TKLParamC");
}

// Where the restated parameters are not the input's tokens in order: a `:`
// without bounds left out, bounds reordered with `+` of the call site, and a
// float literal read as two tuple indices split, as generated code restates
// them.
TEST(ImplGenerics, RestatesWhatTheInputDoesNotHold) {
  const MayBorrowSet listed(std::vector<tok::Ident>{tok::Ident{"M", false, {}}});
  const Prepared p = prepare(
      "struct S<T:, U: = u8, M: ?Sized + A + B, #[a = x.0.1] V: Tr<{ y.2.3 }>, const N: [u8; z.4.5]>(T);", listed);
  EXPECT_EQ(p.printed(),
            "T | U | M : B + A | # [a = x . 0 . 1] V : Tr < {y . 2 . 3} > | const N : [u8 ; z . 4 . 5]");
  tok::TokenStream s;
  emit_impl_param(s, p.parsed->tree(), p.generics.params[2]);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_FALSE(get<tok::Punct>(s[1]).span.is_call_site());  // the input's `:`
  EXPECT_TRUE(get<tok::Punct>(s[3]).span.is_call_site());   // a `+` the input did not hold there
  tok::TokenStream attr;
  emit_impl_param(attr, p.parsed->tree(), p.generics.params[3]);
  const auto& inside = get<tok::Group>(attr[1]).inner();
  ASSERT_EQ(inside.size(), 7u);  // a = x . 0 . 1
  EXPECT_EQ(get<tok::Literal>(inside[4]).text, "0");
  EXPECT_EQ(get<tok::Punct>(inside[5]).span, get<tok::Literal>(inside[4]).span);
  EXPECT_EQ(get<tok::Literal>(inside[6]).text, "1");
}

// As a container: a name is added once (the first replacement stays), plain
// and raw spellings are different names, and each of many names added in no
// particular order is found with its own replacement.
TEST(BorrowParamMap, AddsEachNameOnceAndFindsEveryName) {
  const auto id = [](std::string text, bool raw = false) { return tok::Ident{std::move(text), raw, {}}; };
  std::vector<BorrowParamMap::value_type> entries;
  entries.emplace_back(id("T"), std::nullopt);
  entries.emplace_back(id("T"), id("X"));
  entries.emplace_back(id("T", true), id("R"));
  constexpr int many = 100;
  for (int i = 0; i < many; ++i) {
    const std::string n = std::to_string(i * 37 % many);  // every number once, scrambled
    entries.emplace_back(id("ParameterWithALongName" + n), id("Q" + n));
  }
  const BorrowParamMap map(std::move(entries));
  ASSERT_EQ(map.size(), many + 2u);
  const auto plain = map.find(id("T"));
  const auto raw = map.find(id("T", true));
  ASSERT_NE(plain, map.end());
  ASSERT_NE(raw, map.end());
  EXPECT_FALSE(plain->second.has_value());
  EXPECT_EQ(raw->second->printed(), "R");
  for (int i = 0; i < many; ++i) {
    const auto it = map.find(id("ParameterWithALongName" + std::to_string(i)));
    ASSERT_NE(it, map.end()) << i;
    EXPECT_EQ(it->second->printed(), "Q" + std::to_string(i));
  }
  for (const char* absent : {"", "A", "U", "ParameterWithALongName", "ParameterWithALongName100", "t"})
    EXPECT_EQ(map.find(id(absent)), map.end()) << absent;
  EXPECT_EQ(map.find(id("ParameterWithALongName1", true)), map.end());
}

}  // namespace
}  // namespace kl

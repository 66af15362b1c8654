// Restating field types at `'kl` and `'kl_inner`.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/rewrite.hpp"
#include "support/rust_text.hpp"
#include "support/token_diff.hpp"
#include "syntax/cursor.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/print.hpp"
#include "visitor/type_visitor.hpp"

namespace kl {
namespace {

syn::Type type_of(const tok::TokenStream& s) {
  syn::TokenBuffer buf(s);
  syn::Cursor c = buf.begin();
  auto ty = syn::parse_type(c);
  if (!ty) {
    ADD_FAILURE() << "parse failed: " << ty.error().text();
    return syn::Type{syn::TypeNever{syn::Op::made("!")}};
  }
  EXPECT_TRUE(syn::expect_end(c).ok());
  return ty.take();
}
syn::Type type_of(std::string_view text) { return type_of(test::tokens(text)); }

constexpr tok::Span replacement_span = tok::Span::input(901);

// `T` ordinary, `M` may-borrow with replacement `MKLParamC`.
BorrowParamMap params() {
  std::vector<BorrowParamMap::value_type> entries;
  entries.emplace_back(tok::Ident{"T", false, tok::Span::input(900)}, std::nullopt);
  entries.emplace_back(tok::Ident{"M", false, tok::Span::input(901)},
                       tok::Ident{"MKLParamC", false, replacement_span});
  return BorrowParamMap(std::move(entries));
}

std::string text(const syn::Type& t) { return syn::print(t).to_string(); }

TEST(CustomLt, MakesACallSiteLifetime) {
  const syn::Lifetime lt = custom_lt("'kl_inner");
  EXPECT_EQ(lt.ident.printed(), "kl_inner");
  EXPECT_TRUE(lt.apostrophe.is_call_site());
  EXPECT_TRUE(lt.ident.span.is_call_site());
  const tok::TokenStream s = syn::print(lt);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(get<tok::Punct>(s[0]).spacing, tok::Spacing::Joint);
  EXPECT_EQ(s.to_string(), "'kl_inner");
}

struct RewriteCase {
  const char* declared;
  const char* at_kl;        // replace_lifetime with 'kl
  const char* at_kl_inner;  // replace_lifetime_and_type with 'kl_inner
};

TEST(Rewrite, Table) {
  const RewriteCase cases[] = {
      {"&'a str", "& 'kl str", "& 'kl_inner str"},
      {"&'static str", "& 'kl str", "& 'kl_inner str"},
      {"&'_ mut u8", "& 'kl mut u8", "& 'kl_inner mut u8"},
      {"Cow<'a, [T]>", "Cow < 'kl , [T] >", "Cow < 'kl_inner , [T] >"},
      {"T", "T", "T"},
      {"M", "M", "MKLParamC"},
      {"Vec<&'a M>", "Vec < & 'kl M >", "Vec < & 'kl_inner MKLParamC >"},
      {"<M as Trait>::Assoc", "< M as Trait > :: Assoc", "< MKLParamC as Trait > :: Assoc"},
      {"M::Assoc", "M :: Assoc", "M :: Assoc"},
      {"<M>::Assoc", "< M > :: Assoc", "< MKLParamC > :: Assoc"},
      {"Box<dyn Trait<'a> + 'b>", "Box < dyn Trait < 'kl > + 'kl >",
       "Box < dyn Trait < 'kl_inner > + 'kl_inner >"},
      {"for<'b> fn(&'b u8) -> &'b u8", "for < 'kl > fn (& 'kl u8) -> & 'kl u8",
       "for < 'kl_inner > fn (& 'kl_inner u8) -> & 'kl_inner u8"},
      {"fn(&u8)", "fn (& u8)", "fn (& u8)"},
      {"m!(M, 'a)", "m ! (M , 'a)", "m ! (M , 'a)"},
      {"Option<(M, [M; 2], *const M)>", "Option < (M , [M ; 2] , * const M) >",
       "Option < (MKLParamC , [MKLParamC ; 2] , * const MKLParamC) >"},
      {"Box<dyn Fn(M) -> M + 'a>", "Box < dyn Fn (M) -> M + 'kl >",
       "Box < dyn Fn (MKLParamC) -> MKLParamC + 'kl_inner >"},
      {"dyn Iterator<Item = M>", "dyn Iterator < Item = M >", "dyn Iterator < Item = MKLParamC >"},
      {"M<u8>", "M < u8 >", "M < u8 >"},
      {"[u8; Size::<'a, M>::N]", "[u8 ; Size :: < 'kl , M > :: N]", "[u8 ; Size :: < 'kl_inner , MKLParamC > :: N]"},
      {"::M", ":: M", ":: M"},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    const syn::Type ty = type_of(c.declared);
    const std::string before = syn::dump(ty);
    EXPECT_EQ(text(replace_lifetime(ty, custom_lt("'kl"))), c.at_kl) << c.declared;
    EXPECT_EQ(text(replace_lifetime_and_type(ty, custom_lt("'kl_inner"), map)), c.at_kl_inner)
        << c.declared;
    EXPECT_EQ(syn::dump(ty), before) << "declared type changed: " << c.declared;
  }
}

// Lifetimes carry the given lifetime's spans, the replacement name the span
// from the map; every other token keeps its source span.
TEST(Rewrite, Spans) {
  const tok::TokenStream src = test::tokens("Vec<&'a M>");
  const syn::Type ty = type_of(src);
  const tok::TokenStream declared = syn::print(ty);
  const tok::TokenStream out = syn::print(replace_lifetime_and_type(ty, custom_lt("'kl_inner"), params()));
  ASSERT_EQ(out.size(), 7u);  // the lifetime prints as two trees
  ASSERT_EQ(declared.size(), 7u);
  EXPECT_EQ(out.to_string(), "Vec < & 'kl_inner MKLParamC >");
  for (std::size_t i : {0u, 1u, 2u, 6u})
    EXPECT_EQ(tok::span_of_tree(out[i]), tok::span_of_tree(declared[i])) << i;
  EXPECT_TRUE(tok::span_of_tree(out[3]).is_call_site());
  EXPECT_TRUE(tok::span_of_tree(out[4]).is_call_site());
  EXPECT_EQ(tok::span_of_tree(out[5]), replacement_span);
  EXPECT_FALSE(tok::span_of_tree(declared[0]).is_call_site());
}

// Printing a type restated gives exactly the tokens of the rewritten copy,
// and the named operations' copies print the same: texts, spacing and spans,
// expressions and invisible groups inside the type included.
TEST(Rewrite, RestatedPrintingMatchesTheRewrittenType) {
  const char* const types[] = {
      "&'a str",
      "Cow<'a, [T]>",
      "Vec<Vec<&'static M>>",
      "<M as Trait<'a>>::Assoc",
      "<M>::Assoc",
      "M<'a>",
      "&'a (dyn for<'b> Tr<'b, Output = M> + 'a)",
      "impl Tr + use<'a, M>",
      "for<'b: 'a> unsafe extern \"C\" fn(#[a] x: &'b M, ...) -> (M,)",
      "*mut [M; 2]",
      "m!(M, 'a)",
      "[u8; { 'x: loop { break 'x size_of::<&'a M>() } }]",
      "Foo<{ N }, 'a, M, Item = M, C: Bound<'a>>",
      "Box<dyn Fn(&M) -> M + Send + 'a>",
      "(!, _, ((M)))",
      "<F as Fn(&'a M) -> M>::Output",
      "Vec<[&'a M; 4]>",
      // `$( ... )`: invisible groups, as a macro hands over its fragments.
      "Vec<$(&'a M)>",
      "&'a $(Option<$(M)>)",
      "Box<dyn $(Tr<'a>) + $('a)>",
      "Foo<$(M), $(1), $({ N })>",
  };
  const BorrowParamMap map = params();
  syn::Lifetime kl = custom_lt("'kl");
  kl.apostrophe = tok::Span::input(500);
  const syn::Lifetime kl_inner = custom_lt("'kl_inner");
  for (const char* text : types) {
    const syn::Type ty = type_of(test::tokens_with_invisible_groups(text));
    const auto same = [&](const tok::TokenStream& expected, const tok::TokenStream& got) {
      EXPECT_EQ(got.to_string(), expected.to_string()) << text;
      EXPECT_EQ(test::first_difference(expected, got), std::nullopt) << text;
      EXPECT_EQ(test::first_difference(got, expected), std::nullopt) << text;
    };
    // The rules' own walks over the whole copy, and the copies the named
    // operations parse back.
    syn::Type folded_target = ty;
    ReplaceLifetime(kl).fold_type(folded_target);
    syn::Type folded_source = ty;
    ReplaceLifetimeAndTy(map, kl_inner).fold_type(folded_source);
    tok::TokenStream target;
    emit_replace_lifetime(target, ty, kl);
    same(syn::print(folded_target), target);
    same(syn::print(replace_lifetime(ty, kl)), target);
    tok::TokenStream source;
    emit_replace_lifetime_and_type(source, ty, kl_inner, map);
    same(syn::print(folded_source), source);
    same(syn::print(replace_lifetime_and_type(ty, kl_inner, map)), source);
    // The size used to reserve the output; expressions here sit in groups
    // or print as one tree.
    const std::size_t restated = scan_field_type(ty, map).restated_trees;
    EXPECT_EQ(restated, target.size()) << text;
    EXPECT_EQ(restated, source.size()) << text;
  }
}

// The groups of a type's target and source forms, in printing order.
std::vector<const tok::Group*> groups_in(const tok::TokenStream& s, std::vector<const tok::Group*> out = {}) {
  for (const auto& tree : s) {
    if (const auto* g = get_if<tok::Group>(&tree)) {
      out.push_back(g);
      out = groups_in(g->inner(), std::move(out));
    }
  }
  return out;
}

// Restatements of one type with shared groups print what they print alone;
// a group prints alike in both forms exactly when it holds no lifetime, no
// may-borrow parameter and no rarer form, and then both forms hold the same
// contents (one block).
TEST(Rewrite, SharedGroupsAreThoseThatPrintAlike) {
  const struct {
    const char* ty;
    std::vector<bool> shared;  // per group, in printing order
  } cases[] = {
      {"Option<&'a [u8]>", {true}},
      {"&'a [&'a u8]", {false}},
      {"&'a [M]", {false}},
      {"&'a [T]", {true}},
      {"(&'a str, (u8, [T]))", {false, true, true}},
      {"&'a [([u8; 4],)]", {false, false, false}},  // an array is a rarer form
      {"&'a ([u8], [u16], [u32], [u64], [i8])", {false, true, true, true, true, false}},
  };
  const BorrowParamMap map = params();
  for (const auto& c : cases) {
    const syn::Type ty = type_of(c.ty);
    tok::TokenStream alone_target, alone_source;
    emit_replace_lifetime(alone_target, ty, custom_lt("'kl"));
    emit_replace_lifetime_and_type(alone_source, ty, custom_lt("'kl_inner"), map);
    SharedGroups shared(map);
    tok::TokenStream target, source;
    emit_replace_lifetime(target, ty, custom_lt("'kl"), &shared);
    emit_replace_lifetime_and_type(source, ty, custom_lt("'kl_inner"), map, &shared);
    EXPECT_EQ(target.to_string(), alone_target.to_string()) << c.ty;
    EXPECT_EQ(source.to_string(), alone_source.to_string()) << c.ty;
    EXPECT_EQ(test::first_difference(alone_source, source), std::nullopt) << c.ty;
    const auto in_target = groups_in(target);
    const auto in_source = groups_in(source);
    ASSERT_EQ(in_target.size(), c.shared.size()) << c.ty;
    ASSERT_EQ(in_source.size(), c.shared.size()) << c.ty;
    for (std::size_t i = 0; i < c.shared.size(); ++i) {
      const bool same_block = in_target[i]->inner().begin() == in_source[i]->inner().begin();
      EXPECT_EQ(same_block, c.shared[i]) << c.ty << " group " << i;
    }
  }
}

// The scan of a field type finds what `TypeVisitor`'s walk of the whole
// type finds and counts what the restating prints, for every form: plain,
// nested, in groups, handed to the walks whole, with expressions inside.
TEST(Rewrite, FieldTypeScanAgreesWithTheWalkAndTheCount) {
  const char* const types[] = {
      "u8", "T", "M", "::T", "T<u8>", "T::Assoc", "Self", "&'static str", "&'a str", "&'_ T",
      "Cow<'a, [T]>", "[&'a u8]", "Option<&'a [u8]>", "([M],)", "(u8, [T; 4])", "Vec<Vec<&'static M>>",
      "<T as Trait>::Assoc", "<u8 as Trait<'a>>::Assoc", "<M>::Assoc", "Box<dyn Trait + 'a>",
      "&'a (dyn for<'b> Tr<'b, Output = M> + 'a)", "impl Iterator<Item = &'a u8>", "for<'b> fn(&'b u8)",
      "fn(&u8) -> u8", "Box<dyn Fn(T) -> &'static u8>", "m!(T, 'a)", "[u8; Size::<T>::N]",
      "[u8; Size::<'a>::N]", "[(u8, [u8; { size_of::<M>() }])]", "[u8; N]",
      "Foo<{ N }, 'a, M, Item = M, C: Bound<'a>>", "dyn Trait<Assoc: Bound<T>>", "*const M",
  };
  const BorrowParamMap map = params();
  const BorrowParamMap none;
  for (const char* text : types) {
    const syn::Type ty = type_of(text);
    tok::TokenStream target;
    emit_replace_lifetime(target, ty, custom_lt("'kl"));
    for (const BorrowParamMap* m : {&map, &none}) {
      TypeVisitor walked(*m);
      walked.visit_type(ty);
      const TypeFacts facts = scan_field_type(ty, *m);
      EXPECT_EQ(facts.type_param, walked.saw_type_param) << text;
      EXPECT_EQ(facts.lifetime, walked.saw_lifetime) << text;
      EXPECT_EQ(check_type_for_parameters(ty, *m), std::make_pair(facts.type_param, facts.lifetime)) << text;
      EXPECT_EQ(facts.restated_trees, target.size()) << text;
    }
  }
}

TEST(Rewrite, GivenLifetimeSpansAreKept) {
  const syn::Type ty = type_of("Cow<'a, str>");
  syn::Lifetime lt = custom_lt("'kl");
  lt.apostrophe = tok::Span::input(500);
  lt.ident.span = tok::Span::input(501);
  const tok::TokenStream out = syn::print(replace_lifetime(ty, lt));
  ASSERT_EQ(out.to_string(), "Cow < 'kl , str >");
  EXPECT_EQ(tok::span_of_tree(out[2]), tok::Span::input(500));
  EXPECT_EQ(tok::span_of_tree(out[3]), tok::Span::input(501));
}

}  // namespace
}  // namespace kl

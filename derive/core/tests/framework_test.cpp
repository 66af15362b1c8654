// The generic machinery: printing, dumping and both walks over nodes built
// by hand, independent of the parser.
#include <gtest/gtest.h>

#include "syntax/fold.hpp"
#include "syntax/print.hpp"
#include "syntax/visit.hpp"

namespace kl::syn {
namespace {

// Callers give distinct span numbers, so a printed token can be traced back to the node it came
// from.
tok::Ident id(const char* t, std::uint32_t span) { return tok::Ident{t, false, tok::Span::input(span)}; }

// Builds a one-segment path type, with `arg` as its only generic argument if given. The name takes
// `span`, `<` takes `span + 1` and `>` takes `span + 2`, so nested calls need starts at least
// three apart to keep spans distinct, as 1, 10 and 20 do.
Type path_type(const char* name, std::uint32_t span, std::optional<Type> arg = std::nullopt) {
  PathSegment seg{id(name, span), std::monostate{}};
  if (arg) {
    AngleBracketedArgs args{std::nullopt, Op{"<", {tok::Span::input(span + 1)}}, {},
                            Op{">", {tok::Span::input(span + 2)}}};
    args.args.push_value(GenericArgument{Box<Type>(std::move(*arg))});
    seg.args = std::move(args);
  }
  Path p;
  p.segments.push_value(std::move(seg));
  return Type{TypePath{std::nullopt, std::move(p)}};
}

TEST(Framework, NestedArgumentsPrintTwoAloneClosers) {
  const Type t = path_type("Vec", 1, path_type("Vec", 10, path_type("u8", 20)));
  const tok::TokenStream s = print(t);
  EXPECT_EQ(s.to_string(), "Vec < Vec < u8 > >");
  const auto& last = get<tok::Punct>(s[s.size() - 1]);
  const auto& before = get<tok::Punct>(s[s.size() - 2]);
  EXPECT_EQ(last.spacing, tok::Spacing::Alone);
  EXPECT_EQ(before.spacing, tok::Spacing::Alone);
  // The outer `Vec` starts at 1, so its closer carries 1 + 2 = 3; the inner closer would carry 12.
  EXPECT_EQ(last.span, tok::Span::input(3));
}

TEST(Framework, DumpNamesKinds) {
  EXPECT_EQ(dump(path_type("u8", 1)), "(Type (TypePath (Path (PathSegment u8))))");
}

struct CountPaths : Visit {
  int n = 0;
  void visit_type_path(const TypePath& p) override {
    ++n;
    // Overriding replaces the default descent, so without this call nested arguments would go
    // uncounted.
    walk(p);
  }
};

struct RenameU8 : Fold {
  void fold_type_path(TypePath& p) override {
    // Arguments are folded before the path itself is tested.
    walk(p);
    if (const tok::Ident* i = p.path.single_ident(); i && i->is("u8"))
      p.path.segments.last->ident.text = "u16";
  }
};

TEST(Framework, WalksReachNestedArguments) {
  const Type t = path_type("Vec", 1, path_type("Option", 10, path_type("u8", 20)));
  CountPaths c;
  c.visit_type(t);
  // One each for `Vec`, `Option` and `u8`.
  EXPECT_EQ(c.n, 3);
  RenameU8 r;
  Type out = t;
  r.fold_type(out);
  EXPECT_EQ(print(out).to_string(), "Vec < Option < u16 > >");
  // The fold edits in place, so this also proves that copying a type copies its boxed arguments: a
  // shared node would show `u16` here.
  EXPECT_EQ(print(t).to_string(), "Vec < Option < u8 > >");
}

}  // namespace
}  // namespace kl::syn

// The traversal that printing and both walks share: every child reaches the
// sink once, in source order, delimited parts around what they hold, and
// absent optional parts not at all.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "support/parse_text.hpp"
#include "syntax/all.hpp"
#include "syntax/children.hpp"
#include "syntax/parse.hpp"

namespace kl::syn {
namespace {

constexpr std::string_view kind_names[] = {
#define KL_NODE(Name, snake) #Name,
#include "syntax/nodes.def"
#undef KL_NODE
};

// Writes what it is handed: a node as `Kind(children)`, a token as its
// text, a delimited part as its delimiters around its body.
class Recorder final : public ChildSink {
 public:
  std::string out;

  void node(NodeRef n) override {
    word(kind_names[static_cast<std::size_t>(n.kind)]);
    out += '(';
    fresh_ = true;
    walk_children(n, *this);
    out += ')';
    fresh_ = false;
  }
  void op(const Op& x) override { word(x.text); }
  void ident(const tok::Ident& x) override { word(x.printed()); }
  void literal(const tok::Literal& x) override { word(x.text.view()); }
  void group(const Delim& d, GroupBody body) override {
    static constexpr std::string_view open[] = {"(", "{", "[", "<none>"};
    static constexpr std::string_view close[] = {")", "}", "]", "</none>"};
    word(open[static_cast<int>(d.delimiter)]);
    body();
    word(close[static_cast<int>(d.delimiter)]);
  }

 private:
  void word(std::string_view w) {
    if (!out.empty() && !fresh_) out += ' ';
    fresh_ = false;
    out += w;
  }
  bool fresh_ = false;  // just after a node's `(`
};

template <class N>
std::string record(const N& n) {
  Recorder r;
  r.node(NodeRef::of(n));
  return r.out;
}

struct Case {
  const char* source;
  const char* children;
};

// Each case's source, parsed whole by `parse`, hands on the children given.
template <class N, class Parse>
void expect_children(std::span<const Case> cases, Parse parse) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto n = test::parse_all<N>(test::tokens(c.source), parse);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(record(n.value()), c.children);
  }
}

TEST(Children, TypesInSourceOrder) {
  const Case cases[] = {
      {"&'a mut [u8; 4]",
       "Type(TypeReference(& Lifetime() mut Type(TypeArray([ Type(TypePath(Path(PathSegment(u8)))) ; "
       "Expr(ExprLit(4)) ]))))"},
      // A path's pairs, then its last segment; arguments inside theirs.
      {"a::B<'c, D>",
       "Type(TypePath(Path(PathSegment(a) :: PathSegment(B AngleBracketedArgs(< GenericArgument(Lifetime()) , "
       "GenericArgument(Type(TypePath(Path(PathSegment(D))))) >)))))"},
      {"fn(u8) -> !",
       "Type(TypeBareFn(fn ( BareFnArg(Type(TypePath(Path(PathSegment(u8))))) ) ReturnType(-> "
       "Type(TypeNever(!)))))"},
  };
  expect_children<Type>(cases, [](Cursor& cur) { return parse_type(cur); });
}

TEST(Children, ExpressionsInSourceOrder) {
  const Case cases[] = {
      {"f(a, b.c)",
       "Expr(ExprCall(Expr(ExprPath(Path(PathSegment(f)))) ( Expr(ExprPath(Path(PathSegment(a)))) , "
       "Expr(ExprField(Expr(ExprPath(Path(PathSegment(b)))) . Member(c))) )))"},
      // Absent parts (the base after `..`) hand on nothing.
      {"S { x, .. }", "Expr(ExprStruct(Path(PathSegment(S)) { FieldValue(Member(x)) , .. }))"},
      {"#[a] x", "Expr(Attribute(# [ Path(PathSegment(a)) ]) ExprPath(Path(PathSegment(x))))"},
  };
  expect_children<Expr>(cases, [](Cursor& cur) { return parse_expr(cur); });
}

// Tokens a node's shape needs but the input did not hold are handed on too.
TEST(Children, ElidedTokens) {
  TypeParam p;
  p.ident = tok::Ident{"T", false, tok::Span::call_site()};
  p.bounds.push_value(TypeParamBound{Lifetime{tok::Span::call_site(), tok::Ident{"a", false, tok::Span::call_site()}}});
  EXPECT_EQ(record(p), "TypeParam(T : TypeParamBound(Lifetime()))");
}

}  // namespace
}  // namespace kl::syn

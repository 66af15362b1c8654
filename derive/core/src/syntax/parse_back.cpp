#include "syntax/parse_back.hpp"

#include "syntax/expected.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "tokens/panic.hpp"

namespace kl::syn {

namespace {

template <class T, class ParseFn>
T parse_whole(const tok::TokenStream& stream, ParseFn parse) {
  // The tokens come from nodes that were parsed within the limit, with a
  // few levels added around them.
  TokenBuffer buf(stream, 2 * max_nesting);
  Cursor c = buf.begin();
  auto node = parse(c);
  if (!node) panic(node.error().text());
  if (auto end = expect_end(c); !end) panic(end.error().text());
  return node.take();
}

}  // namespace

WherePredicate parse_back_where_predicate(const tok::TokenStream& stream) {
  return parse_whole<WherePredicate>(stream, [](Cursor& c) { return parse_where_predicate(c); });
}

TypeParam parse_back_type_param(const tok::TokenStream& stream) {
  return parse_whole<TypeParam>(stream, [](Cursor& c) { return parse_type_param(c); });
}

Type parse_back_type(const tok::TokenStream& stream) {
  return parse_whole<Type>(stream, [](Cursor& c) { return parse_type(c); });
}

TypePath parse_back_type_path(const tok::TokenStream& stream) {
  return parse_whole<TypePath>(stream, [](Cursor& c) -> Result<TypePath> {
    Box<QSelf> qself;
    if (peek_op(c, "<")) {
      KL_TRY(QSelf q, parse_qself(c));
      qself = Box<QSelf>(std::move(q));
      if (!peek_op(c, "::")) return expected_alternatives(c, {quoted_token("::")});
    }
    KL_TRY(Path path, parse_path(c, PathStyle::Type));
    return TypePath{std::move(qself), std::move(path)};
  });
}

}  // namespace kl::syn

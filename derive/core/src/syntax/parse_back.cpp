#include "syntax/parse_back.hpp"

#include "syntax/peek.hpp"
#include "tokens/panic.hpp"

namespace kl::syn {

// The tokens come from nodes that were parsed within the limit, with a few
// levels added around them.
ParsedBack::ParsedBack(const tok::TokenStream& stream, TreeParse parse)
    : buffer_(stream, 2 * max_nesting), tree_(buffer_) {
  TreeBuilder b(tree_);
  Cursor c = buffer_.begin();
  if (!parse(c, b) || !expect_end(c, b)) panic(b.status(false).error().text());
}

}  // namespace kl::syn

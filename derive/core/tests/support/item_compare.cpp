#include "support/item_compare.hpp"

#include "support/token_diff.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "syntax/tree_parse.hpp"
#include "syntax/tree_walk.hpp"

namespace kl::test {

namespace {

std::string located(const syn::Lexed& lexed, tok::Span span) {
  if (span.is_call_site()) return "call-site";
  const std::uint32_t i = span.input_index();
  if (i >= lexed.locations.size()) return "span #" + std::to_string(i);
  const syn::SourceLocation& at = lexed.locations[i];
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

ItemOutcome failed(const syn::Lexed& lexed, const tok::Error& e) {
  return {"error: " + e.text() + " @ " + located(lexed, e.start()) + ".." + located(lexed, e.end()),
          std::nullopt};
}

}  // namespace

ItemOutcome model_item(const syn::Lexed& lexed) {
  auto item = syn::parse_derive_input(lexed.stream);
  if (!item) return failed(lexed, item.error());
  return {syn::dump(item.value()), syn::print(item.value())};
}

ItemOutcome tree_item(const syn::Lexed& lexed) {
  syn::TokenBuffer buf(lexed.stream);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  if (syn::Status st = syn::parse_derive_input(buf.begin(), b); !st) return failed(lexed, st.error());
  return {syn::dump(tree, 0), syn::printed(tree, 0)};
}

std::optional<std::string> printed_difference(const ItemOutcome& model, const ItemOutcome& tree) {
  if (!model.printed || !tree.printed) return std::nullopt;
  return first_difference(*model.printed, *tree.printed, Spacing::Exact);
}

}  // namespace kl::test

/*
 * Lists the trees of a stream depth first, one per line, with the position that span_text works
 * out from the source. dump_tokens keeps its own stack of open groups, so deep nesting does not
 * use up the call stack.
 */
#include "dump.hpp"

#include <vector>

namespace kl::expand {

using tok::Delimiter;
using tok::TokenStream;

std::string span_text(tok::Span span, const Source& source) {
  if (span.is_call_site()) return "call_site";
  const auto at = source.location_of(span);
  // A `?` stands for a position the source cannot give. The column is printed as stored, without
  // the 1 that render_error adds.
  std::string place = at ? std::to_string(at->line) + ":" + std::to_string(at->column) : "?";
  return span.is_located() ? "call_site@" + place : place;
}

namespace {

std::string_view delimiters(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "( )";
    case Delimiter::Brace:
      return "{ }";
    case Delimiter::Bracket:
      return "[ ]";
    case Delimiter::None:
      break;
  }
  return "none none";
}

}  // namespace

std::string dump_tokens(const TokenStream& stream, const Source& source) {
  std::string out;
  // Groups are entered with an explicit stack: (stream, next tree).
  std::vector<std::pair<const TokenStream*, std::size_t>> open{{&stream, 0}};
  while (!open.empty()) {
    auto& [trees, next] = open.back();
    if (next == trees->size()) {
      open.pop_back();
      continue;
    }
    // The index moves on before anything is pushed, because emplace_back below may reallocate the
    // stack and leave `trees` and `next` dangling. `tree` refers into the stream itself and stays
    // valid.
    const tok::TokenTree& tree = (*trees)[next++];
    // The depth is taken before a group is pushed, so its line sits at its parent's level: no
    // indent at the top, two spaces inside one group.
    out.append(2 * (open.size() - 1), ' ');
    if (const auto* g = get_if<tok::Group>(&tree)) {
      out += "Group ";
      out += delimiters(g->delimiter);
      out += " @" + span_text(g->span, source) + "\n";
      open.emplace_back(&g->inner(), 0);
    } else if (const auto* i = get_if<tok::Ident>(&tree)) {
      out += "Ident " + i->printed() + " @" + span_text(i->span, source) + "\n";
    } else if (const auto* p = get_if<tok::Punct>(&tree)) {
      out += "Punct ";
      out += p->ch;
      out += p->spacing == tok::Spacing::Joint ? " Joint" : " Alone";
      out += " @" + span_text(p->span, source) + "\n";
    } else {
      const auto& l = get<tok::Literal>(tree);
      out += "Literal " + l.text + " @" + span_text(l.span, source) + "\n";
    }
  }
  return out;
}

}  // namespace kl::expand

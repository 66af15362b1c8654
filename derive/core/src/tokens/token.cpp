#include "tokens/token.hpp"

namespace kl::tok {

Span span_of_tree(const TokenTree& tree) {
  return std::visit([](const auto& t) { return t.span; }, tree);
}

Group make_group(Delimiter d, TokenStream inner, Span span) {
  return Group{d, std::make_shared<const TokenStream>(std::move(inner)), span, span, span};
}

namespace {

void print_trees(const TokenStream& s, std::string& out);

void print_tree(const TokenTree& tree, std::string& out, bool& glue) {
  if (!out.empty() && !glue) out += ' ';
  glue = false;
  if (const auto* g = std::get_if<Group>(&tree)) {
    static constexpr const char* open[] = {"(", "{", "[", ""};
    static constexpr const char* close[] = {")", "}", "]", ""};
    const auto d = static_cast<int>(g->delimiter);
    out += open[d];
    std::string inner;
    print_trees(g->inner(), inner);
    out += inner;
    out += close[d];
  } else if (const auto* i = std::get_if<Ident>(&tree)) {
    out += i->printed();
  } else if (const auto* p = std::get_if<Punct>(&tree)) {
    out += p->ch;
    glue = p->spacing == Spacing::Joint;
  } else {
    out += std::get<Literal>(tree).text;
  }
}

void print_trees(const TokenStream& s, std::string& out) {
  bool glue = false;
  for (const auto& t : s) print_tree(t, out, glue);
}

}  // namespace

std::string TokenStream::to_string() const {
  std::string out;
  print_trees(*this, out);
  return out;
}

}  // namespace kl::tok

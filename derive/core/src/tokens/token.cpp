#include "tokens/token.hpp"

namespace kl::tok {

Span span_of_tree(const TokenTree& tree) {
  return std::visit([](const auto& t) { return t.span; }, tree);
}

TokenStream::~TokenStream() {
  // A group stream owned only here is kept alive by a second reference
  // while its owner goes, so no destructor ever finds a uniquely owned child
  // below it: each level is released from this loop.
  std::vector<std::shared_ptr<const TokenStream>> pending;
  auto take_unique_children = [&pending](const TokenStream& s) {
    for (const auto& t : s.trees_) {
      const auto* g = std::get_if<Group>(&t);
      if (g != nullptr && g->stream.use_count() == 1) pending.push_back(g->stream);
    }
  };
  take_unique_children(*this);
  if (pending.empty()) return;
  trees_.clear();
  while (!pending.empty()) {
    std::shared_ptr<const TokenStream> s = std::move(pending.back());
    pending.pop_back();
    if (s.use_count() == 1) take_unique_children(*s);
  }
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

#include "tokens/token.hpp"

#include <ostream>

namespace kl::tok {

std::ostream& operator<<(std::ostream& out, const IdentText& text) { return out << text.view(); }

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

std::string TokenStream::to_string() const {
  // Depth first with an explicit stack, each group's text appended in place:
  // deep nesting neither recurses nor copies inner text outwards.
  static constexpr std::string_view open[] = {"(", "{", "[", ""};
  static constexpr std::string_view close[] = {")", "}", "]", ""};
  struct Frame {
    const TokenStream* stream;
    std::size_t next;
    std::string_view close;
    bool empty;  // nothing printed inside this group yet
  };
  std::string out;
  std::vector<Frame> stack{{this, 0, "", true}};
  bool glue = false;  // the last tree was a Joint punctuation character
  const auto put = [&](std::string_view text) {
    if (text.empty()) return;
    out += text;
    stack.back().empty = false;
  };
  for (;;) {
    Frame& top = stack.back();
    if (top.next == top.stream->size()) {
      const bool empty = top.empty;
      const std::string_view end = top.close;
      stack.pop_back();
      if (stack.empty()) break;
      if (!empty) stack.back().empty = false;
      put(end);
      glue = false;
      continue;
    }
    const TokenTree& tree = (*top.stream)[top.next++];
    if (!top.empty && !glue) put(" ");
    glue = false;
    if (const auto* g = std::get_if<Group>(&tree)) {
      const auto d = static_cast<std::size_t>(g->delimiter);
      put(open[d]);
      stack.push_back(Frame{&g->inner(), 0, close[d], true});
    } else if (const auto* i = std::get_if<Ident>(&tree)) {
      put(i->printed());
    } else if (const auto* p = std::get_if<Punct>(&tree)) {
      put(std::string_view(&p->ch, 1));
      glue = p->spacing == Spacing::Joint;
    } else {
      put(std::get<Literal>(tree).text);
    }
  }
  return out;
}

}  // namespace kl::tok

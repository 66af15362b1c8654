// A stream's canonical text, for tests and tools: the derive's library does
// not link it.
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token.hpp"

namespace kl::tok {

std::string TokenStream::to_string() const {
  // Depth first with an explicit stack, each group's text appended in place:
  // deep nesting neither recurses nor copies inner text outwards.
  static constexpr char open[] = {'(', '{', '[', 0};
  static constexpr char close[] = {')', '}', ']', 0};
  struct Frame {
    const TokenStream* stream;
    std::size_t next;
    char close;  // 0 for none
    bool empty;  // nothing printed inside this group yet
  };
  std::string out;
  std::vector<Frame> stack;
  stack.push_back(Frame{this, 0, 0, true});
  bool glue = false;  // the last tree was a Joint punctuation character
  // Appends `text`, a delimiter or a space among them, to the innermost group.
  const auto put = [&](std::string_view text) {
    if (text.empty()) return;
    out += text;
    stack.back().empty = false;
  };
  for (;;) {
    Frame& top = stack.back();
    if (top.next == top.stream->size()) {
      const bool empty = top.empty;
      const char end = top.close;
      stack.pop_back();
      if (stack.empty()) break;
      if (!empty) stack.back().empty = false;
      put(std::string_view(&end, end == 0 ? 0 : 1));
      glue = false;
      continue;
    }
    const TokenTree& tree = (*top.stream)[top.next++];
    if (!top.empty && !glue) put(" ");
    glue = false;
    if (const Group* g = std::get_if<Group>(&tree)) {
      const auto d = static_cast<std::size_t>(g->delimiter);
      put(std::string_view(open + d, open[d] == 0 ? 0 : 1));
      stack.push_back(Frame{&g->inner(), 0, close[d], true});
    } else if (const Ident* i = std::get_if<Ident>(&tree)) {
      if (i->raw) put("r#");
      put(i->text);
    } else if (const Punct* p = std::get_if<Punct>(&tree)) {
      put(std::string_view(&p->ch, 1));
      glue = p->spacing == Spacing::Joint;
    } else {
      put(std::get_if<Literal>(&tree)->text);
    }
  }
  return out;
}

}  // namespace kl::tok

#include "tokens/token.hpp"

#include <algorithm>
#include <array>
#include <ostream>

namespace kl::tok {

std::ostream& operator<<(std::ostream& out, const IdentText& text) { return out << text.view(); }

Span span_of_tree(const TokenTree& tree) {
  return std::visit([](const auto& t) { return t.span; }, tree);
}

namespace {

// Group streams whose last owner is going, a few in place, more on the heap.
class PendingStreams {
 public:
  void push(std::shared_ptr<const TokenStream> s) {
    if (in_place_ < near_.size())
      near_[in_place_++] = std::move(s);
    else
      far_.push_back(std::move(s));
  }
  std::shared_ptr<const TokenStream> pop() {
    if (!far_.empty()) {
      std::shared_ptr<const TokenStream> s = std::move(far_.back());
      far_.pop_back();
      return s;
    }
    return std::move(near_[--in_place_]);
  }
  bool empty() const { return in_place_ == 0 && far_.empty(); }

 private:
  std::array<std::shared_ptr<const TokenStream>, 8> near_;
  std::size_t in_place_ = 0;
  std::vector<std::shared_ptr<const TokenStream>> far_;
};

bool owns_alone(const TokenTree& t) {
  const auto* g = std::get_if<Group>(&t);
  return g != nullptr && g->stream.use_count() == 1;
}

}  // namespace

TokenStream::~TokenStream() {
  // A group stream owned only here is kept alive by a second reference
  // while its owner goes, so no destructor ever finds a uniquely owned child
  // below it: each level is released from this loop.
  if (released_) return;
  auto first = std::find_if(trees_.begin(), trees_.end(), owns_alone);
  if (first == trees_.end()) return;
  PendingStreams pending;
  // This stream's own trees are going: their streams are moved out.
  for (auto it = first; it != trees_.end(); ++it)
    if (owns_alone(*it)) pending.push(std::move(std::get_if<Group>(&*it)->stream));
  while (!pending.empty()) {
    const std::shared_ptr<const TokenStream> s = pending.pop();
    if (s.use_count() != 1) continue;
    // Owned only here: no one else sees the flag.
    s->released_ = true;
    for (const auto& t : s->trees_)
      if (owns_alone(t)) pending.push(std::get_if<Group>(&t)->stream);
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

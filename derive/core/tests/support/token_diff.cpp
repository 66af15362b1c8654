#include "support/token_diff.hpp"

#include <vector>

namespace kl::test {

namespace {

std::string describe(const tok::TokenTree& t) {
  if (const auto* g = get_if<tok::Group>(&t)) {
    tok::TokenStream s;
    s.push(*g);
    std::string text = s.to_string();
    // Text of 61 bytes or more becomes its first 57 and three dots, 60 in all.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return "group " + text;
  }
  if (const auto* i = get_if<tok::Ident>(&t)) return "ident `" + i->printed() + "`";
  if (const auto* p = get_if<tok::Punct>(&t))
    return std::string("punct `") + p->ch + "`" +
           (p->spacing == tok::Spacing::Joint ? " Joint" : " Alone");
  return "literal " + get<tok::Literal>(t).text;
}

std::string span_text(tok::Span s) {
  if (s.is_call_site()) return "call-site";
  return "#" + std::to_string(s.input_index()) + (s.is_located() ? "(located)" : "");
}

std::optional<std::string> tree_difference(const tok::TokenTree& in, const tok::TokenTree& out,
                                           Spacing spacing) {
  if (in.index() != out.index()) return "input has " + describe(in) + ", printed " + describe(out);
  const std::string both = describe(in);
  if (tok::span_of_tree(in) != tok::span_of_tree(out))
    return both + ": span " + span_text(tok::span_of_tree(in)) + " printed as " +
           span_text(tok::span_of_tree(out));
  if (const auto* gi = get_if<tok::Group>(&in)) {
    const auto& go = get<tok::Group>(out);
    if (gi->delimiter != go.delimiter) return both + ": delimiter differs";
    if (gi->span_open != go.span_open || gi->span_close != go.span_close)
      return both + ": delimiter spans differ";
    return std::nullopt;
  }
  if (const auto* ii = get_if<tok::Ident>(&in)) {
    const auto& io = get<tok::Ident>(out);
    if (ii->printed() != io.printed()) return "input has " + both + ", printed " + describe(out);
    return std::nullopt;
  }
  if (const auto* pi = get_if<tok::Punct>(&in)) {
    const auto& po = get<tok::Punct>(out);
    if (pi->ch != po.ch) return "input has " + both + ", printed " + describe(out);
    if (po.spacing == tok::Spacing::Joint && pi->spacing != tok::Spacing::Joint)
      return both + " printed Joint";
    if (spacing == Spacing::Exact && po.spacing != pi->spacing) return both + " printed Alone";
    return std::nullopt;
  }
  const auto& li = get<tok::Literal>(in);
  const auto& lo = get<tok::Literal>(out);
  if (li.text != lo.text) return "input has " + both + ", printed " + describe(out);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> first_difference(const tok::TokenStream& input,
                                            const tok::TokenStream& printed, Spacing spacing) {
  // Depth first in source order, with an explicit stack so that deep
  // nesting does not recurse.
  struct Frame {
    const tok::TokenStream* in;
    const tok::TokenStream* out;
    std::size_t next;
    std::string where;
  };
  std::vector<Frame> stack{{&input, &printed, 0, "top level"}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const std::size_t i = f.next++;
    if (i >= f.in->size() || i >= f.out->size()) {
      if (f.in->size() > f.out->size())
        return f.where + ": " + describe((*f.in)[i]) + " at tree " + std::to_string(i) +
               " is missing from the printed tokens";
      if (f.out->size() > f.in->size())
        return f.where + ": printed an extra " + describe((*f.out)[i]) + " at tree " +
               std::to_string(i);
      stack.pop_back();
      continue;
    }
    const auto& in = (*f.in)[i];
    const auto& out = (*f.out)[i];
    if (auto d = tree_difference(in, out, spacing))
      return f.where + ", tree " + std::to_string(i) + ": " + *d;
    if (const auto* gi = get_if<tok::Group>(&in)) {
      std::string where = f.where + ", tree " + std::to_string(i) + " (" + describe(in) + ")";
      stack.push_back({&gi->inner(), &get<tok::Group>(out).inner(), 0, std::move(where)});
    }
  }
  return std::nullopt;
}

}  // namespace kl::test

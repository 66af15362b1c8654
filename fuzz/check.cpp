#include "check.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unordered_map>
#include <vector>

#include "host/wire_adapter.hpp"
#include "lib/kl_derive.hpp"
#include "syntax/cursor.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "syntax/peek.hpp"
#include "syntax/tree_view.hpp"
#include "tokens/escape.hpp"
#include "tokens/ident.hpp"
#include "tokens/panic.hpp"

namespace kl::fuzz {

namespace {

constexpr std::string_view punct_chars = "!#$%&'*+,-./:;<=>?@^|~";

std::string describe(const tok::TokenTree& t) {
  tok::TokenStream s;
  s.push(t);
  std::string text = s.to_string();
  // A group prints with all it holds, so long text is cut to 57 bytes plus `...`, 60 in total.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  if (const auto* p = get_if<tok::Punct>(&t))
    text += p->spacing == tok::Spacing::Joint ? " (joint)" : " (alone)";
  return "`" + text + "`";
}

// The path holds one index per nesting level, outermost first: {0, 2, 1} gives `tree 0.2.1`.
std::string where(const std::vector<std::size_t>& path) {
  std::string out = "tree ";
  for (std::size_t k = 0; k < path.size(); ++k) out += (k ? "." : "") + std::to_string(path[k]);
  return out;
}

// Depth-first over two streams side by side, without recursion.
struct Pair {
  const tok::TokenStream* a;
  const tok::TokenStream* b;
  std::size_t next = 0;
};

// Compares one pair of trees without going into groups; compare pushes their contents itself.
// x_next is the tree after x in the first stream, or null at its end, and matters for spacing
// alone.
Fault compare_tree(const tok::TokenTree& x, const tok::TokenTree& y, const tok::TokenTree* x_next,
                   CompareOptions o) {
  if (x.index() != y.index()) return "kinds differ: " + describe(x) + " and " + describe(y);
  if (const auto* g = get_if<tok::Group>(&x)) {
    const auto& h = get<tok::Group>(y);
    if (g->delimiter != h.delimiter)
      return "delimiters differ: " + describe(x) + " and " + describe(y);
    if (o.spans && g->span != h.span) return "group spans differ at " + describe(x);
    return std::nullopt;
  }
  if (const auto* i = get_if<tok::Ident>(&x)) {
    const auto& j = get<tok::Ident>(y);
    if (!(*i == j)) return "identifiers differ: " + describe(x) + " and " + describe(y);
    if (o.spans && i->span != j.span) return "spans differ at " + describe(x);
    return std::nullopt;
  }
  if (const auto* p = get_if<tok::Punct>(&x)) {
    const auto& q = get<tok::Punct>(y);
    if (p->ch != q.ch) return "punctuation differs: " + describe(x) + " and " + describe(y);
    bool spacing_counts = true;
    // With this option the `+` of `+ x` may differ in spacing, while a `+` before `=` may not,
    // since `+=` and `+ =` read differently. At the end of a stream spacing does not count.
    if (o.spacing_before_punct_only)
      spacing_counts = x_next != nullptr && holds_alternative<tok::Punct>(*x_next);
    // The allowance runs one way: Alone in x against Joint in y is still a fault.
    if (o.joint_may_split && p->spacing == tok::Spacing::Joint) spacing_counts = false;
    if (spacing_counts && p->spacing != q.spacing)
      return "spacing differs: " + describe(x) + " and " + describe(y);
    if (o.spans && p->span != q.span) return "spans differ at " + describe(x);
    return std::nullopt;
  }
  const auto& l = get<tok::Literal>(x);
  const auto& m = get<tok::Literal>(y);
  // When x has an input index the texts are not compared at all. Without one the text decides, and
  // y's index is not looked at.
  if (o.literal_refs && l.input_ref != tok::no_input_literal) {
    if (l.input_ref != m.input_ref) return "literal references differ at " + describe(x);
  } else if (l.text != m.text) {
    return "literals differ: " + describe(x) + " and " + describe(y);
  }
  if (o.spans && l.span != m.span) return "spans differ at " + describe(x);
  return std::nullopt;
}

bool valid_ident(const tok::Ident& i) {
  if (i.raw) {
    for (std::string_view no : {"_", "self", "Self", "super", "crate", "$crate"})
      if (i.text == no) return false;
  } else if (i.text == "$crate") {
    // `$` is no identifier character, so `$crate` has to be let through before the general test.
    return true;
  }
  return tok::is_ascii_ident(i.text) || tok::is_xid_ident(i.text);
}

}  // namespace

// Works in two passes: the input's trees are gathered by span code, then output trees are looked
// up by theirs. At the span of an input `T`, an output `T` or `TKLParamC` passes and a `U` is a
// fault.
Fault check_spans(const tok::TokenStream& input, const tok::TokenStream& output) {
  // Input tokens by span code; a lifetime's two tokens share a span, and so
  // do the tokens of a doc comment.
  std::unordered_map<std::uint32_t, std::vector<const tok::TokenTree*>> by_span;
  std::vector<const tok::TokenStream*> pending{&input};
  while (!pending.empty()) {
    const tok::TokenStream* s = pending.back();
    pending.pop_back();
    for (const auto& t : *s) {
      by_span[tok::span_of_tree(t).code()].push_back(&t);
      if (const auto* g = get_if<tok::Group>(&t)) pending.push_back(&g->inner());
    }
  }
  const auto copies = [](const tok::TokenTree& in, const tok::TokenTree& out) {
    if (in.index() != out.index()) {
      // A float literal read as two tuple indices (`x.0.1`): the dot between
      // them keeps the float's span, and so does each index (below).
      const auto* l = get_if<tok::Literal>(&in);
      const auto* p = get_if<tok::Punct>(&out);
      return l != nullptr && p != nullptr && p->ch == '.' && l->text.view().find('.') != std::string_view::npos;
    }
    if (const auto* g = get_if<tok::Group>(&in))
      return g->delimiter == get<tok::Group>(out).delimiter;
    if (const auto* i = get_if<tok::Ident>(&in)) {
      const auto& o = get<tok::Ident>(out);
      // The replacement must not be raw even when the parameter was: `r#T` becomes `TKLParamC`, so
      // the input's raw flag plays no part in the second test.
      return o == *i || (!o.raw && o.text == i->text + "KLParamC");
    }
    if (const auto* p = get_if<tok::Punct>(&in)) return p->ch == get<tok::Punct>(out).ch;
    const auto& l = get<tok::Literal>(in);
    const auto& m = get<tok::Literal>(out);
    if (l.text == m.text && l.input_ref == m.input_ref) return true;
    const std::string_view whole = l.text;
    // For `0.1` the dot is at 1, so the pieces are `0` and `1`. A piece must have no input
    // reference, since its text is not that of the whole literal.
    const std::size_t dot = whole.find('.');
    return dot != std::string_view::npos && m.input_ref == tok::no_input_literal &&
           (m.text == whole.substr(0, dot) || m.text == whole.substr(dot + 1));
  };
  pending.push_back(&output);
  while (!pending.empty()) {
    const tok::TokenStream* s = pending.back();
    pending.pop_back();
    for (const auto& t : *s) {
      if (const auto* g = get_if<tok::Group>(&t)) pending.push_back(&g->inner());
      const tok::Span span = tok::span_of_tree(t);
      // Spans of these two kinds do not index the input, so there is nothing to look up. A group's
      // contents were pushed above and are still examined.
      if (span.is_call_site() || span.is_located()) continue;
      const auto it = by_span.find(span.code());
      if (it == by_span.end())
        return "output token " + describe(t) + " has a span no input token has";
      // One match is enough, because several input tokens may share the span: for `'a` both the
      // `'` and the `a` are candidates.
      const bool ok = std::any_of(it->second.begin(), it->second.end(),
                                  [&](const tok::TokenTree* in) { return copies(*in, t); });
      if (!ok)
        return "output token " + describe(t) + " carries the span of " + describe(*it->second[0]);
    }
  }
  return std::nullopt;
}

ParsedItem::ParsedItem(const tok::TokenStream& input)
    : buffer(input), tree(buffer), status([this] {
        syn::TreeBuilder b(tree);
        return syn::parse_derive_input(buffer.begin(), b);
      }()) {}

void fail(std::string_view fault, std::string_view input) {
  std::fprintf(stderr, "\n=== finding: %.*s\n", static_cast<int>(fault.size()), fault.data());
  // At most 2000 bytes are printed, and `%.*s` also stops at a zero byte, so the text shown may be
  // shorter than the size in the heading.
  const std::size_t shown = input.size() < 2000 ? input.size() : 2000;
  std::fprintf(stderr, "=== input (%zu bytes):\n%.*s\n===\n", input.size(), static_cast<int>(shown),
               input.data());
  std::abort();
}

Fault compare(const tok::TokenStream& a, const tok::TokenStream& b, CompareOptions o) {
  std::vector<Pair> stack{{&a, &b}};
  std::vector<std::size_t> path{0};
  while (!stack.empty()) {
    Pair& top = stack.back();
    const std::size_t i = top.next;
    // Lengths are compared when the shorter side runs out, so a differing tree is reported first.
    // With 3 trees against 2, the fault comes at index 2, while the path still names tree 1, the
    // last one visited.
    if (i == top.a->size() || i == top.b->size()) {
      if (top.a->size() != top.b->size())
        return where(path) + ": lengths differ, " + std::to_string(top.a->size()) + " and " +
               std::to_string(top.b->size()) + " trees";
      stack.pop_back();
      path.pop_back();
      continue;
    }
    // Advance before the push below: push_back may move the stack's elements and leave top
    // dangling.
    ++top.next;
    path.back() = i;
    const tok::TokenTree& x = (*top.a)[i];
    const tok::TokenTree* x_next = i + 1 < top.a->size() ? &(*top.a)[i + 1] : nullptr;
    if (auto f = compare_tree(x, (*top.b)[i], x_next, o)) return where(path) + ": " + *f;
    if (const auto* g = get_if<tok::Group>(&x)) {
      stack.push_back(Pair{&g->inner(), &get<tok::Group>((*top.b)[i]).inner()});
      path.push_back(0);
    }
  }
  return std::nullopt;
}

Fault check_tokens(const tok::TokenStream& stream) {
  std::vector<Pair> stack{{&stream, &stream}};
  while (!stack.empty()) {
    Pair& top = stack.back();
    if (top.next == top.a->size()) {
      stack.pop_back();
      continue;
    }
    const std::size_t i = top.next++;
    const tok::TokenTree& t = (*top.a)[i];
    if (const auto* g = get_if<tok::Group>(&t)) {
      if (static_cast<int>(g->delimiter) > 3) return "bad delimiter";
      stack.push_back(Pair{&g->inner(), &g->inner()});
    } else if (const auto* id = get_if<tok::Ident>(&t)) {
      if (!valid_ident(*id)) return "invalid identifier " + describe(t);
    } else if (const auto* p = get_if<tok::Punct>(&t)) {
      if (p->ch == 0 || punct_chars.find(p->ch) == std::string_view::npos)
        return "bad punctuation character " + std::to_string(static_cast<int>(p->ch));
      if (p->ch == '\'') {
        const bool lifetime = p->spacing == tok::Spacing::Joint && i + 1 < top.a->size() &&
                              holds_alternative<tok::Ident>((*top.a)[i + 1]);
        if (!lifetime) return "`'` not glued to an identifier";
      }
    } else {
      const auto& lit = get<tok::Literal>(t);
      auto lexed = syn::lex(lit.text);
      const auto* ok = get_if<syn::Lexed>(&lexed);
      if (ok == nullptr) return "literal " + describe(t) + " does not lex";
      // Lexing without error is not enough: `1 2` lexes, but to two trees. The text must also come
      // back unchanged.
      if (ok->stream.size() != 1 || !holds_alternative<tok::Literal>(ok->stream[0]) ||
          get<tok::Literal>(ok->stream[0]).text != lit.text)
        return "literal " + describe(t) + " is not one literal token";
    }
  }
  return std::nullopt;
}

Fault check_relex(const tok::TokenStream& stream) {
  // A space first: text opening with `#!` would read as a shebang line.
  const std::string text = " " + stream.to_string();
  auto lexed = syn::lex(text);
  // The offset counts the space put in front, so byte 5 in the report is byte 4 of the printed
  // stream.
  if (const auto* e = get_if<syn::LexError>(&lexed))
    return "printed output does not lex: " + e->message + " at byte " +
           std::to_string(e->at.byte_offset);
  CompareOptions o;
  o.spans = false;
  o.spacing_before_punct_only = true;
  if (auto f = compare(stream, get<syn::Lexed>(lexed).stream, o))
    return "printed output lexes differently: " + *f;
  return std::nullopt;
}

std::variant<OutputShape, std::string> check_shape(const tok::TokenStream& out) {
  // `::core::compile_error!{"..."}`
  if (out.size() == 8 && holds_alternative<tok::Punct>(out[0])) {
    const std::string text = out.to_string();
    const auto* g = get_if<tok::Group>(&out[7]);
    if (text.rfind(":: core :: compile_error ! {", 0) != 0 || g == nullptr ||
        g->delimiter != tok::Delimiter::Brace || g->inner().size() != 1 ||
        !holds_alternative<tok::Literal>(g->inner()[0]))
      return "eight trees that are no compile error: " + text;
    const auto& lit = get<tok::Literal>(g->inner()[0]);
    if (lit.text.size() < 2 || lit.text.front() != '"' || lit.text.back() != '"')
      return "compile error without a string: " + text;
    // One error, one span on every tree.
    const tok::Span s = tok::span_of_tree(out[0]);
    for (const auto& t : out)
      if (tok::span_of_tree(t) != s) return "compile error with several spans: " + text;
    if (lit.span != s || g->span_open != s || g->span_close != s)
      return "compile error with several spans: " + text;
    return OutputShape{OutputKind::CompileError, lit.text};
  }
  // An input near the nesting limit gives an output past it: the output wraps
  // the input's types and expressions in a few levels of its own (method
  // body, match arm, constructor, conversion call, qualified path), and a
  // restated `&&x` is `& &x`, two levels where the input's pair is one.
  syn::TokenBuffer buf(out, 2 * syn::max_nesting + 16);
  syn::Tree tree(buf);
  syn::TreeBuilder b(tree);
  syn::Cursor c = buf.begin();
  auto step = [&](syn::Parsed parsed, std::string_view what) -> Fault {
    if (parsed) return std::nullopt;
    return "impl does not parse at " + std::string(what) + ": " + b.status(parsed).error().text();
  };
  Fault f;
  if ((f = step(syn::expect_keyword(c, b, "impl"), "`impl`"))) return *f;
  if ((f = step(syn::parse_generics(c, b), "its parameters"))) return *f;
  if ((f = step(syn::parse_type(c, b), "the trait"))) return *f;
  if ((f = step(syn::expect_keyword(c, b, "for"), "`for`"))) return *f;
  const syn::NodeId self_type = b.mark();
  if ((f = step(syn::parse_type(c, b), "the self type"))) return *f;
  // An item named by a word that is a keyword only in later editions
  // (`async`, `try`, `gen`) is written as in the edition that allowed it:
  // there `async { a: x }` builds the item, where these parsers, which
  // follow the later editions, read a block.
  bool older_edition_name = false;
  if (const syn::NodeId p = tree.child(self_type, syn::NodeKind::TypePath); p != syn::no_node) {
    const syn::NodeId path = tree.child(p, syn::NodeKind::Path);
    const syn::NodeId segment = path == syn::no_node ? syn::no_node : tree.child(path, syn::NodeKind::PathSegment);
    const tok::Ident* first = segment == syn::no_node ? nullptr : syn::first_ident(tree, segment);
    older_edition_name = tree.child(p, syn::NodeKind::QSelf) == syn::no_node && first != nullptr &&
                         !first->raw && (first->is("async") || first->is("try") || first->is("gen"));
  }
  if ((f = step(syn::parse_where_clause(c, b), "the where clause"))) return *f;
  auto body = syn::expect_group(c, b, tok::Delimiter::Brace);
  if ((f = step(body.has_value(), "the body"))) return *f;
  if ((f = step(syn::expect_end(c, b), "the end"))) return *f;
  syn::Cursor in = body.value().inside;
  if ((f = step(syn::expect_keyword(in, b, "fn"), "`fn`"))) return *f;
  const syn::Cursor name_at = in;
  if ((f = step(syn::parse_ident(in, b), "the method name"))) return *f;
  const tok::Ident& name = *name_at.ident()->ident;
  if (!name.is("kelp_lend")) return "method named " + name.printed();
  auto params = syn::expect_group(in, b, tok::Delimiter::Parenthesis);
  if ((f = step(params.has_value(), "the parameters"))) return *f;
  syn::Cursor p = params.value().inside;
  if ((f = step(syn::expect_keyword(p, b, "this"), "`this`"))) return *f;
  if ((f = step(syn::expect_op(p, b, ":"), "`:`"))) return *f;
  if ((f = step(syn::parse_type(p, b), "the parameter type"))) return *f;
  if ((f = step(syn::expect_end(p, b), "the end of the parameters"))) return *f;
  if ((f = step(syn::expect_op(in, b, "->"), "`->`"))) return *f;
  if ((f = step(syn::parse_type(in, b), "the return type"))) return *f;
  const syn::Parsed method_body = syn::parse_block(in, b);
  if (!method_body && older_edition_name) return OutputShape{OutputKind::Impl, {}};
  if ((f = step(method_body, "the method body"))) return *f;
  if ((f = step(syn::expect_end(in, b), "the end of the impl body"))) return *f;
  return OutputShape{OutputKind::Impl, {}};
}

// An empty result also means that check_shape gives an OutputShape for the same stream, which is
// why callers may use std::get on it afterwards. Spans are not covered, since check_spans needs
// the input as well.
Fault check_output(const tok::TokenStream& output) {
  if (auto f = check_tokens(output)) return f;
  if (auto f = check_relex(output)) return f;
  auto shape = check_shape(output);
  if (auto* f = get_if<std::string>(&shape)) return *f;
  return std::nullopt;
}

// On a panic the assignment never happens, so output stays empty. fail does not return, so a run
// handed back holds either an output or a panic message.
DeriveRun run_derive(const tok::TokenStream& input, std::string_view report_input) {
  DeriveRun run;
  try {
    run.output = kl_derive(input);
  } catch (const Panic& p) {
    run.panicked = true;
    run.message = p.message();
  } catch (const std::exception& e) {
    fail(std::string("exception other than a panic: ") + e.what(), report_input);
  } catch (...) {
    fail("exception of an unknown type", report_input);
  }
  return run;
}

Fault check_host(const tok::TokenStream& input, std::uint32_t span_count, const DeriveRun& direct) {
  // Every literal has a span, so the span count bounds the literal indices.
  const host::Bytes encoded = host::encode_input(input, span_count, span_count);
  auto decoded = host::decode_output(encoded, host::call_entry(encoded));
  if (const auto* e = get_if<host::DecodeError>(&decoded))
    return "host result does not decode: " + e->message;
  const auto& out = std::get<host::Output>(decoded);
  if (direct.panicked) {
    if (!out.panicked) return "host result is no panic, the direct run panicked";
    if (out.message != direct.message)
      return "host panic message differs: " + out.message.value_or("(none)");
    return std::nullopt;
  }
  if (out.panicked) return "host result is a panic: " + out.message.value_or("(none)");
  CompareOptions o;
  o.literal_refs = true;
  if (auto f = compare(direct.output, out.stream, o)) return "host output differs: " + *f;
  return std::nullopt;
}

bool is_documented_panic(std::string_view m) {
  return m ==
         "could not create the item structure: Error(\"unexpected unsupported untagged union\")";
}

}  // namespace kl::fuzz

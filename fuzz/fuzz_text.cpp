// Arbitrary text through the lexer, the derive-input parser and the whole
// derive, directly and through the C entry's encoding.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_view.hpp"
#include "syntax/tree_walk.hpp"
#include "tokens/escape.hpp"

namespace {

using kl::fuzz::Fault;

// Every token's span indexes the location table, and every location lies in
// the text.
Fault check_locations(const kl::syn::Lexed& lexed, std::size_t text_size) {
  // An offset equal to the text size is allowed, the position just past the last byte. Lines count
  // from 1, so 0 marks a bad entry.
  for (const auto& l : lexed.locations)
    if (l.byte_offset > text_size || l.line == 0 || l.end_line < l.line)
      return "location outside the text";
  const auto ok = [&](kl::tok::Span s) {
    return !s.is_call_site() && !s.is_located() && s.input_index() < lexed.locations.size();
  };
  std::vector<const kl::tok::TokenStream*> pending{&lexed.stream};
  while (!pending.empty()) {
    const kl::tok::TokenStream* s = pending.back();
    pending.pop_back();
    for (const auto& t : *s) {
      if (!ok(kl::tok::span_of_tree(t))) return "token span outside the location table";
      if (const auto* g = get_if<kl::tok::Group>(&t)) {
        if (!ok(g->span_open) || !ok(g->span_close)) return "delimiter span outside the table";
        pending.push_back(&g->inner());
      }
    }
  }
  return std::nullopt;
}

// No quotes here, unlike the literal in the output; check_outcome adds them with string_literal
// before comparing.
constexpr std::string_view bad_list_message =
    "#[kelplend(may_borrow)] on the struct takes in a comma separated list of type parameters, "
    "like so: `#[kelplend(may_borrow(A, B, C, D)]`";
constexpr std::string_view lifetimes_message =
    "derive(KelpLend) cannot have multiple lifetime parameters";

std::size_t lifetime_count(const kl::syn::Tree& t) {
  const kl::syn::NodeId g = kl::syn::item_generics(t, 0);
  std::size_t n = 0;
  for (kl::syn::NodeId p = t.first_child(g); p != t.end_of(g); p = t.next(p))
    n += t.kind(p) == kl::syn::NodeKind::GenericParam &&
                 t.kind(kl::syn::param_of(t, p)) == kl::syn::NodeKind::LifetimeParam
             ? 1
             : 0;
  return n;
}

// An unparsable item gives its parse error; a parsed one an impl, or one of
// the driver's two refusals.
Fault check_outcome(const kl::fuzz::ParsedItem& item,
                    const kl::tok::TokenStream& out) {
  const auto shape = std::get<kl::fuzz::OutputShape>(kl::fuzz::check_shape(out));
  const bool is_error = shape.kind == kl::fuzz::OutputKind::CompileError;
  if (!item.status) {
    const std::string& m = item.status.error().text();
    if (m.rfind("expected ", 0) != 0 && m.rfind("unexpected ", 0) != 0 &&
        m.rfind("nested too deeply: ", 0) != 0)
      return "parse error of an unknown form: " + m;
    if (!is_error || shape.message != kl::tok::string_literal(m))
      return "unparsable item did not give its parse error";
    return std::nullopt;
  }
  const std::size_t lifetimes = lifetime_count(item.tree);
  if (!is_error) {
    if (lifetimes > 1) return "an impl for an item with several lifetimes";
    return std::nullopt;
  }
  if (shape.message == kl::tok::string_literal(bad_list_message)) return std::nullopt;
  if (shape.message == kl::tok::string_literal(lifetimes_message) && lifetimes > 1)
    return std::nullopt;
  return "parsed item gave the error " + shape.message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto lexed = kl::syn::lex(text);
  if (const auto* e = get_if<kl::syn::LexError>(&lexed)) {
    if (e->message.empty() || e->at.byte_offset > size) kl::fuzz::fail("bad lex error", text);
    return 0;
  }
  const auto& lx = std::get<kl::syn::Lexed>(lexed);
  if (auto f = check_locations(lx, size)) kl::fuzz::fail(*f, text);
  if (auto f = kl::fuzz::check_tokens(lx.stream)) kl::fuzz::fail("lexed: " + *f, text);
  if (auto f = kl::fuzz::check_relex(lx.stream)) kl::fuzz::fail("lexed: " + *f, text);

  // A parsed item prints back to the tokens it came from.
  const kl::fuzz::ParsedItem item(lx.stream);
  if (item.status) {
    kl::fuzz::CompareOptions o;
    o.joint_may_split = true;
    if (auto f = kl::fuzz::compare(lx.stream, kl::syn::printed(item.tree, 0), o))
      kl::fuzz::fail("item does not print back: " + *f, text);
  }

  const kl::fuzz::DeriveRun run = kl::fuzz::run_derive(lx.stream, text);
  if (run.panicked) {
    if (!kl::fuzz::is_documented_panic(run.message))
      kl::fuzz::fail("undocumented panic: " + run.message, text);
  } else {
    if (auto f = kl::fuzz::check_output(run.output)) kl::fuzz::fail(*f, text);
    if (auto f = check_outcome(item, run.output)) kl::fuzz::fail(*f, text);
    const auto shape = std::get<kl::fuzz::OutputShape>(kl::fuzz::check_shape(run.output));
    if (shape.kind == kl::fuzz::OutputKind::Impl)
      if (auto f = kl::fuzz::check_spans(lx.stream, run.output)) kl::fuzz::fail(*f, text);
  }
  const auto spans = static_cast<std::uint32_t>(lx.locations.size());
  if (auto f = kl::fuzz::check_host(lx.stream, spans, run)) kl::fuzz::fail(*f, text);
  return 0;
}

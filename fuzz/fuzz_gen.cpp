// Random valid items from the byte-driven generator: each lexes, parses,
// prints back to its tokens, and gives the outcome its shape calls for, with
// well-formed output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.hpp"
#include "gen.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_view.hpp"
#include "syntax/tree_walk.hpp"

namespace {

using kl::fuzz::Expect;
using kl::fuzz::fail;

// The quotes belong to the text because OutputShape keeps the literal as written.
constexpr std::string_view bad_list_message =
    "\"#[kelplend(may_borrow)] on the struct takes in a comma separated list of type parameters, "
    "like so: `#[kelplend(may_borrow(A, B, C, D)]`\"";
constexpr std::string_view lifetimes_message =
    "\"derive(KelpLend) cannot have multiple lifetime parameters\"";

// The method body of an impl: the last tree of the last tree.
std::string method_body(const kl::tok::TokenStream& out) {
  // The get needs a group in last place, which an impl has. A compile error ends in one too,
  // holding its string, so an unexpected error is reported by the caller and does not throw here.
  const auto& impl_body = std::get<kl::tok::Group>(out[out.size() - 1]).inner();
  kl::tok::TokenStream s;
  s.push(impl_body[impl_body.size() - 1]);
  return s.to_string();
}

// The number of `=>` directly inside the match of a borrowing impl's body.
int arm_count(const kl::tok::TokenStream& out) {
  // Runs after check_outcome has seen the body open with `{match * this {`, as a body without a
  // group in last place would make get throw.
  const auto& impl_body = std::get<kl::tok::Group>(out[out.size() - 1]).inner();
  const auto& body = std::get<kl::tok::Group>(impl_body[impl_body.size() - 1]).inner();
  const auto& arms = std::get<kl::tok::Group>(body[body.size() - 1]).inner();
  int n = 0;
  // Testing i + 1 < size also copes with an empty match, where size - 1 would wrap. A `=>` inside
  // a nested group is hidden in that group's tree and not counted; `A => {..} B => {..}` gives 2.
  for (std::size_t i = 0; i + 1 < arms.size(); ++i) {
    const auto* eq = get_if<kl::tok::Punct>(&arms[i]);
    const auto* gt = get_if<kl::tok::Punct>(&arms[i + 1]);
    n += eq && gt && eq->ch == '=' && eq->spacing == kl::tok::Spacing::Joint && gt->ch == '>';
  }
  return n;
}

// The top-level punctuation character an error's span points at: `#` of an
// attribute for the list error, the `<` of the parameters for the lifetimes.
char error_position(const kl::tok::TokenStream& input, const kl::tok::TokenStream& out) {
  // The first tree's span stands for all, as check_output has found them equal by now. Zero means
  // no top-level punctuation has that span, and it differs from both characters the caller asks
  // for.
  const kl::tok::Span s = kl::tok::span_of_tree(out[0]);
  for (const auto& t : input)
    if (const auto* p = get_if<kl::tok::Punct>(&t); p && p->span == s) return p->ch;
  return 0;
}

void check_outcome(const kl::fuzz::GeneratedItem& g, const kl::tok::TokenStream& input,
                   const kl::fuzz::DeriveRun& run) {
  const std::string want = kl::fuzz::expect_name(g.expect);
  // A union is settled first, since a panic leaves no output for the checks below.
  if (g.expect == Expect::Union) {
    if (!run.panicked) fail("expected " + want + ", got output " + run.output.to_string(), g.text);
    if (!kl::fuzz::is_documented_panic(run.message))
      fail("expected " + want + ", got panic: " + run.message, g.text);
    return;
  }
  if (run.panicked) fail("expected " + want + ", got panic: " + run.message, g.text);
  if (auto f = kl::fuzz::check_output(run.output)) fail(*f, g.text);
  const auto shape = std::get<kl::fuzz::OutputShape>(kl::fuzz::check_shape(run.output));
  const std::string text = run.output.to_string();
  // Replacement parameters show as `...KLParamC`, unless a parameter is named so.
  const bool named_like_replacement = g.text.find("KLParamC") != std::string::npos;
  switch (g.expect) {
    case Expect::BadMayBorrowList:
    case Expect::MultipleLifetimes: {
      const std::string_view message =
          g.expect == Expect::BadMayBorrowList ? bad_list_message : lifetimes_message;
      if (shape.kind != kl::fuzz::OutputKind::CompileError || shape.message != message)
        fail("expected " + want + ", got " + text, g.text);
      const char at = g.expect == Expect::BadMayBorrowList ? '#' : '<';
      if (error_position(input, run.output) != at)
        fail(want + " not at its `" + std::string(1, at) + "`", g.text);
      return;
    }
    case Expect::CopyImpl: {
      const std::string body = method_body(run.output);
      // These are canonical printed texts, so the spaces are part of the match.
      const char* expected_body = g.clone_marker ? "{this . clone ()}" : "{* this}";
      if (shape.kind != kl::fuzz::OutputKind::Impl || body != expected_body ||
          (text.find("KLParamC") != std::string::npos && !named_like_replacement))
        fail("expected " + want + (g.clone_marker ? " (clone)" : "") + ", got " + text, g.text);
      return;
    }
    default: {
      const std::string body = method_body(run.output);
      // (Unless the item has a parameter named like a replacement.)
      const bool replaced = text.find("KLParamC") != std::string::npos;
      // Replacement names must be present exactly when may_borrow_count is above zero. A parameter
      // that is itself named like one would blur this, so the test is then turned off.
      if (shape.kind != kl::fuzz::OutputKind::Impl || body.rfind("{match * this {", 0) != 0 ||
          (replaced != (g.may_borrow_count > 0) && !named_like_replacement))
        fail("expected " + want + ", got " + text, g.text);
      // One arm for each variant: an item of three variants needs three `=>`.
      if (arm_count(run.output) != g.variant_count)
        fail("expected " + std::to_string(g.variant_count) + " match arms, got " + text, g.text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kl::fuzz::GeneratedItem g = kl::fuzz::generate_item({data, size});
  auto lexed = kl::syn::lex(g.text);
  if (const auto* e = get_if<kl::syn::LexError>(&lexed))
    fail("generated item does not lex: " + e->message, g.text);
  const auto& lx = std::get<kl::syn::Lexed>(lexed);
  const kl::fuzz::ParsedItem item(lx.stream);
  if (!item.status) fail("generated item does not parse: " + item.status.error().text(), g.text);
  kl::fuzz::CompareOptions o;
  o.joint_may_split = true;
  if (auto f = kl::fuzz::compare(lx.stream, kl::syn::printed(item.tree, 0), o))
    fail("item does not print back: " + *f, g.text);
  const kl::fuzz::DeriveRun run = kl::fuzz::run_derive(lx.stream, g.text);
  check_outcome(g, lx.stream, run);
  if (!run.panicked && (g.expect == Expect::CopyImpl || g.expect == Expect::BorrowImpl))
    if (auto f = kl::fuzz::check_spans(lx.stream, run.output)) fail(*f, g.text);
  if (auto f =
          kl::fuzz::check_host(lx.stream, static_cast<std::uint32_t>(lx.locations.size()), run))
    fail(*f, g.text);
  return 0;
}

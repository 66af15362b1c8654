/*
 * Lexes the source, runs the derive on each item found and writes the results to `out` in the
 * chosen mode, with diagnostics going to `err`. A text that does not lex ends the run at once,
 * while a panic or compile error in one item is kept in `failed` and the loop goes on to the next.
 * The token locations must be stored in `source` before the loop, because the places shown for an
 * item are looked up there.
 */
#include "run.hpp"

#include <variant>

#include "diagnostic.hpp"
#include "display.hpp"
#include "dump.hpp"
#include "expand.hpp"
#include "items.hpp"
#include "pretty.hpp"
#include "source.hpp"
#include "syntax/lexer.hpp"

namespace kl::expand {
namespace {

// Where a span of the output points in the source; the call-site span
// stands for the item's call site.
syn::SourceLocation locate(const Source& source, tok::Span span, const syn::SourceLocation& site) {
  return source.location_of(span).value_or(site);
}

Place call_site_place(const Source& source, const FoundItem& item) {
  const syn::SourceLocation none{};
  const auto first = source.location_of(item.call_site_first).value_or(none);
  // A missing last location collapses onto the first; a missing first becomes a
  // default-constructed location.
  return Place{first, source.location_of(item.call_site_last).value_or(first)};
}

}  // namespace

int expand_source(std::string text, std::string name, const Options& opts, std::ostream& out,
                  std::ostream& err) {
  Source source{std::move(name), std::move(text), {}};
  auto lexed = syn::lex(source.text);
  if (auto* fault = get_if<syn::LexError>(&lexed)) {
    err << render_error(source, fault->message, Place{fault->at, fault->at});
    return exit_failed;
  }
  auto& tokens = get<syn::Lexed>(lexed);
  source.locations = std::move(tokens.locations);

  bool failed = false;
  bool first = true;
  for (const FoundItem& item : find_items(tokens.stream, opts.all)) {
    const Expansion e = run_derive(item.tokens);
    const Place site = call_site_place(source, item);
    failed = failed || e.panicked || !e.errors.empty();

    switch (opts.mode) {
      case OutputMode::Tokens:
        out << "== item " << item.name << "\n";
        if (e.panicked) {
          out << "panic: " << e.panic_message << "\n";
        } else {
          out << dump_tokens(e.tokens, source);
        }
        break;
      case OutputMode::Raw:
        if (!e.panicked)
          out << "// KelpLend for " << item.name << "\n" << display_tokens(e.tokens) << "\n";
        break;
      case OutputMode::Pretty:
        if (!e.panicked) {
          // `first` clears only once an item has printed, so a leading item that panicked leaves
          // no blank line at the top.
          if (!first) out << "\n";
          out << "// KelpLend for " << item.name << "\n" << pretty_print(e.tokens);
          first = false;
        }
        break;
    }

    if (e.panicked) err << render_error(source, "the derive panicked: " + e.panic_message, site);
    for (const CompileError& ce : e.errors) {
      const Place at{locate(source, ce.start, site.first), locate(source, ce.end, site.last)};
      err << render_error(source, ce.message, at);
    }
  }
  // Flushing before the test brings buffered write failures into the stream state. Such a failure
  // outranks `failed`: the result is 2, not 1.
  out.flush();
  if (!out) return exit_usage;
  return failed ? exit_failed : exit_ok;
}

}  // namespace kl::expand

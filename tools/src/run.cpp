#include "run.hpp"

#include <tuple>
#include <variant>

#include "cfg_attr.hpp"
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

// Whether the input token of `span` lies within the item's source text.
bool in_item(const Source& source, const FoundItem& item, tok::Span span) {
  const auto at = source.location_of(span);
  const auto first = source.location_of(item.first);
  const auto last = source.location_of(item.last);
  if (!at || !first || !last) return false;
  const auto start = [](const syn::SourceLocation& l) { return std::tie(l.line, l.column); };
  return start(*first) <= start(*at) && start(*at) <= std::tie(last->end_line, last->end_column);
}

std::string no_item_note(const Source& source, bool all) {
  if (all) return "`" + source.name + "` holds no struct, enum or union";
  return "no struct, enum or union in `" + source.name + "` derives `KelpLend`";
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

  const CfgAttrsExpanded expanded = expand_derive_cfg_attrs(tokens.stream);
  const std::vector<FoundItem> items = find_items(expanded.stream, opts.all);
  if (items.empty()) err << render_note(source, no_item_note(source, opts.all), std::nullopt);

  bool failed = false;
  bool first = true;
  for (const FoundItem& item : items) {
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
          if (!first) out << "\n";
          out << "// KelpLend for " << item.name << "\n" << pretty_print(e.tokens);
          first = false;
        }
        break;
    }

    for (const AssumedCfg& a : expanded.assumed) {
      if (!in_item(source, item, a.hash)) continue;
      const auto hash = *source.location_of(a.hash);  // in_item found it
      err << render_note(source, "`cfg_attr` expanded as if `" + a.predicate + "` held",
                         Place{hash, source.location_of(a.close).value_or(hash)});
    }
    if (e.panicked) err << render_error(source, "the derive panicked: " + e.panic_message, site);
    for (const CompileError& ce : e.errors) {
      const Place at{locate(source, ce.start, site.first), locate(source, ce.end, site.last)};
      err << render_error(source, ce.message, at);
    }
  }
  out.flush();
  if (!out) return exit_usage;
  return failed ? exit_failed : exit_ok;
}

}  // namespace kl::expand

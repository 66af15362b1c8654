// The type scan and the restating printer of the node model against those
// of the flat tree, on field types parsed before the clock starts: per type,
// the scan alone (`check_type_for_parameters`), and what the field
// conversion does with a field (the scan with its count and, for a field it
// converts, the target form at `'kl` and the source form at `'kl_inner`,
// sharing groups, into a stream reserved to the count). Heap allocations per iteration are
// counted by the replaced `operator new` below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "lib/rewrite.hpp"
#include "lib/tree_rewrite.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_parse.hpp"
#include "visitor/tree_type_scan.hpp"
#include "visitor/type_visitor.hpp"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using kl::BorrowParamMap;

// One field type, parsed by both parsers.
struct Parsed {
  kl::tok::TokenStream stream;
  std::unique_ptr<kl::syn::Type> old_ty;
  std::unique_ptr<kl::syn::TokenBuffer> buf;
  std::unique_ptr<kl::syn::Tree> tree;
};

std::unique_ptr<Parsed> parse(const char* text) {
  auto p = std::make_unique<Parsed>();
  auto lexed = kl::syn::lex(text);
  p->stream = std::get<kl::syn::Lexed>(lexed).stream;
  kl::syn::TokenBuffer old_buf(p->stream);
  kl::syn::Cursor c = old_buf.begin();
  auto ty = kl::syn::parse_type(c);
  if (!ty) std::abort();
  p->old_ty = std::make_unique<kl::syn::Type>(ty.take());
  p->buf = std::make_unique<kl::syn::TokenBuffer>(p->stream);
  p->tree = std::make_unique<kl::syn::Tree>(*p->buf);
  kl::syn::TreeBuilder b(*p->tree);
  kl::syn::Cursor nc = p->buf->begin();
  if (!kl::syn::parse_type(nc, b)) std::abort();
  return p;
}

// The typical item's field types (no type parameter), then generic ones
// with `T` may-borrow.
struct Case {
  const char* text;
  bool generic;
};
constexpr Case cases[] = {
    {"&'a str", false},      {"Cow<'a, str>", false}, {"Option<&'a [u8]>", false},    {"u32", false},
    {"&'static str", false}, {"Vec<&'a T>", true},    {"Option<(T, [&'a T])>", true},
};

BorrowParamMap may_borrow_t() {
  std::vector<BorrowParamMap::value_type> entries;
  entries.emplace_back(kl::tok::Ident{"T", false, kl::tok::Span::call_site()},
                       kl::tok::Ident{"TKLParamC", false, kl::tok::Span::call_site()});
  return BorrowParamMap(std::move(entries));
}

template <class F>
void run(benchmark::State& state, F&& body) {
  const std::uint64_t before = allocations.load();
  for (auto _ : state) body();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

void register_case(const Case& c, const BorrowParamMap& map) {
  const std::shared_ptr<Parsed> p = parse(c.text);
  const std::string name = std::string(c.text) + (c.generic ? " [T may borrow]" : "");
  const BorrowParamMap* m = &map;

  benchmark::RegisterBenchmark(("scan/old/" + name).c_str(), [p, m](benchmark::State& s) {
    run(s, [&] { benchmark::DoNotOptimize(kl::check_type_for_parameters(*p->old_ty, *m)); });
  });
  benchmark::RegisterBenchmark(("scan/new/" + name).c_str(), [p, m](benchmark::State& s) {
    run(s, [&] { benchmark::DoNotOptimize(kl::next::check_type_for_parameters(*p->tree, 0, *m)); });
  });

  benchmark::RegisterBenchmark(("field/old/" + name).c_str(), [p, m](benchmark::State& s) {
    const kl::syn::Lifetime kl = kl::custom_lt("'kl"), kl_inner = kl::custom_lt("'kl_inner");
    run(s, [&] {
      const kl::TypeFacts facts = kl::scan_field_type(*p->old_ty, *m);
      if (!facts.type_param && !facts.lifetime) return;
      kl::tok::TokenStream out;
      out.reserve(2 * facts.restated_trees);
      kl::SharedGroups shared(*m);
      kl::emit_replace_lifetime(out, *p->old_ty, kl, &shared);
      kl::emit_replace_lifetime_and_type(out, *p->old_ty, kl_inner, *m, &shared);
      benchmark::DoNotOptimize(out);
    });
  });
  benchmark::RegisterBenchmark(("field/new/" + name).c_str(), [p, m](benchmark::State& s) {
    const kl::next::Lifetime kl = kl::next::custom_lt("'kl"), kl_inner = kl::next::custom_lt("'kl_inner");
    run(s, [&] {
      const kl::next::TypeFacts facts = kl::next::scan_field_type(*p->tree, 0, *m);
      if (!facts.type_param && !facts.lifetime) return;
      kl::tok::TokenStream out;
      out.reserve(2 * facts.restated_trees);
      kl::next::SharedGroups shared(*m);
      kl::next::emit_replace_lifetime(out, *p->tree, 0, kl, &shared);
      kl::next::emit_replace_lifetime_and_type(out, *p->tree, 0, kl_inner, *m, &shared);
      benchmark::DoNotOptimize(out);
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const BorrowParamMap none;
  const BorrowParamMap generic = may_borrow_t();
  for (const Case& c : cases) register_case(c, c.generic ? generic : none);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

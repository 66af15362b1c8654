// The core alone: `kl_derive` on items lexed before the clock starts, and the
// whole host path as the adapter calls it (`kl_host_derive`: decode,
// derive, encode with the plan) on the same items. Heap allocations are counted by the replaced `operator new` below,
// page faults (fresh memory the kernel hands out) by the process's usage.
//
//   kl_core_bench --corpus=FILE --mix=FILE [--max-depth-generic=D]
//                 [--max-depth-tuple=D] [benchmark flags]
//   kl_core_bench --probe-depth=D --probe-kind=generic|tuple   one nested item, once
//   kl_core_bench --stack        per nesting form: the deepest accepted input
//                                and the stack its expansion takes
//
// FILE: item texts separated by NUL bytes.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/host.hpp"
#include "host/wire_adapter.hpp"
#include "lib/kl_derive.hpp"
#include "syntax/lexer.hpp"

namespace {

// Counts every allocation of the program; the benchmarks read it around
// their loops.
std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Replaces the global operator for the whole program, so allocations made inside libraries count
// too. Relaxed order is enough, since just the total matters. A request for zero bytes becomes one
// byte: `malloc(0)` may return null, which would be taken for exhausted memory here.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// Over-aligned types come through this form. `aligned_alloc` is given a size rounded up to a
// multiple of the alignment: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
void* operator new(std::size_t n, std::align_val_t a) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
// Memory from both `malloc` and `aligned_alloc` is released with `free`, so these forms can share
// one body and ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using kl::tok::TokenStream;

// One item in the two forms `run_items` feeds to the core, built ahead so that lexing and encoding
// stay outside the measured loop.
struct Prepared {
  TokenStream stream;
  kl::host::Bytes wire;  // the adapter's encoding of `stream`
};

// Uses a work list instead of recursion, so a deeply nested item cannot exhaust the call stack.
// The visiting order does not matter for a count. The result goes into the encoded header, and
// `decode_input` refuses a literal whose index is not below it.
std::uint32_t count_literals(const TokenStream& s) {
  std::uint32_t n = 0;
  std::vector<const TokenStream*> todo{&s};
  while (!todo.empty()) {
    const TokenStream* t = todo.back();
    todo.pop_back();
    for (const auto& tree : *t) {
      if (const auto* g = std::get_if<kl::tok::Group>(&tree)) todo.push_back(&g->inner());
      if (std::holds_alternative<kl::tok::Literal>(tree)) ++n;
    }
  }
  return n;
}

// The number of lexed locations serves as the span count, the bound that decoding checks span
// indices against. A text that does not lex ends the process with status 2.
Prepared prepare(std::string_view text) {
  auto lexed = kl::syn::lex(text);
  if (auto* e = std::get_if<kl::syn::LexError>(&lexed)) {
    // `text` is a view without a terminating NUL, so its length has to be passed as the precision.
    std::fprintf(stderr, "lex error: %s in\n%.*s\n", e->message.c_str(), static_cast<int>(text.size()),
                 text.data());
    std::exit(2);
  }
  auto& l = std::get<kl::syn::Lexed>(lexed);
  Prepared p{l.stream, {}};
  p.wire = kl::host::encode_input(l.stream, static_cast<std::uint32_t>(l.locations.size()),
                                  count_literals(l.stream));
  return p;
}

// Empty pieces are dropped, so doubled or trailing NULs add no item. For the four bytes `a`, NUL,
// NUL, `b` the starts are 0, 2 and 3: the first gives `a`, the second is empty, the third runs to
// the end and gives `b`; then `start` is 5 and the loop ends.
std::vector<Prepared> read_items(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  const std::string all{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  std::vector<Prepared> items;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) items.push_back(prepare(std::string_view(all).substr(start, end - start)));
    start = end + 1;
  }
  return items;
}

// Minor page faults of the process so far.
long page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Runs `kl_derive` (or the host path) over `items` once per iteration.
void run_items(benchmark::State& state, const std::vector<Prepared>& items, bool host, double units,
               const char* unit) {
  std::size_t tokens_out = 0;
  const std::uint64_t before = allocations.load(std::memory_order_relaxed);
  const long faults_before = page_faults();
  for (auto _ : state) {
    for (const auto& item : items) {
      if (host) {
        std::size_t len = 0;
        const std::uint32_t* plan = nullptr;
        std::size_t plan_len = 0;
        std::uint8_t* out = kl_host_derive(item.wire.data(), item.wire.size(), &len, &plan, &plan_len);
        benchmark::DoNotOptimize(out);
        tokens_out += len + plan_len;
        kl_host_free(out, len);
      } else {
        TokenStream out = kl::kl_derive(item.stream);
        tokens_out += out.size();
        benchmark::DoNotOptimize(out);
      }
    }
  }
  const std::uint64_t after = allocations.load(std::memory_order_relaxed);
  const long faults = page_faults() - faults_before;
  const double per = static_cast<double>(state.iterations()) * static_cast<double>(items.size());
  benchmark::DoNotOptimize(tokens_out);
  state.SetItemsProcessed(static_cast<std::int64_t>(per));
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["allocs"] = static_cast<double>(after - before) / per;
  state.counters["faults"] = static_cast<double>(faults) / per;
  if (units > 0) {
    state.counters["units"] = units;
    state.SetLabel(unit);
  }
}

// Generated items ------------------------------------------------------

constexpr const char* kBorrowTypes[] = {"&'a str", "Cow<'a, str>", "Option<&'a [u8]>", "u32"};
// `wide_copy` picks from these with `i % 6`, so the number of entries and that divisor must change
// together. The same holds for `kBorrowTypes` and the 4 in `wide_borrow`.
constexpr const char* kScalars[] = {"u8", "u32", "i64", "f64", "bool", "char"};

std::string wide_borrow(int fields) {
  std::string s = "/// A wide record.\npub struct Wide<'a> {\n";
  for (int i = 0; i < fields; ++i) {
    s += "    pub f" + std::to_string(i) + ": " + kBorrowTypes[i % 4] + ",\n";
  }
  return s + "}\n";
}

// The counterpart of `wide_borrow` without a lifetime parameter: all its fields are plain scalars.
std::string wide_copy(int fields) {
  std::string s = "pub struct WideCopy {\n";
  for (int i = 0; i < fields; ++i) {
    s += "    pub f" + std::to_string(i) + ": " + kScalars[i % 6] + ",\n";
  }
  return s + "}\n";
}

// Cycles through unit, tuple and named-field variants. Ten variants give four unit ones (0, 3, 6,
// 9) and three of each other form.
std::string many_variants(int variants) {
  std::string s = "pub enum Many<'a> {\n";
  for (int i = 0; i < variants; ++i) {
    const std::string v = "    V" + std::to_string(i);
    switch (i % 3) {
      case 0: s += v + ",\n"; break;
      case 1: s += v + "(&'a str, u32),\n"; break;
      default: s += v + " { key: &'a str, value: Cow<'a, str> },\n"; break;
    }
  }
  return s + "}\n";
}

// `Option<Option<...<&'a str>...>>` or `((...(&'a str,)...),)`, `depth`
// levels deep, as the type of one field of a borrowing item.
std::string nested(int depth, bool tuple) {
  std::string ty = "&'a str";
  std::string open, close;
  // Eight characters a level cover the longer opener, `Option<`, which has seven.
  open.reserve(static_cast<std::size_t>(depth) * 8);
  for (int i = 0; i < depth; ++i) {
    // The levels are all alike, so closers can be appended in the same order as openers. The comma
    // in `,)` is needed: in Rust `(T,)` is a tuple of one, while `(T)` is just `T`. Depth 2 gives
    // `((&'a str,),)`.
    open += tuple ? "(" : "Option<";
    close += tuple ? ",)" : ">";
  }
  return "pub struct Deep<'a> {\n    pub id: u32,\n    pub deep: " + open + ty + close + ",\n}\n";
}

// A borrowing item of `n` type parameters named `P00000` on, in ascending,
// descending or a fixed random order of names; every eighth may borrow.
std::string many_params(int n, std::string_view order) {
  std::vector<int> ids(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = order == "descending" ? n - 1 - i : i;
  if (order == "random") {
    std::mt19937 rng(16);
    for (std::size_t i = ids.size(); i > 1; --i) std::swap(ids[i - 1], ids[rng() % i]);
  }
  std::string s = "pub struct Params<'a";
  char name[16];
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::snprintf(name, sizeof name, "P%05d", ids[i]);
    s += i % 8 == 0 ? ", #[kelplend(may_borrow)] " : ", ";
    s += name;
  }
  return s + "> {\n    pub a: &'a u8,\n}\n";
}

// Five fields that mix direct, wrapped and optional borrows with an owned number; `label` borrows
// too, but for `'static` and not for `'a`.
const char* const kTypical5Borrow =
    "/// A record.\npub struct Record<'a> {\n    pub name: &'a str,\n    pub note: Cow<'a, str>,\n"
    "    pub payload: Option<&'a [u8]>,\n    pub id: u32,\n    pub label: &'static str,\n}\n";
const char* const kTypical5Copy =
    "/// A point.\npub struct Point {\n    pub x: i32,\n    pub y: i32,\n    pub z: f64,\n"
    "    pub w: u8,\n    pub visible: bool,\n}\n";
// The variants carry 2 + 2 + 1 + 0 fields, five in total like the two structs above.
const char* const kTypical5Enum =
    "pub enum Entry<'a> {\n    Named { key: &'a str, value: Cow<'a, str> },\n    Pair(&'a str, u64),\n"
    "    Blob(Option<&'a [u8]>),\n    Empty,\n}\n";

// Looks at top-level tokens only; an `impl` inside a group is not found.
bool has_impl(const TokenStream& out) {
  for (const auto& t : out) {
    if (const auto* i = std::get_if<kl::tok::Ident>(&t); i != nullptr && i->is("impl")) return true;
  }
  return false;
}

// Runs a single derive without the benchmark library. The result becomes the exit status: 1 when
// the output holds no top-level `impl`, with at most 300 bytes of that output printed.
int probe(int depth, std::string_view kind) {
  for (bool tuple : {false, true}) {
    if (kind != (tuple ? "tuple" : "generic")) continue;
    const Prepared p = prepare(nested(depth, tuple));
    const TokenStream out = kl::kl_derive(p.stream);
    std::printf("%s depth %d: %s\n", tuple ? "tuple" : "generic", depth, has_impl(out) ? "impl" : "no impl");
    if (!has_impl(out)) {
      std::printf("output: %.300s\n", out.to_string().c_str());
      return 1;
    }
  }
  std::printf("ok\n");
  return 0;
}

// Nesting forms: `head`, `open` n times, `mid`, `close` n times, `tail`.
struct NestingForm {
  const char* name;
  std::string_view head, open, mid, close, tail;
  std::string text(std::uint32_t n) const {
    std::string out(head);
    for (std::uint32_t i = 0; i < n; ++i) out += open;
    out += mid;
    for (std::uint32_t i = 0; i < n; ++i) out += close;
    return out += tail;
  }
};

constexpr NestingForm kNestingForms[] = {
    {"references", "struct S<'a> { a: ", "&'a ", "u8", "", " }"},
    {"generic arguments", "struct S<'a> { a: ", "Vec<", "&'a u8", ">", " }"},
    {"tuples", "struct S<'a> { a: ", "(", "&'a u8", ",)", " }"},
    {"arrays", "struct S<'a> { a: ", "[", "&'a u8", "; 1]", " }"},
    {"function pointers", "struct S<'a> { a: &'a u8, b: ", "fn() -> ", "u8", "", " }"},
    {"closure traits", "struct S<'a> { a: &'a u8, b: Box<dyn ", "Fn() -> Box<dyn ", "Fn()", ">", "> }"},
    {"qualified paths", "struct S<'a> { a: &'a u8, b: ", "<", "u8", " as A>::B", " }"},
    {"trait objects", "struct S<'a> { a: &'a u8, b: ", "Box<dyn A<", "u8", ">>", " }"},
    {"parenthesised types", "struct S<'a> { a: ", "(", "&'a u8", ")", " }"},
    {"bounds", "struct S<'a, T> where T: ", "A<", "u8", ">", " { a: &'a T }"},
    {"parentheses", "struct S<'a> { a: &'a u8, b: [u8; ", "(", "1", ")", "] }"},
    {"operators of every strength", "struct S<'a> { a: &'a u8, b: [u8; ",
     "a || b && c == d | e ^ f & g << h + i * -(", "1", ")", "] }"},
    {"prefix operators", "struct S<'a> { a: &'a u8, b: [u8; ", "-", "1", "", "] }"},
    {"method calls", "struct S<'a> { a: &'a u8, b: [u8; x", ".f()", "", "", "] }"},
    {"blocks", "struct S<'a> { a: &'a u8, b: [u8; ", "{", "1", "}", "] }"},
    {"else-if chains", "struct S<'a> { a: &'a u8, b: [u8; if a { 1 }", " else if a { 1 }", " else { 1 }", "",
     "] }"},
    {"closures", "struct S<'a> { a: &'a u8, b: [u8; ", "|| ", "1", "", "] }"},
    {"patterns", "struct S<'a> { a: &'a u8, b: [u8; { let ", "(", "x", ")", " = 1; 0 }] }"},
};

// The stack that `work` takes, run on a thread of 64 MiB painted beforehand.
std::size_t stack_used(void (*work)(void*), void* arg) {
  constexpr std::size_t size = 64u << 20;
  constexpr unsigned char paint = 0xa5;
  void* stack = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) return 0;
  auto* bytes = static_cast<unsigned char*>(stack);
  std::fill(bytes, bytes + size, paint);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, size);
  struct Call {
    void (*work)(void*);
    void* arg;
  } call{work, arg};
  pthread_t thread;
  pthread_create(&thread, &attr, [](void* c) -> void* {
    auto* call = static_cast<Call*>(c);
    call->work(call->arg);
    return nullptr;
  }, &call);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  std::size_t untouched = 0;
  while (untouched < size && bytes[untouched] == paint) ++untouched;
  munmap(stack, size);
  return size - untouched;
}

void derive_once(void* item) { benchmark::DoNotOptimize(kl::kl_derive(static_cast<const Prepared*>(item)->stream)); }

// For each form, the deepest level that expands and the stack of its
// expansion (parse, generators, printing and dropping the tree).
int print_stack() {
  const Prepared empty = prepare("struct S;");
  std::printf("%-30s %8s %12s   (a bare call: %zu bytes)\n", "form", "deepest", "stack bytes",
              stack_used(derive_once, const_cast<Prepared*>(&empty)));
  for (const NestingForm& form : kNestingForms) {
    std::uint32_t lo = 0, hi = 4096;
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi + 1) / 2;
      if (has_impl(kl::kl_derive(prepare(form.text(mid)).stream)))
        lo = mid;
      else
        hi = mid - 1;
    }
    const Prepared deepest = prepare(form.text(lo));
    std::printf("%-30s %8u %12zu\n", form.name, lo, stack_used(derive_once, const_cast<Prepared*>(&deepest)));
  }
  return 0;
}

// Takes the first `--name=value` out of `argv`, so that the benchmark library does not later
// report it as unknown. The strict length test demands a value of at least one character: for
// `mix`, `--mix=a` has 7 > 6 characters and its value starts at index 6, while `--mix=` is left in
// place. An absent flag gives an empty string.
std::string flag(int& argc, char** argv, std::string_view name) {
  std::string value;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.size() > name.size() + 3 && a.substr(0, 2) == "--" && a.substr(2, name.size()) == name &&
        a[2 + name.size()] == '=') {
      value = std::string(a.substr(3 + name.size()));
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  return value;
}

// The benchmarks run after this function has returned, so the items live in a shared pointer held
// by both registered functions. `unit` is kept as a plain pointer and must outlive the run, as
// string literals do.
void register_items(const std::string& name, std::vector<Prepared> items, double units = 0,
                    const char* unit = "") {
  auto shared = std::make_shared<std::vector<Prepared>>(std::move(items));
  for (bool host : {false, true}) {
    benchmark::RegisterBenchmark((name + (host ? "/host" : "")).c_str(),
                                 [shared, host, units, unit](benchmark::State& s) {
                                   run_items(s, *shared, host, units, unit);
                                 })
        ->Unit(benchmark::kMicrosecond);
  }
}

// Lexed when the benchmark first runs, so that a filtered run lexes only what
// it measures.
void register_one(const std::string& name, std::string text, double units, const char* unit) {
  auto items = std::make_shared<std::vector<Prepared>>();
  benchmark::RegisterBenchmark(name.c_str(),
                               [items, text = std::move(text), units, unit](benchmark::State& s) {
                                 // The library may call this function several times with different
                                 // iteration counts; the test keeps later calls from lexing again.
                                 // It runs before `run_items` takes its first readings, so neither
                                 // its time nor its allocations are counted.
                                 if (items->empty()) items->push_back(prepare(text));
                                 run_items(s, *items, false, units, unit);
                               })
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string probe_kind = flag(argc, argv, "probe-kind");
  if (const std::string d = flag(argc, argv, "probe-depth"); !d.empty()) return probe(std::stoi(d), probe_kind);
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--stack") return print_stack();
  const std::string corpus = flag(argc, argv, "corpus");
  const std::string mix = flag(argc, argv, "mix");
  const std::string max_generic = flag(argc, argv, "max-depth-generic");
  const std::string max_tuple = flag(argc, argv, "max-depth-tuple");

  for (const auto& [name, text] : {std::pair{"typical5/borrow", kTypical5Borrow},
                                   std::pair{"typical5/copy", kTypical5Copy},
                                   std::pair{"typical5/enum", kTypical5Enum}}) {
    std::vector<Prepared> one;
    one.push_back(prepare(text));
    register_items(name, std::move(one));
  }
  if (!corpus.empty()) register_items("corpus", read_items(corpus));
  if (!mix.empty()) register_items("mix", read_items(mix));

  for (int n : {10, 100, 1000, 10000, 80000, 100000}) {
    register_one("fields/borrow/" + std::to_string(n), wide_borrow(n), n, "field");
  }
  for (int n : {10, 100, 1000, 10000, 80000, 100000}) {
    register_one("fields/copy/" + std::to_string(n), wide_copy(n), n, "field");
  }
  for (int n : {10, 100, 1000, 10000, 80000}) {
    register_one("variants/" + std::to_string(n), many_variants(n), n, "variant");
  }
  for (const char* order : {"ascending", "descending", "random"}) {
    for (int n : {1000, 10000, 80000})
      register_one(std::string("params/") + order + "/" + std::to_string(n), many_params(n, order), n, "param");
  }
  for (const auto& [kind, max] : {std::pair{"generic", max_generic}, std::pair{"tuple", max_tuple}}) {
    const int limit = max.empty() ? 100 : std::stoi(max);
    std::vector<int> depths;
    for (int d = 1; d <= limit; d *= 10) depths.push_back(d);
    if (depths.back() != limit) depths.push_back(limit);
    for (int d : depths) {
      register_one(std::string("nesting/") + kind + "/" + std::to_string(d),
                   nested(d, std::string_view(kind) == "tuple"), d, "level");
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

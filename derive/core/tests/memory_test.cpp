// Peak memory of one expansion grows linearly with its input. This binary
// replaces the global allocation functions with counting ones, measures the
// peak of live bytes during single calls of the C entry, and reports bytes
// per input token for a small, a large and a very large item.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "support/entry.hpp"
#include "support/rust_text.hpp"
#include "support/sample_items.hpp"

namespace {

// Live bytes and their peak; the size is kept in front of each block.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
constexpr std::size_t header = alignof(std::max_align_t);

void* counted_alloc(std::size_t n) {
  auto* p = static_cast<unsigned char*>(std::malloc(n + header));
  if (p == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(p) = n;
  const std::size_t now = live.fetch_add(n) + n;
  for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
  }
  return p + header;
}

void counted_free(void* q) noexcept {
  if (q == nullptr) return;
  auto* p = static_cast<unsigned char*>(q) - header;
  live.fetch_sub(*reinterpret_cast<std::size_t*>(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace kl::test {
namespace {

// Identifiers, punctuation characters, literals and group delimiters.
std::size_t token_count(const tok::TokenStream& s) {
  std::size_t n = 0;
  std::vector<const tok::TokenStream*> todo{&s};
  while (!todo.empty()) {
    const tok::TokenStream* at = todo.back();
    todo.pop_back();
    for (const auto& tree : *at) {
      if (const auto* g = get_if<tok::Group>(&tree)) {
        n += g->delimiter == tok::Delimiter::None ? 0 : 2;
        todo.push_back(&g->inner());
      } else {
        ++n;
      }
    }
  }
  return n;
}

struct Measure {
  std::size_t tokens;
  std::size_t peak_bytes;
  double per_token() const { return static_cast<double>(peak_bytes) / tokens; }
};

// The peak of bytes allocated during one call of the C entry, over what was
// live before it (the encoded input).
Measure measure(const std::string& item) {
  const syn::Lexed lexed = lex_text(item);
  const host::Bytes input = encode_lexed(lexed);
  const std::size_t before = live.load();
  peak.store(before);
  std::size_t len = 0;
  const std::uint32_t* plan = nullptr;
  std::size_t plan_len = 0;
  std::uint8_t* out = kl_host_derive(input.data(), input.size(), &len, &plan, &plan_len);
  const std::size_t top = peak.load();
  EXPECT_NE(out, nullptr);
  kl_host_free(out, len);
  EXPECT_EQ(live.load(), before) << "bytes left allocated after the call";
  return Measure{token_count(lexed.stream), top - before};
}

TEST(Memory, PeakGrowsLinearlyWithTheInput) {
  const Measure small = measure(wide_item(8));
  const Measure large = measure(wide_item(128));
  const Measure huge = measure(wide_item(4096));
  for (const auto& [name, m] : {std::pair{"small", small}, {"large", large}, {"huge", huge}}) {
    std::printf("%-5s item: %8zu tokens, peak %10zu bytes, %6.0f bytes per token\n", name, m.tokens,
                m.peak_bytes, m.per_token());
    RecordProperty(std::string(name) + "_bytes_per_token", static_cast<int>(m.per_token()));
  }
  // Thirty-two times the input takes at most twice the bytes per token.
  EXPECT_GT(huge.tokens, 30 * large.tokens);
  EXPECT_LT(huge.per_token(), 2 * large.per_token());
}

}  // namespace
}  // namespace kl::test

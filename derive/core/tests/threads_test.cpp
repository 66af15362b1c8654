// Expansions on many threads at once, as a compiler running derives in
// parallel makes them: the same item on every thread at the same moment,
// then a different item on each. Every result must equal the one a single
// thread gets. Built with the thread sanitizer (the `tsan` preset), this
// also shows that the calls share no data.
#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "support/entry.hpp"
#include "support/sample_items.hpp"

namespace kl::test {
namespace {

TEST(Threads, SixteenThreadsExpandEqualAndDifferentItemsAtOnce) {
  constexpr std::size_t threads = 16;
  constexpr std::size_t rounds = 12;
  std::vector<host::Bytes> inputs;
  for (const std::string& item : sample_items()) inputs.push_back(encode_text(item));
  std::vector<host::Answer> expected;
  for (const auto& in : inputs) expected.push_back(call_entry(in));

  // Each thread counts the results that differ from the expected ones.
  std::vector<std::size_t> wrong(threads, 0);
  std::barrier sync(static_cast<std::ptrdiff_t>(threads));
  const auto run = [&](std::size_t t) {
    for (std::size_t r = 0; r < rounds; ++r) {
      const std::size_t same = r % inputs.size();
      const std::size_t own = (t + r) % inputs.size();
      sync.arrive_and_wait();
      if (call_entry(inputs[same]) != expected[same]) ++wrong[t];
      sync.arrive_and_wait();
      if (call_entry(inputs[own]) != expected[own]) ++wrong[t];
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(run, t);
  for (auto& th : pool) th.join();
  for (std::size_t t = 0; t < threads; ++t) EXPECT_EQ(wrong[t], 0u) << "thread " << t;
}

}  // namespace
}  // namespace kl::test

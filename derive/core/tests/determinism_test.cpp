// The same input gives byte-identical output: called again in the same
// process, in another order after other calls, and in another process whose
// heap lies elsewhere. Nothing in the output may follow addresses, hash
// seeds or the history of earlier calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/entry.hpp"
#include "support/sample_items.hpp"

namespace kl::test {
namespace {

std::vector<host::Bytes> sample_inputs() {
  std::vector<host::Bytes> inputs;
  for (const std::string& item : sample_items()) inputs.push_back(encode_text(item));
  return inputs;
}

// The result's bytes, then the plan's words.
std::string hex(const host::Answer& answer) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : answer.result) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  out += ':';
  for (const std::uint32_t w : answer.plan)
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(w >> shift) & 15];
  return out;
}

TEST(Determinism, SameBytesAgainInOneProcess) {
  const std::vector<host::Bytes> inputs = sample_inputs();
  std::vector<host::Answer> first;
  for (const auto& in : inputs) first.push_back(call_entry(in));

  // The set holds each kind of result.
  std::size_t errors = 0, panics = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const host::Output o = decode_result(inputs[i], first[i]);
    panics += o.panicked ? 1 : 0;
    errors += !o.panicked && o.stream.to_string().find("compile_error") != std::string::npos;
  }
  EXPECT_EQ(panics, 1u);
  EXPECT_EQ(errors, 4u);

  // Backwards, with the heap disturbed between calls.
  std::vector<std::unique_ptr<char[]>> clutter;
  for (std::size_t i = inputs.size(); i-- > 0;) {
    clutter.push_back(std::make_unique<char[]>(1000 + 37 * i));
    EXPECT_EQ(call_entry(inputs[i]), first[i]) << "item " << i;
  }
}

// Run only by the next test, in a process of its own: one line per item.
TEST(Determinism, DISABLED_PrintOutputs) {
  // Shift the heap so that this process's addresses differ further.
  auto clutter = std::make_unique<char[]>(123457);
  for (const auto& in : sample_inputs()) std::printf("output %s\n", hex(call_entry(in)).c_str());
}

TEST(Determinism, SameBytesInAnotherProcess) {
  std::vector<std::string> expected;
  for (const auto& in : sample_inputs()) expected.push_back("output " + hex(call_entry(in)));

  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(len, 0);
  const std::string command = "'" + std::string(self, static_cast<std::size_t>(len)) +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=Determinism.DISABLED_PrintOutputs";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::vector<std::string> got;
  std::string line;
  for (int ch; (ch = std::fgetc(child)) != EOF;) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    if (line.starts_with("output ")) got.push_back(line);
    line.clear();
  }
  ASSERT_EQ(pclose(child), 0);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "item " << i;
}

}  // namespace
}  // namespace kl::test

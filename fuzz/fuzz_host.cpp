// Arbitrary bytes through the C entry: the result always decodes, and it is
// what the decoded input gives when run directly.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "host/wire_adapter.hpp"

namespace {

std::string hex(const std::uint8_t* data, std::size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string shown = hex(data, size < 512 ? size : 512);
  const std::span<const std::uint8_t> bytes(data, size);
  const kl::host::Answer answer = kl::host::call_entry(bytes);
  if (answer.result.empty()) kl::fuzz::fail("no result buffer", shown);
  // The result rebuilds from its plan, word by word checked.
  auto decoded = kl::host::decode_output(bytes, answer);
  if (const auto* e = get_if<kl::host::DecodeError>(&decoded))
    kl::fuzz::fail("result does not decode: " + e->message, shown);
  const auto& res = std::get<kl::host::Output>(decoded);
  auto input = kl::host::decode_input(bytes);
  if (const auto* e = get_if<kl::host::DecodeError>(&input)) {
    if (!res.panicked || res.message != e->message)
      kl::fuzz::fail("a decoding fault did not give its panic result", shown);
    return 0;
  }
  const auto& in = std::get<kl::host::Input>(input);
  // Decoded texts need not be valid tokens, so any panic may be the answer;
  // the entry must still report it, and report successes faithfully.
  const kl::fuzz::DeriveRun run = kl::fuzz::run_derive(in.stream, shown);
  if (run.panicked) {
    if (!res.panicked || res.message != run.message)
      kl::fuzz::fail("the entry's panic result differs: " + run.message, shown);
    return 0;
  }
  if (res.panicked) kl::fuzz::fail("the entry panicked: " + res.message.value_or(""), shown);
  kl::fuzz::CompareOptions o;
  o.literal_refs = true;
  if (auto f = kl::fuzz::compare(run.output, res.stream, o))
    kl::fuzz::fail("the entry's output differs: " + *f, shown);
  return 0;
}

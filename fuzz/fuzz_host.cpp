// Arbitrary bytes through the C entry: the result always decodes, and it is
// what the decoded input gives when run directly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "host/host.hpp"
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
  std::size_t out_len = 0;
  std::uint8_t* out = kl_host_derive(data, size, &out_len);
  if (out == nullptr) kl::fuzz::fail("no result buffer", shown);
  const kl::host::Bytes result(out, out + out_len);
  kl_host_free(out, out_len);
  auto decoded = kl::host::decode_output(result);
  if (const auto* e = get_if<kl::host::DecodeError>(&decoded))
    kl::fuzz::fail("result does not decode: " + e->message, shown);
  const auto& res = std::get<kl::host::Output>(decoded);
  auto input = kl::host::decode_input({data, size});
  if (const auto* e = get_if<kl::host::DecodeError>(&input)) {
    if (!res.panicked || res.message != e->message)
      kl::fuzz::fail("a decoding fault did not give its panic result", shown);
    return 0;
  }
  const auto& in = std::get<kl::host::Input>(input);
  // The planned entry's result rebuilds to the same output.
  if (!res.panicked) {
    const std::uint32_t* plan = nullptr;
    std::size_t plan_len = 0;
    std::uint8_t* again = kl_host_derive_planned(data, size, &out_len, &plan, &plan_len);
    if (again == nullptr) kl::fuzz::fail("no planned result buffer", shown);
    auto rebuilt = kl::host::decode_planned({again, out_len}, {plan, plan_len}, in.span_count,
                                            in.literal_count);
    kl_host_free(again, out_len);
    if (const auto* e = get_if<kl::host::DecodeError>(&rebuilt))
      kl::fuzz::fail("the planned result does not rebuild: " + e->message, shown);
    if (kl::host::encode_success(std::get<kl::host::Output>(rebuilt).stream) != result)
      kl::fuzz::fail("the planned entry differs from the plain one", shown);
  }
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

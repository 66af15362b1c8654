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
#include "host/wire.hpp"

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
  // The output index reads any bytes as records without going past them or
  // its table; on a success result it counts the top-level trees.
  std::vector<std::uint32_t> entries(size / 6 + 1);
  if (kl::host::index_output({data, size}, entries) > entries.size())
    kl::fuzz::fail("the output index overran its table", shown);
  if (!res.panicked) {
    const std::size_t recipes = result[5] | result[6] << 8 | result[7] << 16 | result[8] << 24;
    const auto records = std::span<const std::uint8_t>(result).subspan(9 + 4 * recipes);
    entries.assign(records.size() / 6 + 1, 0);
    if (kl::host::index_output(records, entries) == 0 || entries[0] != res.stream.size())
      kl::fuzz::fail("the output index miscounts the top level", shown);
  }

  auto input = kl::host::decode_input({data, size});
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

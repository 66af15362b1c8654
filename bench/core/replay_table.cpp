// Turns a recording of the adapter's input buffers (each a little-endian
// 32-bit length, then the bytes) into the replay derive's table: every
// input with the core's planned answer to it. "KLRT", the entry count, then
// per entry: the input's, the answer's and its plan's lengths (bytes, bytes,
// words), the input and the answer each padded to four bytes, the plan.
//
//   kl_replay_table RECORDING TABLE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace {

void put_word(std::string& out, std::size_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((w >> (8 * i)) & 0xff));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kl_replay_table RECORDING TABLE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string rec{std::istreambuf_iterator<char>(in), {}};
  std::string body;
  std::size_t count = 0;
  for (std::size_t at = 0; at + 4 <= rec.size(); ++count) {
    std::size_t len = 0;
    for (int i = 0; i < 4; ++i) len |= std::size_t{static_cast<unsigned char>(rec[at + i])} << (8 * i);
    at += 4;
    if (len > rec.size() - at) {
      std::fprintf(stderr, "%s: truncated recording\n", argv[1]);
      return 1;
    }
    const auto* input = reinterpret_cast<const std::uint8_t*>(rec.data() + at);
    std::size_t out_len = 0, plan_len = 0;
    const std::uint32_t* plan = nullptr;
    std::uint8_t* out = kl_host_derive_planned(input, len, &out_len, &plan, &plan_len);
    if (out == nullptr || plan_len == 0) {
      std::fprintf(stderr, "entry %zu: no planned answer\n", count);
      return 1;
    }
    put_word(body, len);
    put_word(body, out_len);
    put_word(body, plan_len);
    body.append(rec, at, len);
    body.append((4 - len % 4) % 4, '\0');
    body.append(reinterpret_cast<const char*>(out), out_len);
    body.append((4 - out_len % 4) % 4, '\0');
    for (std::size_t i = 0; i < plan_len; ++i) put_word(body, plan[i]);
    kl_host_free(out, out_len);
    at += len;
  }
  std::string table = "KLRT";
  put_word(table, count);
  std::ofstream(argv[2], std::ios::binary) << table << body;
  std::printf("%zu entries\n", count);
  return 0;
}

// Turns a recording of the adapter's input buffers (each a little-endian
// 32-bit length, then the bytes) into the replay derive's table: every
// input with the core's answer to it. Little-endian 32-bit words:
// "KLRT", the entry count, then an index of six words an entry (the input's
// byte offset and length, the answer's byte offset and length, the plan's
// word offset and length, all from the start of the table), in the order of
// the inputs' lengths for the derive's binary search; then the inputs,
// answers and plans, each input and answer padded to four bytes.
//
//   kl_replay_table RECORDING TABLE
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.hpp"

namespace {

void put_word(std::string& out, std::size_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((w >> (8 * i)) & 0xff));
}

std::size_t get_word(std::string_view in, std::size_t at) {
  std::size_t w = 0;
  for (int i = 0; i < 4; ++i) w |= std::size_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kl_replay_table RECORDING TABLE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string rec{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string_view> inputs;
  for (std::size_t at = 0; at + 4 <= rec.size();) {
    const std::size_t len = get_word(rec, at);
    at += 4;
    if (len > rec.size() - at) {
      std::fprintf(stderr, "%s: truncated recording\n", argv[1]);
      return 1;
    }
    inputs.emplace_back(rec.data() + at, len);
    at += len;
  }
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
  std::string index = "KLRT";
  put_word(index, inputs.size());
  std::string data;
  const std::size_t data_at = 8 + 24 * inputs.size();
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::string_view input = inputs[k];
    std::size_t out_len = 0, plan_len = 0;
    const std::uint32_t* plan = nullptr;
    std::uint8_t* out = kl_host_derive(reinterpret_cast<const std::uint8_t*>(input.data()),
                                       input.size(), &out_len, &plan, &plan_len);
    if (out == nullptr || plan_len == 0) {
      std::fprintf(stderr, "entry %zu: no answer with a plan\n", k);
      return 1;
    }
    put_word(index, data_at + data.size());
    put_word(index, input.size());
    data.append(input);
    data.append((4 - input.size() % 4) % 4, '\0');
    put_word(index, data_at + data.size());
    put_word(index, out_len);
    data.append(reinterpret_cast<const char*>(out), out_len);
    data.append((4 - out_len % 4) % 4, '\0');
    put_word(index, (data_at + data.size()) / 4);
    put_word(index, plan_len);
    for (std::size_t i = 0; i < plan_len; ++i) put_word(data, plan[i]);
    kl_host_free(out, out_len);
  }
  std::ofstream(argv[2], std::ios::binary) << index << data;
  std::printf("%zu entries\n", inputs.size());
  return 0;
}

// Writes seeds. The host target's: each text seed lexed and encoded as the
// adapter would hand it to the C entry. The text target's: items from the
// generator, from fixed pseudo-random bytes.
//   make_seeds <text corpus dir> <host corpus dir>
//   make_seeds --generated <count> <text corpus dir>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "gen.hpp"
#include "host/wire_adapter.hpp"
#include "syntax/lexer.hpp"

namespace {

int write_generated(int count, const std::filesystem::path& dir) {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (int k = 0; k < count; ++k) {
    std::vector<std::uint8_t> bytes(64 + 16 * (k % 24));
    for (auto& b : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<std::uint8_t>(state >> 56);
    }
    const kl::fuzz::GeneratedItem item = kl::fuzz::generate_item(bytes);
    std::ofstream out(dir / ("generated_" + std::to_string(k)), std::ios::binary);
    out << item.text;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--generated")
    return write_generated(std::stoi(argv[2]), argv[3]);
  if (argc != 3) {
    std::cerr << "usage: make_seeds <text corpus dir> <host corpus dir>\n";
    return 2;
  }
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto lexed = kl::syn::lex(text);
    const auto* ok = get_if<kl::syn::Lexed>(&lexed);
    if (ok == nullptr) continue;
    const auto count = static_cast<std::uint32_t>(ok->locations.size());
    const kl::host::Bytes bytes = kl::host::encode_input(ok->stream, count, count);
    std::ofstream out(std::filesystem::path(argv[2]) / entry.path().filename(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}

// Writes the host target's seeds: each text seed lexed and encoded as the
// adapter would hand it to the C entry.
//   make_seeds <text corpus dir> <host corpus dir>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>

#include "host/wire.hpp"
#include "syntax/lexer.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds <text corpus dir> <host corpus dir>\n";
    return 2;
  }
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto lexed = kl::syn::lex(text);
    const auto* ok = std::get_if<kl::syn::Lexed>(&lexed);
    if (ok == nullptr) continue;
    const auto count = static_cast<std::uint32_t>(ok->locations.size());
    const kl::host::Bytes bytes = kl::host::encode_input(ok->stream, count, count);
    std::ofstream out(std::filesystem::path(argv[2]) / entry.path().filename(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}

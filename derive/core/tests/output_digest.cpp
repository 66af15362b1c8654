// Prints one line per input: its name and a hash of the C entry's whole
// answer, result buffer and plan (tokens, spacing, spans, literals, messages). Two builds that print
// the same lines give byte-identical answers on those inputs, so a change
// meant to keep the output can be checked with `diff`:
//   kl_output_digest [--generated N] [--show NAME] PATH...
// The inputs are those of support/inputs.hpp. `--show NAME` prints that
// input's output tokens instead.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "host/wire_adapter.hpp"
#include "support/inputs.hpp"
#include "syntax/lexer.hpp"

namespace {

std::uint64_t fnv1a(const std::uint8_t* data, std::size_t len) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < len; ++i) h = (h ^ data[i]) * 0x100000001b3u;
  return h;
}

// The C entry's answer for `text` with its input, or nothing when the text
// does not lex.
struct Answered {
  kl::host::Bytes input;
  kl::host::Answer answer;
};

std::optional<Answered> answer(const std::string& text) {
  auto lexed = kl::syn::lex(text);
  const auto* ok = get_if<kl::syn::Lexed>(&lexed);
  if (ok == nullptr) return std::nullopt;
  const auto count = static_cast<std::uint32_t>(ok->locations.size());
  Answered a{kl::host::encode_input(ok->stream, count, count), {}};
  a.answer = kl::host::call_entry(a.input);
  return a;
}

// The result buffer, then the plan's words as little-endian bytes.
std::uint64_t digest(const kl::host::Answer& a) {
  kl::host::Bytes bytes = a.result;
  for (const std::uint32_t w : a.plan)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(w >> shift));
  return fnv1a(bytes.data(), bytes.size());
}

// The answer's output tokens, or its panic message.
std::string shown(const Answered& a) {
  const auto decoded = kl::host::decode_output(a.input, a.answer);
  if (const auto* e = get_if<kl::host::DecodeError>(&decoded)) return "malformed: " + e->message;
  const auto& out = get<kl::host::Output>(decoded);
  return out.panicked ? "panic: " + out.message.value_or("") : out.stream.to_string();
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = kl::test::read_input_args(argc, argv);
  if (!args) {
    std::cerr << "usage: kl_output_digest [--generated N] [--show NAME] PATH...\n";
    return 2;
  }
  const std::string& show = args->show;
  for (const kl::test::Input& c : args->inputs) {
    if (!show.empty() && c.name != show) continue;
    const auto answered = answer(c.text);
    if (!show.empty()) {
      if (!answered) {
        std::cout << "does not lex\n";
        continue;
      }
      std::cout << shown(*answered) << "\n";
      continue;
    }
    if (!answered) {
      std::cout << c.name << "\tno-lex\n";
      continue;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(digest(answered->answer)));
    std::cout << c.name << '\t' << hex << '\n';
  }
  return 0;
}

#include "support/entry.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

#include "support/rust_text.hpp"

namespace kl::test {

host::Bytes encode_lexed(const syn::Lexed& lexed) {
  // Every literal has a span of its own, so there are no more literals than
  // spans.
  const auto spans = static_cast<std::uint32_t>(lexed.locations.size());
  return host::encode_input(lexed.stream, spans, spans);
}

host::Bytes encode_text(std::string_view source) { return encode_lexed(lex_text(source)); }

host::Answer call_entry(const host::Bytes& input) {
  host::Answer a = host::call_entry(input);
  if (a.result.empty()) ADD_FAILURE() << "no result buffer";
  return a;
}

host::Output decode_result(const host::Bytes& input, const host::Answer& answer) {
  auto out = host::decode_output(input, answer);
  if (auto* e = std::get_if<host::DecodeError>(&out)) {
    ADD_FAILURE() << e->message;
    return {};
  }
  return std::move(std::get<host::Output>(out));
}

Expansion expand_text(std::string_view source) {
  const host::Bytes input = encode_text(source);
  Expansion e{decode_result(input, call_entry(input)), {}};
  e.text =
      e.output.panicked ? "panic: " + e.output.message.value_or("") : e.output.stream.to_string();
  return e;
}

}  // namespace kl::test

/*
 * Sends source text through the C entry and back: it is lexed, encoded, passed to
 * `kl_host_derive`, and the reply is decoded and turned into text. A null reply or one that does
 * not decode is recorded as a test failure, and an empty value is passed on.
 */
#include "support/entry.hpp"

#include <gtest/gtest.h>

#include "host/host.hpp"
#include "support/rust_text.hpp"

namespace kl::test {

host::Bytes encode_lexed(const syn::Lexed& lexed) {
  // Every literal has a span of its own, so there are no more literals than
  // spans.
  const auto spans = static_cast<std::uint32_t>(lexed.locations.size());
  return host::encode_input(lexed.stream, spans, spans);
}

host::Bytes encode_text(std::string_view source) { return encode_lexed(lex_text(source)); }

host::Bytes call_entry(const host::Bytes& input) {
  std::size_t len = 0;
  std::uint8_t* p = kl_host_derive(input.data(), input.size(), &len);
  if (p == nullptr) {
    ADD_FAILURE() << "no result buffer";
    return {};
  }
  // The bytes are copied out before the buffer goes back through `kl_host_free`, which gets the
  // length the entry reported.
  host::Bytes out(p, p + len);
  kl_host_free(p, len);
  return out;
}

host::Output decode_result(const host::Bytes& result) {
  auto out = host::decode_output(result);
  if (auto* e = get_if<host::DecodeError>(&out)) {
    ADD_FAILURE() << e->message;
    return {};
  }
  return std::move(std::get<host::Output>(out));
}

Expansion expand_text(std::string_view source) {
  Expansion e{decode_result(call_entry(encode_text(source))), {}};
  e.text =
      e.output.panicked ? "panic: " + e.output.message.value_or("") : e.output.stream.to_string();
  return e;
}

}  // namespace kl::test

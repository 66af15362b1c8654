// The adapter's side of the byte format, for tests and tools: writing an
// input and calling the C entry with it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "host/host.hpp"
#include "host/wire_adapter.hpp"
#include "host/wire_bytes.hpp"

namespace kl::host {

// Turns a token stream into the core's input buffer and reads the core's output buffer back into a
// stream or a panic. Encoding walks the trees depth first, writing one record per token and a
// close record after each group's contents. Decoding checks magic and status, then either reads
// the panic message or loads the recipe table and rebuilds the trees, with small callbacks
// supplying what differs in output records.
Bytes encode_input(const tok::TokenStream& input, std::uint32_t span_count,
                   std::uint32_t literal_count) {
  using namespace wire_detail;
  Writer w;
  w.bytes(input_magic);
  // Both counts are written as the caller gives them, not derived from the stream, so they must
  // cover every index the records use.
  w.u32(span_count);
  w.u32(literal_count);
  walk_trees(
      input,
      [&](const tok::TokenTree& tree) {
        std::visit(
            [&](const auto& t) {
              using T = std::decay_t<decltype(t)>;
              if constexpr (std::is_same_v<T, tok::Group>) {
                w.u8(tag_open);
                w.u8(static_cast<std::uint8_t>(t.delimiter));
                w.u32(t.span.input_index());
                w.u32(t.span_open.input_index());
                w.u32(t.span_close.input_index());
              } else if constexpr (std::is_same_v<T, tok::Ident>) {
                w.u8(tag_ident);
                w.u32(t.span.input_index());
                w.u8(t.raw ? 1 : 0);
                w.text(t.text);
              } else if constexpr (std::is_same_v<T, tok::Punct>) {
                w.u8(tag_punct);
                w.u32(t.span.input_index());
                w.u8(static_cast<std::uint8_t>(t.ch));
                w.u8(t.spacing == tok::Spacing::Joint ? 1 : 0);
              } else {
                // Reached by whatever is not a group, ident or punct, so a new kind of token tree
                // needs its own branch above.
                w.u8(tag_literal);
                w.u32(t.span.input_index());
                w.u32(t.input_ref);
                w.text(t.text);
              }
            },
            tree);
      },
      [&] { w.u8(tag_close); });
  return w.take();
}

Answer call_entry(std::span<const std::uint8_t> input) {
  std::size_t len = 0;
  const std::uint32_t* plan = nullptr;
  std::size_t plan_len = 0;
  std::uint8_t* p = kl_host_derive(input.data(), input.size(), &len, &plan, &plan_len);
  if (p == nullptr) return {};
  Answer a{Bytes(p, p + len), std::vector<std::uint32_t>(plan, plan + plan_len)};
  kl_host_free(p, len);
  return a;
}

}  // namespace kl::host

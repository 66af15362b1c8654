// The output rebuilt from a result and its plan as the adapter rebuilds it,
// each word checked: what tests and fuzzing check the C entry with.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/wire_adapter.hpp"
#include "host/wire_bytes.hpp"

namespace kl::host {

// A result's flag; the core checks an input's flags in its own reading of
// records and does not link this.
bool wire_detail::Reader::flag(bool& v, std::string_view name) {
  if (!failed() && pos_ < bytes_.size() && bytes_[pos_] <= 1) {
    v = bytes_[pos_++] == 1;
    return true;
  }
  const std::size_t at = pos_;
  std::uint8_t b = 0;
  if (!u8(b)) return false;
  return fail_with(at, {"bad ", name, " ", b});
}

namespace {

// The `u32` at byte `at` of an input's header; 0 without one.
std::uint32_t header_count(std::span<const std::uint8_t> input, std::size_t at) {
  return input.size() < 12 ? 0 : wire_detail::get_u32(input.data() + at);
}

// A success result's recipes, after its status: the input span each is
// located at, or false on a fault, which `r` keeps.
bool read_recipe_locations(wire_detail::Reader& r, std::vector<std::uint32_t>& locations,
                           std::uint32_t span_count) {
  std::uint32_t recipe_count = 0;
  if (!r.u32(recipe_count)) return false;
  for (std::uint32_t k = 0; k < recipe_count; ++k) {
    const std::size_t at = r.pos();
    std::uint32_t location = 0;
    if (!r.u32(location)) return false;
    if (location >= span_count) return r.fail_at(at, "recipe location out of range");
    locations.push_back(location);
  }
  return true;
}

}  // namespace

std::variant<Output, DecodeError> decode_output(std::span<const std::uint8_t> input,
                                                const Answer& answer) {
  using namespace wire_detail;
  const std::uint32_t span_count = header_count(input, 4);
  const std::uint32_t literal_count = header_count(input, 8);
  const std::span<const std::uint32_t> plan = answer.plan;
  Reader r(answer.result, "derive output");
  std::uint8_t status = 0;
  if (!r.magic(output_magic) || !r.u8(status)) return r.error();
  if (status == status_panic) {
    Output out;
    out.panicked = true;
    bool has_message = false;
    if (!r.flag(has_message, "message flag")) return r.error();
    if (has_message) {
      std::string_view m;
      if (!r.text(m, "message")) return r.error();
      out.message = std::string(m);
    }
    if (!r.done()) r.fail_at(r.pos(), "trailing bytes after the panic message");
    if (!plan.empty()) r.fail_at(r.pos(), "a plan with a panic result");
    if (r.failed()) return r.error();
    return out;
  }
  if (status != status_success) {
    r.fail_with(4, {"bad status ", status});
    return r.error();
  }
  std::vector<std::uint32_t> locations;
  if (!read_recipe_locations(r, locations, span_count)) return r.error();
  const std::span<const std::uint8_t> texts = r.rest();
  std::size_t i = 0;  // the next word
  const auto fault = [&](std::string_view message) {
    return DecodeError{"malformed derive output plan: " + std::string(message) + " at word " +
                       std::to_string(i)};
  };
  const auto span_at = [&](std::uint32_t index, Span& s) {
    if (index == 0) {
      s = Span::call_site();
    } else if (index <= span_count) {
      s = Span::input(index - 1);
    } else if (index - 1 - span_count < locations.size()) {
      s = Span::located_at(Span::call_site(), Span::input(locations[index - 1 - span_count]));
    } else {
      return false;
    }
    return true;
  };
  const auto text_at = [&](std::uint32_t at, std::uint32_t len, std::string_view& text) {
    if (at > texts.size() || len > texts.size() - at || len == 0) return false;
    text = std::string_view(reinterpret_cast<const char*>(texts.data()) + at, len);
    return tok::is_valid_utf8(text);
  };
  struct Open {
    TokenStream trees;
    std::uint32_t left;
    Delimiter delimiter;
    Span span;
  };
  if (plan.empty()) return fault("no plan");
  std::vector<Open> stack;
  stack.push_back(Open{{}, plan[i++], Delimiter::None, {}});
  std::vector<tok::Ident> idents;  // one per distinct text, in order
  for (;;) {
    if (stack.back().left == 0) {
      if (stack.size() == 1) break;
      Open g = std::move(stack.back());
      stack.pop_back();
      stack.back().trees.push(tok::make_group(g.delimiter, std::move(g.trees), g.span));
      continue;
    }
    --stack.back().left;
    if (plan.size() - i < 2) return fault("truncated");
    const std::uint32_t head = plan[i];
    Span span;
    if (!span_at(plan[i + 1], span)) return fault("span out of range");
    const std::size_t at = i;
    i += 2;
    const auto need = [&](std::size_t k) { return plan.size() - i >= k; };
    switch (head & 0xff) {
      case tag_open: {
        if (!need(1)) return fault("truncated");
        const std::uint32_t d = head >> 8;
        if (d > 3) return fault("bad delimiter");
        stack.push_back(Open{{}, plan[i++], static_cast<Delimiter>(d), span});
        break;
      }
      case tag_ident: {
        const std::uint32_t raw = head >> 8;
        if (raw > 1 || !need(1)) return fault("bad identifier");
        const std::uint32_t seen = plan[i++];
        if (seen == 0) {
          std::string_view text;
          if (!need(2) || !text_at(plan[i], plan[i + 1], text)) return fault("bad identifier text");
          i += 2;
          idents.push_back(tok::Ident{tok::IdentText(text), raw == 1, span});
        } else if (seen > idents.size() || idents[seen - 1].raw != (raw == 1)) {
          return fault("identifier seen out of range");
        }
        tok::Ident id = idents[seen == 0 ? idents.size() - 1 : seen - 1];
        id.span = span;
        stack.back().trees.push(std::move(id));
        break;
      }
      case tag_punct: {
        const std::uint32_t ch = head >> 8 & 0xff;
        const std::uint32_t joint = head >> 16;
        if (!punct_table[ch] || joint > 1) return fault("bad punctuation");
        stack.back().trees.push(
            tok::Punct{static_cast<char>(ch), joint == 1 ? tok::Spacing::Joint : tok::Spacing::Alone, span});
        break;
      }
      case tag_literal: {
        if (!need(1) || plan[i] >= literal_count || head != tag_literal) return fault("bad literal");
        tok::Literal l;
        l.span = span;
        l.input_ref = plan[i++];
        stack.back().trees.push(std::move(l));
        break;
      }
      case tag_new_literal: {
        std::string_view text;
        if (head != tag_new_literal || !need(2) || !text_at(plan[i], plan[i + 1], text))
          return fault("bad literal text");
        i += 2;
        tok::Literal l;
        l.span = span;
        l.text = text;
        stack.back().trees.push(std::move(l));
        break;
      }
      default:
        i = at;
        return fault("bad tag");
    }
  }
  if (i != plan.size()) return fault("words after the last tree");
  Output out;
  out.stream = std::move(stack.back().trees);
  return out;
}

}  // namespace kl::host

// The output plan made from a success result's bytes, checking them all, and
// the output rebuilt from a planned result as the adapter rebuilds it: what
// tests and fuzzing check the planned entry with.
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "host/wire_adapter.hpp"
#include "host/wire_bytes.hpp"
#include "host/wire_records.hpp"

namespace kl::host {

std::variant<std::size_t, DecodeError> plan_output(std::span<const std::uint8_t> result,
                                                   std::uint32_t span_count,
                                                   std::uint32_t literal_count,
                                                   std::span<std::uint32_t> words) {
  using namespace wire_detail;
  Reader r(result, "derive output");
  std::uint8_t status = 0;
  std::uint32_t recipe_count = 0;
  if (!r.magic(output_magic) || !r.u8(status)) return r.error();
  if (status != status_success) {
    r.fail_at(4, "not a success result");
    return r.error();
  }
  if (!r.u32(recipe_count)) return r.error();
  if (r.rest().size() / 4 < recipe_count) {
    r.fail_at(r.pos(), "truncated");
    return r.error();
  }
  for (std::uint32_t k = 0; k < recipe_count; ++k) {
    const std::size_t at = r.pos();
    std::uint32_t location = 0;
    r.u32(location);
    if (location >= span_count) {
      r.fail_at(at, "recipe location out of range");
      return r.error();
    }
  }
  if (result.size() > 0xffffffffu) {
    r.fail_at(0, "too large");
    return r.error();
  }
  // Records are read in place: one length check per record, then plain loads.
  const std::uint8_t* const b = result.data();
  const std::size_t size = result.size();
  std::uint32_t* const w = words.data();
  const std::size_t capacity = words.size();
  std::size_t pos = r.pos();
  const std::size_t first_record = pos;
  std::size_t n = 0;
  const auto fault = [&](std::size_t at, std::string_view message) {
    r.fail_at(at, message);
    return r.error();
  };
  // The span code at `p` as a table index; false when out of range.
  const auto span_at = [&](std::size_t p, std::uint32_t& index) {
    const std::uint32_t code = get_u32(b + p);
    if (code == 0) {
      index = 0;
    } else if (code % 2 == 0) {
      if (code / 2 - 1 >= span_count) return false;
      index = code / 2;
    } else {
      if (code / 2 >= recipe_count) return false;
      index = 1 + span_count + code / 2;
    }
    return true;
  };
  // The text whose length is at `p`: its offset, or 0 when it is cut short,
  // empty or not UTF-8 (`fault` says which).
  std::string_view text_fault;
  const auto text_at = [&](std::size_t p, std::uint32_t& len) -> std::size_t {
    if (size - p < 4) {
      text_fault = "truncated";
      return 0;
    }
    len = get_u32(b + p);
    if (size - p - 4 < len) {
      text_fault = "truncated";
      return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(b + p + 4), len);
    if (text.empty()) {
      text_fault = "empty text";
      return 0;
    }
    if (!valid_utf8(text)) {
      text_fault = "invalid UTF-8";
      return 0;
    }
    return p + 4;
  };
  if (capacity == 0) return fault(pos, "plan larger than its table");
  std::vector<std::size_t> open{n};  // the words counting the open groups' trees
  open.reserve(32);
  w[n++] = 0;
  IdentKeys idents;
  while (pos < size) {
    const std::size_t at = pos;
    const std::uint8_t tag = b[pos];
    if (tag == tag_close) {
      if (open.size() == 1) return fault(at, "close without open");
      open.pop_back();
      ++pos;
      continue;
    }
    ++w[open.back()];
    std::uint32_t span = 0;
    switch (tag) {
      case tag_open: {
        if (size - pos < 6) return fault(at, "truncated");
        if (capacity - n < 3) return fault(at, "plan larger than its table");
        const std::uint8_t d = b[pos + 1];
        if (d > 3) return fault(pos + 1, "bad delimiter");
        if (!span_at(pos + 2, span)) return fault(pos + 2, "span out of range");
        w[n] = tag | std::uint32_t{d} << 8;
        w[n + 1] = span;
        w[n + 2] = 0;
        open.push_back(n + 2);
        n += 3;
        pos += 6;
        break;
      }
      case tag_ident: {
        if (size - pos < 6) return fault(at, "truncated");
        if (capacity - n < 3) return fault(at, "plan larger than its table");
        if (!span_at(pos + 1, span)) return fault(pos + 1, "span out of range");
        const std::uint8_t raw = b[pos + 5];
        if (raw > 1) return fault(pos + 5, "bad raw flag");
        std::uint32_t len = 0;
        const std::size_t text = text_at(pos + 6, len);
        if (text == 0) return fault(pos + 6, text_fault);
        const std::uint32_t seen = idents.find_or_add(
            std::string_view(reinterpret_cast<const char*>(b + text), len), raw == 1);
        w[n] = tag | std::uint32_t{raw} << 8;
        w[n + 1] = span;
        w[n + 2] = seen;
        if (seen == 0) {
          if (capacity - n < 5) return fault(at, "plan larger than its table");
          w[n + 3] = static_cast<std::uint32_t>(text - first_record);
          w[n + 4] = len;
          n += 5;
        } else {
          n += 3;
        }
        pos = text + len;
        break;
      }
      case tag_punct: {
        if (size - pos < 7) return fault(at, "truncated");
        if (capacity - n < 2) return fault(at, "plan larger than its table");
        if (!span_at(pos + 1, span)) return fault(pos + 1, "span out of range");
        const std::uint8_t ch = b[pos + 5];
        const std::uint8_t joint = b[pos + 6];
        if (!punct_table[ch]) return fault(pos + 5, "bad punctuation character");
        if (joint > 1) return fault(pos + 6, "bad spacing");
        w[n] = tag | std::uint32_t{ch} << 8 | std::uint32_t{joint} << 16;
        w[n + 1] = span;
        n += 2;
        pos += 7;
        break;
      }
      case tag_literal: {
        if (size - pos < 9) return fault(at, "truncated");
        if (capacity - n < 3) return fault(at, "plan larger than its table");
        if (!span_at(pos + 1, span)) return fault(pos + 1, "span out of range");
        const std::uint32_t index = get_u32(b + pos + 5);
        if (index >= literal_count) return fault(pos + 5, "literal index out of range");
        w[n] = tag;
        w[n + 1] = span;
        w[n + 2] = index;
        n += 3;
        pos += 9;
        break;
      }
      case tag_new_literal: {
        if (size - pos < 5) return fault(at, "truncated");
        if (capacity - n < 4) return fault(at, "plan larger than its table");
        if (!span_at(pos + 1, span)) return fault(pos + 1, "span out of range");
        std::uint32_t len = 0;
        const std::size_t text = text_at(pos + 5, len);
        if (text == 0) return fault(pos + 5, text_fault);
        w[n] = tag;
        w[n + 1] = span;
        w[n + 2] = static_cast<std::uint32_t>(text - first_record);
        w[n + 3] = len;
        n += 4;
        pos = text + len;
        break;
      }
      default:
        return fault(at, "bad tag");
    }
  }
  if (open.size() > 1) return fault(pos, "unclosed group");
  return n;
}

std::variant<Output, DecodeError> decode_planned(std::span<const std::uint8_t> result,
                                                 std::span<const std::uint32_t> plan,
                                                 std::uint32_t span_count,
                                                 std::uint32_t literal_count) {
  using namespace wire_detail;
  Reader r(result, "derive output");
  std::uint8_t status = 0;
  std::uint32_t recipe_count = 0;
  if (!r.magic(output_magic) || !r.u8(status)) return r.error();
  if (status != status_success) {
    r.fail_at(4, "not a success result");
    return r.error();
  }
  if (!r.u32(recipe_count)) return r.error();
  std::vector<std::uint32_t> locations;
  for (std::uint32_t k = 0; k < recipe_count; ++k) {
    const std::size_t at = r.pos();
    std::uint32_t location = 0;
    if (!r.u32(location)) return r.error();
    if (location >= span_count) {
      r.fail_at(at, "recipe location out of range");
      return r.error();
    }
    locations.push_back(location);
  }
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
    return valid_utf8(text);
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

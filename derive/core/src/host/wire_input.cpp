// The core's reading of the derive input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/wire.hpp"
#include "host/wire_bytes.hpp"
#include "tokens/panic.hpp"

namespace kl::host {

namespace wire_detail {

void* grow_block(void* data, bool in_place, std::size_t used, std::size_t bytes) {
  void* bigger = nullptr;
  if (in_place) {
    bigger = std::malloc(bytes);
    if (bigger != nullptr && used > 0) std::memcpy(bigger, data, used);
  } else {
    bigger = std::realloc(data, bytes);
  }
  if (bigger == nullptr) throw std::bad_alloc();
  return bigger;
}

bool Reader::fail_at(std::size_t at, std::string_view message) {
  if (!failed_) {
    error_ = fault_text({"malformed ", what_, ": ", message, " at byte ", at});
    failed_ = true;
  }
  return false;
}

bool Reader::fail_with(std::size_t at, std::initializer_list<FaultPart> parts) {
  return failed_ ? false : fail_at(at, fault_text(parts));
}

bool Reader::truncated() { return fail_at(pos_, "truncated"); }

bool Reader::magic(const std::array<std::uint8_t, 4>& expected) {
  if (bytes_.size() < 3 || bytes_[0] != expected[0] || bytes_[1] != expected[1] || bytes_[2] != expected[2])
    return fail_at(0, "bad magic");
  if (bytes_.size() < 4) return fail_at(3, "truncated");
  if (bytes_[3] != expected[3]) return fail_with(3, {"unsupported version ", bytes_[3]});
  pos_ = 4;
  return true;
}

bool Reader::text(std::string_view& out, std::string_view name) {
  std::uint32_t len = 0;
  if (!u32(len)) return false;
  if (bytes_.size() - pos_ < len) return truncated();
  out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
  if (!tok::is_valid_utf8(out)) return fail_with(pos_, {"invalid UTF-8 in ", name});
  pos_ += len;
  return true;
}

void FaultPart::append_to(std::string& out) const {
  if (text_ != nullptr) {
    out.append(text_, value_);
    return;
  }
  // Digits from the last; std::to_chars and std::to_string inline ten times
  // this code.
  char digits[20];
  char* first = digits + sizeof digits;
  std::uint64_t n = value_;
  do {
    *--first = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  out.append(first, static_cast<std::size_t>(digits + sizeof digits - first));
}

std::string fault_text(std::initializer_list<FaultPart> parts) {
  std::string out;
  for (const FaultPart& p : parts) p.append_to(out);
  return out;
}

namespace {

// Groups under construction while an input is read: the innermost last.
struct OpenGroup {
  Delimiter delimiter = Delimiter::None;
  Span span;
  Span span_open;
  Span span_close;
  TokenStream trees;
};

// The number of trees directly inside the top level and each group, groups
// in the order they open, so that every stream is reserved once; in place
// for a usual item.
class TreeCounts {
 public:
  TreeCounts(const TreeCounts&) = delete;
  TreeCounts& operator=(const TreeCounts&) = delete;

  // A quick pass that checks nothing: on anything unexpected it keeps what
  // it has, and the reading pass reports the fault.
  explicit TreeCounts(std::span<const std::uint8_t> b) {
    // The groups open around the record being read, by index in `counts_`.
    PlainBuffer<std::uint32_t, 32> open;
    std::size_t depth = 0;
    *open.room(depth++, 1) = 0;
    *counts_.room(size_++, 1) = 0;
    std::size_t pos = 0;
    const auto skip = [&](std::size_t n) {
      if (b.size() - pos < n) return false;
      pos += n;
      return true;
    };
    const auto skip_text = [&] {
      if (b.size() - pos < 4) return false;
      const std::uint32_t len = get_u32(b.data() + pos);
      return skip(4 + std::size_t{len});
    };
    while (pos < b.size()) {
      const std::uint8_t tag = b[pos++];
      if (tag == tag_close) {
        if (depth == 1) break;
        --depth;
        continue;
      }
      ++counts_.data()[open.data()[depth - 1]];
      bool ok = false;
      switch (tag) {
        case tag_open:
          ok = skip(13);
          *open.room(depth++, 1) = static_cast<std::uint32_t>(size_);
          *counts_.room(size_++, 1) = 0;
          break;
        case tag_ident: ok = skip(5) && skip_text(); break;
        case tag_punct: ok = skip(6); break;
        case tag_literal: ok = skip(8) && skip_text(); break;
        default: break;
      }
      if (!ok) break;
    }
  }

  // Of the top level (0) and of group k (k + 1), 0 past the groups counted.
  std::uint32_t operator[](std::size_t i) const { return i < size_ ? counts_.data()[i] : 0; }

 private:
  PlainBuffer<std::uint32_t, 64> counts_;
  std::size_t size_ = 0;
};

// How a field of an input record is read and checked: a byte with its valid
// values, an index below a count of the input's, or a text that is not empty.
enum class FieldKind : std::uint8_t { byte, index, text };
struct Field {
  FieldKind kind;
  std::string_view name;
  bool (*valid)(std::uint8_t);      // of a byte
  std::uint32_t Input::*count;      // of an index
};

constexpr Field delimiter_field{FieldKind::byte, "delimiter", [](std::uint8_t b) { return b <= 3; }, nullptr};
constexpr Field span_field{FieldKind::index, "span", nullptr, &Input::span_count};
constexpr Field raw_flag_field{FieldKind::byte, "raw flag", [](std::uint8_t b) { return b <= 1; }, nullptr};
constexpr Field punct_char_field{FieldKind::byte, "punctuation character",
                                 [](std::uint8_t b) { return punct_table[b]; }, nullptr};
constexpr Field spacing_field{FieldKind::byte, "spacing", [](std::uint8_t b) { return b <= 1; }, nullptr};
constexpr Field literal_index_field{FieldKind::index, "literal", nullptr, &Input::literal_count};
constexpr Field ident_text_field{FieldKind::text, "identifier", nullptr, nullptr};
constexpr Field literal_text_field{FieldKind::text, "literal", nullptr, nullptr};

// The fields of each record after its tag, in order.
constexpr Field open_fields[] = {delimiter_field, span_field, span_field, span_field};
constexpr Field ident_fields[] = {span_field, raw_flag_field, ident_text_field};
constexpr Field punct_fields[] = {span_field, punct_char_field, spacing_field};
constexpr Field literal_fields[] = {span_field, literal_index_field, literal_text_field};

// Keeps in `r` the first fault of a record the reader refused, its fields
// read one by one from `r`'s position on, each checked for its length, then
// its value. Always false.
bool record_fault(Reader& r, std::span<const Field> fields, const Input& in) {
  for (const Field& f : fields) {
    const std::size_t at = r.pos();
    std::uint8_t b = 0;
    std::uint32_t v = 0;
    std::string_view text;
    switch (f.kind) {
      case FieldKind::byte:
        if (r.u8(b) && !f.valid(b)) r.fail_with(at, {"bad ", f.name, " ", b});
        break;
      case FieldKind::index:
        if (r.u32(v) && v >= in.*f.count)
          r.fail_with(at, {f.name, " index ", v, " out of range (", in.*f.count, " ", f.name, "s)"});
        break;
      case FieldKind::text:
        if (r.text(text, f.name) && text.empty()) r.fail_with(r.pos(), {"empty ", f.name});
        break;
    }
    if (r.failed()) return false;
  }
  kl::panic("derive input refused without a fault");
}

// The text whose length is at `p` of the `size` bytes at `b` (four bytes
// known to be there); empty when it is cut short, empty or not UTF-8.
std::string_view text_at(const std::uint8_t* b, std::size_t size, std::size_t p) {
  const std::uint32_t len = get_u32(b + p);
  if (size - p - 4 < len) return {};
  const std::string_view t(reinterpret_cast<const char*>(b + p + 4), len);
  return is_ascii(t) || tok::is_valid_utf8(t) ? t : std::string_view();
}

// Reads the records from `r`'s position to the end of the buffer, with one
// length check per record and plain loads, and an explicit stack of groups,
// into `in`; a refused record is read again field by field for its fault,
// which `r` keeps, and the result is false.
bool read_records(Reader& r, Input& in) {
  const std::span<const std::uint8_t> bytes = r.all();
  const TreeCounts counts(bytes.subspan(r.pos()));
  std::size_t next_group = 1;  // index in `counts` of the next group to open
  const std::uint8_t* const b = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t pos = r.pos();
  std::vector<OpenGroup> stack;
  stack.reserve(16);
  stack.emplace_back().trees.reserve(counts[0]);
  // The span at `p`; false when its index is out of range.
  const auto span_at = [&](std::size_t p, Span& s) {
    const std::uint32_t i = get_u32(b + p);
    if (i >= in.span_count) return false;
    s = Span::input(i);
    return true;
  };
  // The fields of the refused record, read again from its start.
  std::span<const Field> refused;
  while (pos < size) {
    switch (b[pos]) {
      case tag_open: {
        refused = open_fields;
        OpenGroup g;
        if (size - pos < 14 || b[pos + 1] > 3 || !span_at(pos + 2, g.span) ||
            !span_at(pos + 6, g.span_open) || !span_at(pos + 10, g.span_close))
          break;
        g.delimiter = static_cast<Delimiter>(b[pos + 1]);
        g.trees.reserve(counts[next_group++]);
        stack.push_back(std::move(g));
        pos += 14;
        continue;
      }
      case tag_close: {
        if (stack.size() == 1) {
          r.fail_at(pos, "unbalanced groups: close without open");
          return false;
        }
        OpenGroup& g = stack.back();
        tok::Group group{g.delimiter, std::move(g.trees), g.span, g.span_open, g.span_close};
        stack.pop_back();
        stack.back().trees.push(std::move(group));
        ++pos;
        continue;
      }
      case tag_ident: {
        refused = ident_fields;
        Span span;
        if (size - pos < 10 || !span_at(pos + 1, span) || b[pos + 5] > 1) break;
        const std::string_view text = text_at(b, size, pos + 6);
        if (text.empty()) break;
        stack.back().trees.push(tok::Ident{text, b[pos + 5] == 1, span});
        pos += 10 + text.size();
        continue;
      }
      case tag_punct: {
        refused = punct_fields;
        tok::Punct p;
        if (size - pos < 7 || !span_at(pos + 1, p.span) || !punct_table[b[pos + 5]] || b[pos + 6] > 1)
          break;
        p.ch = static_cast<char>(b[pos + 5]);
        p.spacing = b[pos + 6] == 1 ? tok::Spacing::Joint : tok::Spacing::Alone;
        stack.back().trees.push(p);
        pos += 7;
        continue;
      }
      case tag_literal: {
        refused = literal_fields;
        Span span;
        if (size - pos < 13 || !span_at(pos + 1, span)) break;
        const std::uint32_t index = get_u32(b + pos + 5);
        if (index >= in.literal_count) break;
        const std::string_view text = text_at(b, size, pos + 9);
        if (text.empty()) break;
        stack.back().trees.push(tok::Literal{text, span, index});
        pos += 13 + text.size();
        continue;
      }
      default:
        r.fail_with(pos, {"bad tag ", b[pos]});
        return false;
    }
    r.seek(pos + 1);
    return record_fault(r, refused, in);
  }
  if (stack.size() > 1) {
    r.fail_with(size, {"unbalanced groups: ", stack.size() - 1, " left open at the end"});
    return false;
  }
  in.stream = std::move(stack.back().trees);
  return true;
}

// The header and the records into `in`; false with the fault kept in `r`.
bool read_input(Reader& r, Input& in) {
  if (!r.magic(input_magic) || !r.u32(in.span_count) || !r.u32(in.literal_count)) return false;
  if (in.span_count > max_span_count)
    return r.fail_with(4, {"span count ", in.span_count, " too large"});
  return read_records(r, in);
}

}  // namespace
}  // namespace wire_detail

std::variant<Input, DecodeError> decode_input(std::span<const std::uint8_t> bytes) {
  wire_detail::Reader r(bytes, "derive input");
  Input in;
  if (!wire_detail::read_input(r, in)) return r.error();
  return in;
}

}  // namespace kl::host

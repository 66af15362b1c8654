/*
 * Converts token streams to and from the byte records exchanged with the adapter, and describes a
 * success result as a plan of 32-bit words. Streams are written depth first, a group being an open
 * record, its contents and a close record. `decode_input` tries a quick reader first and turns to
 * the checked one, `read_records`, for the fault's message. `write_success` gathers span recipes
 * while it writes the body and therefore writes the header last. It can build the plan in the same
 * walk, while `plan_output` derives one from finished bytes; both must keep the same word layout,
 * identifier numbering and text offsets.
 */
#include "host/wire.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

namespace kl::host {

namespace {

using tok::Delimiter;
using tok::Span;
using tok::TokenStream;

// Three letters and a version byte. `Reader::magic` checks the two parts separately, so that
// another version gets its own message.
constexpr std::array<std::uint8_t, 4> input_magic = {'K', 'L', 'I', 1};
constexpr std::array<std::uint8_t, 4> output_magic = {'K', 'L', 'O', 1};

// These values are the first byte of each record and the low byte of each tree's first plan word.
// `tag_close` has no plan word, because a group's plan entry holds its number of trees.
// `tag_new_literal` is accepted in output only.
enum Tag : std::uint8_t {
  tag_open = 1,
  tag_close = 2,
  tag_ident = 3,
  tag_punct = 4,
  tag_literal = 5,
  tag_new_literal = 6,
};

// The status byte follows the magic, which is why status faults are reported at byte 4.
constexpr std::uint8_t status_success = 0;
constexpr std::uint8_t status_panic = 1;

// Input span indices must leave room for `Span::input`'s encoding.
constexpr std::uint32_t max_span_count = 0x7fffffffu;

// Indexed by the byte itself. Brackets are absent because they travel as the delimiter of a group
// record. The cast to unsigned matters for the index, as plain `char` may be signed.
constexpr auto punct_table = [] {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("!#$%&'*+,-./:;<=>?@^|~")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// Stores byte by byte, so the format does not depend on the machine's byte order and `p` needs no
// alignment: records place words at odd offsets. 0x01020304 becomes 04 03 02 01.
void put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Each byte is widened before its shift; otherwise it would be promoted to `int`, and a top byte
// of 0x80 or more would be shifted into the sign bit.
std::uint32_t get_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Appends to a byte buffer: each record asks for its room once and fills it
// through a plain pointer (a `push_back` per byte reloads the vector's state
// after every byte, which a byte store may alias).
class Writer {
 public:
  explicit Writer(std::size_t capacity = 256)
      : buf_(new std::uint8_t[capacity]), capacity_(capacity) {}  // left uninitialised

  // `n` more bytes, to be filled by the caller.
  std::uint8_t* room(std::size_t n) {
    // Written as a subtraction because `pos_` does not exceed `capacity_`, while `pos_ + n` could
    // wrap. The pointer returned is good until the next call, which may move the buffer, so
    // callers fill a record before asking for more room.
    if (capacity_ - pos_ < n) grow(n);
    std::uint8_t* p = buf_.get() + pos_;
    pos_ += n;
    return p;
  }
  void u8(std::uint8_t v) { *room(1) = v; }
  void u32(std::uint32_t v) { put_u32(room(4), v); }
  void text(std::string_view t) {
    std::uint8_t* p = room(4 + t.size());
    put_u32(p, static_cast<std::uint32_t>(t.size()));
    std::memcpy(p + 4, t.data(), t.size());
  }
  void bytes(std::span<const std::uint8_t> b) {
    // An empty span may have a null pointer, which `memcpy` must not be given even for zero bytes.
    if (!b.empty()) std::memcpy(room(b.size()), b.data(), b.size());
  }
  std::span<const std::uint8_t> written() const { return {buf_.get(), pos_}; }
  Bytes take() const { return Bytes(buf_.get(), buf_.get() + pos_); }

 private:
  void grow(std::size_t n) {
    // Doubling keeps the copying cost per byte low over many appends, and the other term covers a
    // record larger than that: with 256 bytes of capacity, 250 used and 1000 wanted, the new
    // capacity is max(512, 1250) = 1250. `pos_` is left for `room` to advance.
    const std::size_t capacity = std::max(2 * capacity_, pos_ + n);
    std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[capacity]);
    if (pos_ > 0) std::memcpy(bigger.get(), buf_.get(), pos_);
    buf_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<std::uint8_t[]> buf_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
};

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;  // the usual, all ASCII
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // `n` is the number of continuation bytes the lead byte announces, and `cp` starts with the
    // lead byte's own payload bits.
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      n = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      n = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The character needs `n + 1` bytes. With two bytes left and a three-byte lead, 2 <= 2 refuses
    // it before the loop below would read past the end.
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Refuses overlong forms, surrogates and values past the last code point. The bytes C0 80
    // decode to 0, which is below the 0x80 a two-byte form must reach.
    constexpr std::uint32_t min_of_length[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min_of_length[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += n + 1;
  }
  return true;
}

// Reads a buffer front to back; the first fault is kept with its offset and
// every later read fails.
class Reader {
 public:
  // `what` is kept as a view and names the buffer in messages, so its text must outlive the
  // reader.
  Reader(std::span<const std::uint8_t> bytes, std::string_view what) : bytes_(bytes), what_(what) {}

  bool done() const { return pos_ == bytes_.size(); }
  std::size_t pos() const { return pos_; }
  bool failed() const { return error_.has_value(); }

  // Returns false in every case, so that a check can end with `return r.fail_at(...)`. A message
  // reads like "malformed derive input: truncated at byte 12"; later faults do not overwrite the
  // first.
  bool fail_at(std::size_t at, std::string_view message) {
    if (!error_)
      error_ = "malformed " + std::string(what_) + ": " + std::string(message) + " at byte " +
               std::to_string(at);
    return false;
  }

  // Must be the first read, since it looks at fixed offsets and sets the position to 4. Three
  // correct letters with nothing after them count as truncated, fewer than three bytes as bad
  // magic.
  bool magic(const std::array<std::uint8_t, 4>& expected) {
    if (bytes_.size() < 3 || bytes_[0] != expected[0] || bytes_[1] != expected[1] ||
        bytes_[2] != expected[2])
      return fail_at(0, "bad magic");
    if (bytes_.size() < 4) return fail_at(3, "truncated");
    if (bytes_[3] != expected[3])
      return fail_at(3, "unsupported version " + std::to_string(bytes_[3]));
    pos_ = 4;
    return true;
  }

  bool u8(std::uint8_t& v) {
    if (failed()) return false;
    if (bytes_.size() - pos_ < 1) return fail_at(pos_, "truncated");
    v = bytes_[pos_++];
    return true;
  }

  bool u32(std::uint32_t& v) {
    if (failed()) return false;
    // `pos_` stays within the buffer, so the subtraction cannot wrap. On failure neither the
    // position nor `v` changes.
    if (bytes_.size() - pos_ < 4) return fail_at(pos_, "truncated");
    v = get_u32(bytes_.data() + pos_);
    pos_ += 4;
    return true;
  }

  bool flag(bool& v, std::string_view name) {
    // The usual values 0 and 1 are taken at once. All other cases go through `u8` below, which
    // tells an earlier fault or a cut buffer from a bad value; `at` is saved first because `u8`
    // moves on.
    if (!failed() && pos_ < bytes_.size() && bytes_[pos_] <= 1) {
      v = bytes_[pos_++] == 1;
      return true;
    }
    const std::size_t at = pos_;
    std::uint8_t b = 0;
    if (!u8(b)) return false;
    return fail_at(at, "bad " + std::string(name) + " " + std::to_string(b));
  }

  // Copies the text, for results that must outlive the buffer.
  bool text(std::string& out, std::string_view name) {
    std::string_view t;
    if (!text(t, name)) return false;
    out = std::string(t);
    return true;
  }

  // The text in place, valid until the buffer goes.
  bool text(std::string_view& out, std::string_view name) {
    std::uint32_t len = 0;
    if (!u32(len)) return false;
    if (bytes_.size() - pos_ < len) return fail_at(pos_, "truncated");
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
    // The position is still at the first byte of the text here, so the fault is reported there and
    // not at the length.
    if (!valid_utf8(out)) return fail_at(pos_, "invalid UTF-8 in " + std::string(name));
    pos_ += len;
    return true;
  }

  std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }

  DecodeError error() const { return DecodeError{error_.value_or("")}; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::string_view what_;
  std::size_t pos_ = 0;
  std::optional<std::string> error_;
};

// Groups under construction while a buffer is read: the innermost last.
struct OpenGroup {
  // The bottom entry of a stack of these stands for the top level: its delimiter is `None`, and a
  // close record that meets it alone is a fault.
  Delimiter delimiter;
  Span span;
  Span span_open;
  Span span_close;
  TokenStream trees;
};

// The number of trees directly inside the top level and each group, groups
// in the order they open, so that every stream is reserved once. A quick
// pass that checks nothing: on anything unexpected it gives what it has, and
// the reading pass reports the fault.
std::vector<std::uint32_t> count_trees(std::span<const std::uint8_t> b, bool output) {
  // `counts` gets one entry per group as it opens, and `open` holds the indices of the groups not
  // yet closed. For `a (b c)`, `a` and the group raise `counts[0]` to 2, and `b` and `c` raise
  // `counts[1]` to 2.
  std::vector<std::uint32_t> counts{0};
  std::vector<std::uint32_t> open{0};
  open.reserve(16);
  std::size_t pos = 0;
  const auto skip = [&](std::size_t n) {
    if (b.size() - pos < n) return false;
    pos += n;
    return true;
  };
  const auto skip_text = [&] {
    if (b.size() - pos < 4) return false;
    const std::uint32_t len = get_u32(b.data() + pos);
    // Widened before adding, so that a length near the 32-bit limit cannot wrap to a small skip.
    return skip(4 + std::size_t{len});
  };
  while (pos < b.size()) {
    const std::uint8_t tag = b[pos++];
    if (tag == tag_close) {
      if (open.size() == 1) break;
      open.pop_back();
      continue;
    }
    // Counted before the record is known to be complete. A broken last record may make the count
    // one too high, which only reserves a little more.
    ++counts[open.back()];
    bool ok = false;
    switch (tag) {
      case tag_open:
        // The bytes after the tag. An output group has a delimiter and one span, 1 + 4 = 5; an
        // input group has three spans, 1 + 12 = 13.
        ok = skip(output ? 5 : 13);
        open.push_back(static_cast<std::uint32_t>(counts.size()));
        counts.push_back(0);
        break;
      case tag_ident: ok = skip(5) && skip_text(); break;
      case tag_punct: ok = skip(6); break;
      // Span and literal index take 8 bytes. Input adds the literal's text, while output refers to
      // the input literal by index alone.
      case tag_literal: ok = skip(8) && (output || skip_text()); break;
      case tag_new_literal: ok = output && skip(4) && skip_text(); break;
      default: break;
    }
    if (!ok) break;
  }
  return counts;
}

// Reads records to the end of the buffer with an explicit stack of groups.
// `read_span` and `read_literal` know the direction's forms.
template <class ReadOpen, class ReadSpan, class ReadLiteral>
std::optional<TokenStream> read_records(Reader& r, bool output, ReadOpen read_open,
                                        ReadSpan read_span, ReadLiteral read_literal) {
  // Counts on the unread rest without moving the reader, so both passes begin at the same record.
  const std::vector<std::uint32_t> counts = count_trees(r.rest(), output);
  std::size_t next_group = 1;  // index in `counts` of the next group to open
  std::vector<OpenGroup> stack;
  stack.reserve(16);
  stack.push_back(OpenGroup{Delimiter::None, {}, {}, {}, {}});
  stack.back().trees.reserve(counts[0]);
  while (!r.done()) {
    const std::size_t at = r.pos();
    std::uint8_t tag = 0;
    if (!r.u8(tag)) return std::nullopt;
    switch (tag) {
      case tag_open: {
        const std::size_t dat = r.pos();
        std::uint8_t d = 0;
        if (!r.u8(d)) return std::nullopt;
        if (d > 3) {
          r.fail_at(dat, "bad delimiter " + std::to_string(d));
          return std::nullopt;
        }
        OpenGroup g{static_cast<Delimiter>(d), {}, {}, {}, {}};
        if (!read_open(g)) return std::nullopt;
        // The count may have stopped early at a fault, so groups past its end open without a
        // reservation. Groups are met in the same order in both passes.
        if (next_group < counts.size()) g.trees.reserve(counts[next_group++]);
        stack.push_back(std::move(g));
        break;
      }
      case tag_close: {
        if (stack.size() == 1) {
          r.fail_at(at, "unbalanced groups: close without open");
          return std::nullopt;
        }
        // Moved out before the pop destroys the entry; after the pop, `back()` is the parent that
        // receives the finished group. Later siblings are pushed after it, which keeps the source
        // order.
        OpenGroup g = std::move(stack.back());
        stack.pop_back();
        stack.back().trees.push(tok::Group{g.delimiter,
                                           std::move(g.trees),
                                           g.span, g.span_open, g.span_close});
        break;
      }
      case tag_ident: {
        Span span;
        bool raw = false;
        std::string_view text;
        if (!read_span(span) || !r.flag(raw, "raw flag") || !r.text(text, "identifier"))
          return std::nullopt;
        if (text.empty()) {
          r.fail_at(r.pos(), "empty identifier");
          return std::nullopt;
        }
        stack.back().trees.push(tok::Ident{std::string(text), raw, span});
        break;
      }
      case tag_punct: {
        tok::Punct p;
        if (!read_span(p.span)) return std::nullopt;
        // Kept because reading the character moves on, and a bad character is to be reported at
        // its own byte.
        const std::size_t cat = r.pos();
        std::uint8_t ch = 0;
        bool joint = false;
        if (!r.u8(ch)) return std::nullopt;
        if (!punct_table[ch]) {
          r.fail_at(cat, "bad punctuation character " + std::to_string(ch));
          return std::nullopt;
        }
        if (!r.flag(joint, "spacing")) return std::nullopt;
        p.ch = static_cast<char>(ch);
        p.spacing = joint ? tok::Spacing::Joint : tok::Spacing::Alone;
        stack.back().trees.push(p);
        break;
      }
      case tag_literal: {
        tok::Literal l;
        if (!read_span(l.span) || !read_literal(l)) return std::nullopt;
        stack.back().trees.push(std::move(l));
        break;
      }
      case tag_new_literal: {
        // In an input this tag gets the same message as an unknown one.
        if (!output) {
          r.fail_at(at, "bad tag " + std::to_string(tag));
          return std::nullopt;
        }
        tok::Literal l;
        if (!read_span(l.span) || !r.text(l.text, "literal")) return std::nullopt;
        if (l.text.empty()) {
          r.fail_at(r.pos(), "empty literal");
          return std::nullopt;
        }
        stack.back().trees.push(std::move(l));
        break;
      }
      default:
        r.fail_at(at, "bad tag " + std::to_string(tag));
        return std::nullopt;
    }
  }
  // The top level is one entry, so a stack of 3 at the end means 2 groups left open.
  if (stack.size() > 1) {
    r.fail_at(r.pos(),
              "unbalanced groups: " + std::to_string(stack.size() - 1) + " left open at the end");
    return std::nullopt;
  }
  return std::move(stack.back().trees);
}

// Reads input records that are well formed, with one length check per record
// and plain loads; nothing on anything else, which the checked reader then
// reads again to report. Accepts exactly what `read_records` accepts, with
// the same trees.
std::optional<TokenStream> read_input_records(std::span<const std::uint8_t> records,
                                              std::uint32_t span_count,
                                              std::uint32_t literal_count) {
  // Follows the same steps as `read_records`, but a fault just gives nothing, without a message. A
  // change to what one of the two accepts has to be made in the other as well.
  const std::vector<std::uint32_t> counts = count_trees(records, false);
  std::size_t next_group = 1;
  const std::uint8_t* const b = records.data();
  const std::size_t size = records.size();
  std::size_t pos = 0;
  std::vector<OpenGroup> stack;
  stack.reserve(16);
  stack.push_back(OpenGroup{Delimiter::None, {}, {}, {}, {}});
  stack.back().trees.reserve(counts[0]);
  // The span at `p`; false when its index is out of range.
  const auto span_at = [&](std::size_t p, Span& s) {
    const std::uint32_t i = get_u32(b + p);
    if (i >= span_count) return false;
    s = Span::input(i);
    return true;
  };
  // The text whose length is at `p` (four bytes known to be there); empty
  // when it is cut short, empty or not UTF-8.
  const auto text_at = [&](std::size_t p) {
    const std::uint32_t len = get_u32(b + p);
    if (size - p - 4 < len) return std::string_view();
    const std::string_view t(reinterpret_cast<const char*>(b + p + 4), len);
    // Bad UTF-8 and empty text both come back as an empty view, because the callers refuse either
    // one.
    return valid_utf8(t) ? t : std::string_view();
  };
  while (pos < size) {
    switch (b[pos]) {
      case tag_open: {
        // The whole record is checked at once: tag, delimiter and three spans are 1 + 1 + 12 = 14
        // bytes. The reads that follow need no further length check.
        if (size - pos < 14 || b[pos + 1] > 3) return std::nullopt;
        OpenGroup g{static_cast<Delimiter>(b[pos + 1]), {}, {}, {}, {}};
        if (!span_at(pos + 2, g.span) || !span_at(pos + 6, g.span_open) ||
            !span_at(pos + 10, g.span_close))
          return std::nullopt;
        if (next_group < counts.size()) g.trees.reserve(counts[next_group++]);
        stack.push_back(std::move(g));
        pos += 14;
        break;
      }
      case tag_close: {
        if (stack.size() == 1) return std::nullopt;
        OpenGroup g = std::move(stack.back());
        stack.pop_back();
        stack.back().trees.push(tok::Group{g.delimiter,
                                           std::move(g.trees),
                                           g.span, g.span_open, g.span_close});
        ++pos;
        break;
      }
      case tag_ident: {
        Span span;
        // Tag, span, raw flag and text length are 1 + 4 + 1 + 4 = 10 bytes. This also covers the
        // length field that `text_at` reads without a check of its own.
        if (size - pos < 10 || !span_at(pos + 1, span) || b[pos + 5] > 1) return std::nullopt;
        const std::string_view text = text_at(pos + 6);
        if (text.empty()) return std::nullopt;
        stack.back().trees.push(tok::Ident{text, b[pos + 5] == 1, span});
        pos += 10 + text.size();
        break;
      }
      case tag_punct: {
        tok::Punct p;
        if (size - pos < 7 || !span_at(pos + 1, p.span) || !punct_table[b[pos + 5]] ||
            b[pos + 6] > 1)
          return std::nullopt;
        p.ch = static_cast<char>(b[pos + 5]);
        p.spacing = b[pos + 6] == 1 ? tok::Spacing::Joint : tok::Spacing::Alone;
        stack.back().trees.push(p);
        pos += 7;
        break;
      }
      case tag_literal: {
        tok::Literal l;
        // Tag, span, literal index and text length are 1 + 4 + 4 + 4 = 13 bytes, with the text
        // after them.
        if (size - pos < 13 || !span_at(pos + 1, l.span)) return std::nullopt;
        l.input_ref = get_u32(b + pos + 5);
        if (l.input_ref >= literal_count) return std::nullopt;
        const std::string_view text = text_at(pos + 9);
        if (text.empty()) return std::nullopt;
        l.text = std::string(text);
        stack.back().trees.push(std::move(l));
        pos += 13 + text.size();
        break;
      }
      // `tag_new_literal` ends here too, as it has no place in an input.
      default:
        return std::nullopt;
    }
  }
  if (stack.size() > 1) return std::nullopt;
  return std::move(stack.back().trees);
}

// Output span codes. A located span becomes a recipe, numbered in order of
// first use; recipes of the usual input indices are found in a flat table.
class SpanCodes {
 public:
  std::uint32_t code(Span s) {
    // A span that is not located keeps its own code. Readers treat even codes as such plain spans
    // and odd ones as recipes.
    if (!s.is_located()) return s.code();
    const std::uint32_t index = s.input_index();
    std::uint32_t* slot = nullptr;
    // The flat table stops at 4194304 entries of four bytes, 16 MiB, so that one very large index
    // cannot demand a huge allocation. Below that it at least doubles: index 300 with 256 entries
    // gives max(301, 512) = 512.
    if (index < dense_limit) {
      if (index >= dense_.size())
        dense_.resize(std::min<std::size_t>(std::max<std::size_t>(index + 1, 2 * dense_.size()), dense_limit));
      slot = &dense_[index];
    } else {
      // A new key starts at 0, which means "none" just as in the flat table, so the code below
      // treats both alike.
      slot = &sparse_[index];
    }
    if (*slot == 0) {
      locations_.push_back(index);
      *slot = static_cast<std::uint32_t>(locations_.size());
    }
    // The slot holds the recipe's number plus one. Input indices 7, 3, 7 give the codes 1, 3, 1
    // and the locations {7, 3}; a reader gets the recipe back as code / 2.
    return 2 * (*slot - 1) + 1;
  }
  // In the order of recipe numbers, and complete only once all spans have been coded.
  const std::vector<std::uint32_t>& locations() const { return locations_; }

 private:
  static constexpr std::uint32_t dense_limit = 1u << 22;
  std::vector<std::uint32_t> dense_ = std::vector<std::uint32_t>(256);  // recipe + 1 by input index; 0: none
  std::unordered_map<std::uint32_t, std::uint32_t> sparse_;
  std::vector<std::uint32_t> locations_;
};

// Walks a stream depth first with an explicit stack, calling `tree` for each
// token tree and `close` after the contents of each group.
template <class OnTree, class OnClose>
void walk_trees(const TokenStream& stream, OnTree on_tree, OnClose on_close) {
  struct Frame {
    const TokenStream* stream;
    std::size_t next;
  };
  std::vector<Frame> stack{{&stream, 0}};
  while (!stack.empty()) {
    // A reference into the stack, which the push at the end of the loop may move. `next` is
    // therefore advanced before that push, and `top` is not used after it.
    Frame& top = stack.back();
    if (top.next == top.stream->size()) {
      stack.pop_back();
      // The outermost stream is no group, so its end calls nothing.
      if (!stack.empty()) on_close();
      continue;
    }
    const tok::TokenTree& tree = (*top.stream)[top.next++];
    // Called before the group's contents are visited, so an open record comes before what it
    // encloses.
    on_tree(tree);
    if (const auto* g = get_if<tok::Group>(&tree)) stack.push_back(Frame{&g->inner(), 0});
  }
}

// The identifiers of one output by raw flag and text, numbered in order of
// first use. Open addressing over a table at most half full, grown as needed;
// the texts are borrowed.
class IdentKeys {
 public:
  // 0 for a new identifier (which is then numbered), else its number + 1.
  std::uint32_t find_or_add(std::string_view text, bool raw) {
    // Runs before the mask is formed, so the first call turns the empty table into 64 slots. It
    // also keeps free slots in the table, without which the search below might not end. The 33rd
    // new identifier needs 2 * 33 = 66 > 64 and doubles the table to 128.
    if (2 * (count_ + 1) > slots_.size()) grow();
    // Works as a remainder because the size is a power of two, 64 doubled some number of times.
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t h = hash(text, raw);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.number == 0) {
        s = Slot{text, h, ++count_};
        return 0;
      }
      // The text is still compared, since different texts may share a hash. The raw flag sits in
      // the lowest hash bit, so `r#x` and `x` get separate numbers.
      if (s.hash == h && s.text == text) return s.number;  // the hash holds the flag
    }
  }

 private:
  struct Slot {
    std::string_view text;
    std::uint64_t hash = 0;
    std::uint32_t number = 0;  // 0: empty
  };

  static std::uint64_t hash(std::string_view text, bool raw) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    // Folds high bits down because the mask takes the low ones. The lowest bit is then given up to
    // the raw flag.
    h ^= h >> 29;
    return raw ? h | 1 : h & ~std::uint64_t{1};
  }

  void grow() {
    // Entries move with their stored hash and number, so nothing is hashed again and numbers
    // already given out stay valid. They are known to be distinct, so a free slot is all the
    // search needs.
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(64, 2 * slots_.size())));
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.number == 0) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].number != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::uint32_t count_ = 0;
};

}  // namespace

// Checks an encoded success result and writes its plan into `words`, which is not grown; gives the
// number of words written or the first fault. A result with one plain identifier `a` and span code
// 0 gives 1, 3, 0, 0, 10, 1: one tree, then tag, span index, "new", text offset (1 + 4 + 1 + 4
// bytes into the records) and length.
std::variant<std::size_t, DecodeError> plan_output(std::span<const std::uint8_t> result,
                                                   std::uint32_t span_count,
                                                   std::uint32_t literal_count,
                                                   std::span<std::uint32_t> words) {
  Reader r(result, "derive output");
  std::uint8_t status = 0;
  std::uint32_t recipe_count = 0;
  if (!r.magic(output_magic) || !r.u8(status)) return r.error();
  if (status != status_success) {
    r.fail_at(4, "not a success result");
    return r.error();
  }
  if (!r.u32(recipe_count)) return r.error();
  // Ensures that all recipes are present before the loop, which can therefore ignore what `u32`
  // returns. Dividing avoids a product that might overflow.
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
  // Text offsets are stored in 32-bit words, so a longer result could not be described.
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
  // Text offsets in the plan count from here, not from the start of the result. `write_success`
  // gets the same numbers from its body buffer, which starts with the first record.
  const std::size_t first_record = pos;
  std::size_t n = 0;
  const auto fault = [&](std::size_t at, std::string_view message) {
    r.fail_at(at, message);
    return r.error();
  };
  // The span code at `p` as a table index; false when out of range.
  const auto span_at = [&](std::size_t p, std::uint32_t& index) {
    // The table has one default entry, then the input spans, then the recipes. With 10 input
    // spans, code 6 is input span 2 at index 3, and code 5 is recipe 2 at index 1 + 10 + 2 = 13.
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
    // A text follows the header and its record's fixed part, so its offset cannot be 0 and that
    // value is free to mark a fault.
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
    // Raises the count in the enclosing group's plan entry, which was written as 0 when the group
    // opened. An input of unknown length can thus be planned in one pass.
    ++w[open.back()];
    std::uint32_t span = 0;
    switch (tag) {
      case tag_open: {
        if (size - pos < 6) return fault(at, "truncated");
        if (capacity - n < 3) return fault(at, "plan larger than its table");
        const std::uint8_t d = b[pos + 1];
        if (d > 3) return fault(pos + 1, "bad delimiter");
        if (!span_at(pos + 2, span)) return fault(pos + 2, "span out of range");
        // The delimiter goes into the second byte of the word; delimiter 1 gives 1 | 1 << 8 = 257.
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
        // Three words are needed whether or not the identifier is new. Only after the lookup is it
        // known if two more are, and that is checked again below.
        if (capacity - n < 3) return fault(at, "plan larger than its table");
        if (!span_at(pos + 1, span)) return fault(pos + 1, "span out of range");
        const std::uint8_t raw = b[pos + 5];
        if (raw > 1) return fault(pos + 5, "bad raw flag");
        std::uint32_t len = 0;
        const std::size_t text = text_at(pos + 6, len);
        if (text == 0) return fault(pos + 6, text_fault);
        // The lookup also assigns the number, so it must run once per identifier and in record
        // order, or later references would point to the wrong one.
        const std::uint32_t seen = idents.find_or_add(
            std::string_view(reinterpret_cast<const char*>(b + text), len), raw == 1);
        w[n] = tag | std::uint32_t{raw} << 8;
        w[n + 1] = span;
        w[n + 2] = seen;
        if (seen == 0) {
          if (capacity - n < 5) return fault(at, "plan larger than its table");
          // Offset and length are stored at the first use alone; later uses refer back through
          // `seen`, which is the number plus one.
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
        // A comma standing alone gives 4 | 0x2c << 8 = 0x2c04; joint spacing adds 0x10000.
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

// Fills `in` from the 12-byte header, then from the records. The counts in the header bound the
// span and literal indices that follow.
std::variant<Input, DecodeError> decode_input(std::span<const std::uint8_t> bytes) {
  Reader r(bytes, "derive input");
  Input in;
  if (!r.magic(input_magic) || !r.u32(in.span_count) || !r.u32(in.literal_count)) return r.error();
  if (in.span_count > max_span_count) {
    r.fail_at(4, "span count " + std::to_string(in.span_count) + " too large");
    return r.error();
  }
  // `rest` does not move the reader, so when the quick reader gives nothing, the checked one below
  // starts at the same first record.
  if (auto stream = read_input_records(r.rest(), in.span_count, in.literal_count)) {
    in.stream = std::move(*stream);
    return in;
  }
  const auto read_span = [&](Span& s) {
    const std::size_t at = r.pos();
    std::uint32_t i = 0;
    if (!r.u32(i)) return false;
    if (i >= in.span_count)
      return r.fail_at(at, "span index " + std::to_string(i) + " out of range (" +
                               std::to_string(in.span_count) + " spans)");
    s = Span::input(i);
    return true;
  };
  // The order in which `encode_input` writes a group's spans: whole, opening, closing.
  const auto read_open = [&](OpenGroup& g) {
    return read_span(g.span) && read_span(g.span_open) && read_span(g.span_close);
  };
  const auto read_literal = [&](tok::Literal& l) {
    const std::size_t at = r.pos();
    if (!r.u32(l.input_ref)) return false;
    if (l.input_ref >= in.literal_count)
      return r.fail_at(at, "literal index " + std::to_string(l.input_ref) + " out of range (" +
                               std::to_string(in.literal_count) + " literals)");
    if (!r.text(l.text, "literal")) return false;
    if (l.text.empty()) return r.fail_at(r.pos(), "empty literal");
    return true;
  };
  auto stream = read_records(r, false, read_open, read_span, read_literal);
  if (!stream) return r.error();
  in.stream = std::move(*stream);
  return in;
}

namespace {

// A success result; with `plan`, also its plan, spans indexed past
// `span_count` input spans.
Bytes write_success(const TokenStream& output, std::uint32_t span_count,
                    std::vector<std::uint32_t>* plan) {
  SpanCodes codes;
  // A buffer of its own, because the header lists the recipes and these are known only after the
  // walk.
  Writer body(4096);
  IdentKeys idents;
  // The span table index of a span code.
  const auto index = [&](std::uint32_t code) -> std::uint32_t {
    // The same table index that `span_at` in `plan_output` computes, without range checks: the
    // caller's `span_count` must cover the input spans in use. Code 0 gives index 0.
    if (code % 2 == 0) return code / 2;
    return 1 + span_count + code / 2;
  };
  // The plan's words so far, left uninitialised past `n` and grown by
  // doubling; copied into `plan` at the end.
  std::size_t n = 0;
  std::size_t capacity = plan == nullptr ? 0 : 1024;
  std::unique_ptr<std::uint32_t[]> buf(plan == nullptr ? nullptr : new std::uint32_t[capacity]);
  const auto room = [&](std::size_t k) {
    // Just the `n` words in use are copied. The pointer returned is good until the next call, so
    // each entry is filled before another is requested.
    if (capacity - n < k) {
      capacity = std::max(2 * capacity, n + k);
      std::unique_ptr<std::uint32_t[]> bigger(new std::uint32_t[capacity]);
      std::memcpy(bigger.get(), buf.get(), 4 * n);
      buf = std::move(bigger);
    }
    std::uint32_t* w = buf.get() + n;
    n += k;
    return w;
  };
  if (plan != nullptr) *room(1) = static_cast<std::uint32_t>(output.size());
  walk_trees(
      output,
      [&](const tok::TokenTree& tree) {
        std::visit(
            [&](const auto& t) {
              using T = std::decay_t<decltype(t)>;
              if constexpr (std::is_same_v<T, tok::Group>) {
                // The order of the `codes.code` calls fixes the recipe numbers, and the walk makes
                // it the order of the trees. Of a group's spans only the whole one is written;
                // `decode_output` uses it for the delimiters as well.
                std::uint8_t* p = body.room(6);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_open;
                p[1] = static_cast<std::uint8_t>(t.delimiter);
                put_u32(p + 2, code);
                if (plan == nullptr) return;
                std::uint32_t* w = room(3);
                w[0] = tag_open | std::uint32_t{p[1]} << 8;
                w[1] = index(code);
                // The size is known here, so the count is written at once instead of being raised
                // tree by tree as in `plan_output`.
                w[2] = static_cast<std::uint32_t>(t.inner().size());
              } else if constexpr (std::is_same_v<T, tok::Ident>) {
                const auto len = static_cast<std::uint32_t>(t.text.size());
                std::uint8_t* p = body.room(10 + len);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_ident;
                put_u32(p + 1, code);
                p[5] = t.raw ? 1 : 0;
                put_u32(p + 6, len);
                std::memcpy(p + 10, t.text.data(), len);
                if (plan == nullptr) return;
                const std::uint32_t head = tag_ident | std::uint32_t{p[5]} << 8;
                const std::uint32_t seen = idents.find_or_add(t.text, t.raw);
                std::uint32_t* w = room(seen != 0 ? 3 : 5);
                w[0] = head;
                w[1] = index(code);
                w[2] = seen;
                if (seen == 0) {
                  // The text is the last thing written, so it starts `len` bytes before the end.
                  // For a first record `a` that is 11 - 1 = 10.
                  w[3] = static_cast<std::uint32_t>(body.written().size() - len);
                  w[4] = len;
                }
              } else if constexpr (std::is_same_v<T, tok::Punct>) {
                std::uint8_t* p = body.room(7);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_punct;
                put_u32(p + 1, code);
                p[5] = static_cast<std::uint8_t>(t.ch);
                p[6] = t.spacing == tok::Spacing::Joint ? 1 : 0;
                if (plan == nullptr) return;
                std::uint32_t* w = room(2);
                w[0] = tag_punct | std::uint32_t{p[5]} << 8 | std::uint32_t{p[6]} << 16;
                w[1] = index(code);
              } else if (t.input_ref != tok::no_input_literal) {
                std::uint8_t* p = body.room(9);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_literal;
                put_u32(p + 1, code);
                put_u32(p + 5, t.input_ref);
                if (plan == nullptr) return;
                std::uint32_t* w = room(3);
                w[0] = tag_literal;
                w[1] = index(code);
                w[2] = t.input_ref;
              } else {
                // The tag and span must be stored before `body.text`, which may move the buffer
                // and leave `p` dangling.
                std::uint8_t* p = body.room(5);
                const std::uint32_t code = codes.code(t.span);
                p[0] = tag_new_literal;
                put_u32(p + 1, code);
                body.text(t.text);
                if (plan == nullptr) return;
                const auto len = static_cast<std::uint32_t>(t.text.size());
                std::uint32_t* w = room(4);
                w[0] = tag_new_literal;
                w[1] = index(code);
                w[2] = static_cast<std::uint32_t>(body.written().size() - len);
                w[3] = len;
              }
            },
            tree);
      },
      [&] { body.u8(tag_close); });
  if (plan != nullptr) plan->assign(buf.get(), buf.get() + n);
  const std::vector<std::uint32_t>& locations = codes.locations();
  // Magic, status and recipe count are 4 + 1 + 4 = 9 bytes, and each recipe adds 4, so this buffer
  // does not have to grow.
  Writer head(9 + 4 * locations.size());
  head.bytes(output_magic);
  head.u8(status_success);
  head.u32(static_cast<std::uint32_t>(locations.size()));
  for (const auto l : locations) head.u32(l);
  Bytes out;
  out.reserve(head.written().size() + body.written().size());
  out.insert(out.end(), head.written().begin(), head.written().end());
  out.insert(out.end(), body.written().begin(), body.written().end());
  return out;
}

}  // namespace

// Without a plan the span count is not used, so 0 will do.
Bytes encode_success(const TokenStream& output) { return write_success(output, 0, nullptr); }

Bytes encode_success(const TokenStream& output, std::uint32_t span_count,
                     std::vector<std::uint32_t>& plan) {
  return write_success(output, span_count, &plan);
}

// The flag byte tells a panic without a message from one whose message is empty.
Bytes encode_panic(std::optional<std::string_view> message) {
  Writer w;
  w.bytes(output_magic);
  w.u8(status_panic);
  w.u8(message ? 1 : 0);
  if (message) w.text(*message);
  return w.take();
}

// The inverse of `decode_input`. Spans are written as input indices, so the stream has to carry
// input spans; the two counts must be greater than any span and literal index in it, or decoding
// refuses the result.
Bytes encode_input(const TokenStream& input, std::uint32_t span_count,
                   std::uint32_t literal_count) {
  Writer w;
  w.bytes(input_magic);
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
                // Both index and text are written for each literal, unlike in a result, where an
                // input literal is sent by index alone.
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

std::variant<Output, DecodeError> decode_output(std::span<const std::uint8_t> bytes) {
  Reader r(bytes, "derive output");
  Output out;
  std::uint8_t status = 0;
  if (!r.magic(output_magic) || !r.u8(status)) return r.error();
  if (status == status_panic) {
    out.panicked = true;
    bool has_message = false;
    if (!r.flag(has_message, "message flag")) return r.error();
    if (has_message) {
      std::string m;
      if (!r.text(m, "message")) return r.error();
      out.message = std::move(m);
    }
    // A panic result ends with its message, so further bytes are a fault. The test after this line
    // also catches it.
    if (!r.done()) r.fail_at(r.pos(), "trailing bytes after the panic message");
    if (r.failed()) return r.error();
    return out;
  }
  if (status != status_success) {
    r.fail_at(4, "bad status " + std::to_string(status));
    return r.error();
  }
  std::uint32_t recipe_count = 0;
  if (!r.u32(recipe_count)) return r.error();
  std::vector<std::uint32_t> locations;
  // Locations are added one by one, so a false count fails at the end of the buffer without first
  // reserving memory for it.
  for (std::uint32_t k = 0; k < recipe_count; ++k) {
    std::uint32_t l = 0;
    if (!r.u32(l)) return r.error();
    locations.push_back(l);
  }
  const auto read_span = [&](Span& s) {
    const std::size_t at = r.pos();
    std::uint32_t c = 0;
    if (!r.u32(c)) return false;
    // Even codes are taken as they are: a result does not say how many input spans there were, so
    // their range cannot be checked here. `plan_output` is given that number and does check it.
    if (c % 2 == 0) {
      s = Span::from_code(c);
      return true;
    }
    const std::uint32_t k = c / 2;
    // Two locations allow the odd codes 1 and 3; code 5 means recipe 2 and is refused.
    if (k >= locations.size())
      return r.fail_at(at, "recipe " + std::to_string(k) + " out of range");
    s = Span::located_at(Span::call_site(), Span::input(locations[k]));
    return true;
  };
  const auto read_open = [&](OpenGroup& g) {
    if (!read_span(g.span)) return false;
    g.span_open = g.span_close = g.span;
    return true;
  };
  // Reads the index alone, so the literal's text is not filled in; the record does not contain it.
  const auto read_literal = [&](tok::Literal& l) { return r.u32(l.input_ref); };
  auto stream = read_records(r, true, read_open, read_span, read_literal);
  if (!stream) return r.error();
  out.stream = std::move(*stream);
  return out;
}

}  // namespace kl::host

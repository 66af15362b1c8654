#include "tokens/ident.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "tokens/escape.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {

namespace {

// Every keyword, each with its kind: `Self`, `self` and `_` are strict
// keywords of every edition. The weak keywords (`union`, `macro_rules`, `raw`,
// `safe`) are identifiers everywhere but in one position each, and so not
// listed.
constexpr std::uint8_t every = 0;
constexpr std::uint8_t reserved = 1;
constexpr std::uint8_t from_2018 = 2;
struct KeywordEntry {
  std::string_view text;
  std::uint8_t kind;
};
constexpr KeywordEntry keywords[] = {
    {"Self", every},   {"_", every},      {"as", every},       {"break", every},  {"const", every},
    {"continue", every}, {"crate", every}, {"else", every},    {"enum", every},   {"extern", every},
    {"false", every},  {"fn", every},     {"for", every},      {"if", every},     {"impl", every},
    {"in", every},     {"let", every},    {"loop", every},     {"match", every},  {"mod", every},
    {"move", every},   {"mut", every},    {"pub", every},      {"ref", every},    {"return", every},
    {"self", every},   {"static", every}, {"struct", every},   {"super", every},  {"trait", every},
    {"true", every},   {"type", every},   {"unsafe", every},   {"use", every},    {"where", every},
    {"while", every},
    {"abstract", reserved}, {"become", reserved}, {"box", reserved},     {"do", reserved},
    {"final", reserved},    {"macro", reserved},  {"override", reserved}, {"priv", reserved},
    {"typeof", reserved},   {"unsized", reserved}, {"virtual", reserved}, {"yield", reserved},
    {"async", from_2018}, {"await", from_2018}, {"dyn", from_2018}, {"try", from_2018 | reserved},
};

// Every keyword has at most eight characters: a word is packed into one
// integer and looked up in a table.
constexpr std::size_t longest_keyword = 8;

// The characters of a word of at most eight, first in the lowest byte.
constexpr std::uint64_t packed(std::string_view text) {
  const auto at = [&](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  };
  std::uint64_t v = 0;
  switch (text.size()) {
    case 8: v |= at(7); [[fallthrough]];
    case 7: v |= at(6); [[fallthrough]];
    case 6: v |= at(5); [[fallthrough]];
    case 5: v |= at(4); [[fallthrough]];
    case 4: v |= at(3); [[fallthrough]];
    case 3: v |= at(2); [[fallthrough]];
    case 2: v |= at(1); [[fallthrough]];
    case 1: v |= at(0); break;
    default: break;
  }
  return v;
}

// The packed keywords in a table of 512 slots, each at the slot its
// multiplicative hash names; the multiplier is the first of a fixed sequence
// that puts no two keywords in one slot. A slot's info is the keyword's length
// (a NUL byte packs as nothing) in the low four bits and its kind above.
struct KeywordTable {
  static constexpr int bits = 9;
  static constexpr int kind_shift = 4;
  std::uint64_t multiplier = 0;
  std::array<std::uint64_t, std::size_t{1} << bits> slots{};
  std::array<std::uint8_t, std::size_t{1} << bits> info{};

  constexpr std::size_t slot(std::uint64_t word) const {
    return static_cast<std::size_t>((word * multiplier) >> (64 - bits));
  }
};

constexpr KeywordTable make_keyword_table() {
  std::uint64_t m = 0x9e3779b97f4a7c15u;
  for (;;) {
    KeywordTable t;
    t.multiplier = m | 1;
    bool clash = false;
    for (const KeywordEntry& kw : keywords) {
      if (kw.text.size() > longest_keyword) return KeywordTable{};
      const std::size_t at = t.slot(packed(kw.text));
      clash = clash || t.slots[at] != 0;
      t.slots[at] = packed(kw.text);
      t.info[at] = static_cast<std::uint8_t>(kw.text.size() | (kw.kind << KeywordTable::kind_shift));
    }
    if (!clash) return t;
    m = m * 6364136223846793005u + 1442695040888963407u;
  }
}

constexpr KeywordTable keyword_table = make_keyword_table();
static_assert(keyword_table.multiplier != 0, "a keyword is too long");

bool is_valid_ident_text(std::string_view text) {
  if (text == "$crate") return true;
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Text with a non-ASCII character is normalised and validated by the host;
  // it only has to be text the host can receive.
  if (!ascii) return is_valid_utf8(text);
  return is_ascii_ident(text);
}

// The info of the keyword `text`, 0 for any other word.
std::uint8_t keyword_info(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0 || n > longest_keyword) return 0;
  const std::uint64_t v = packed(text);
  const std::size_t at = keyword_table.slot(v);
  const std::uint8_t info = keyword_table.info[at];
  return keyword_table.slots[at] == v && (info & 0xF) == n ? info : 0;
}

// A keyword of every edition, reserved or not, is one whose info masked by
// this is its length.
constexpr std::uint8_t every_edition_mask = 0xF | (from_2018 << KeywordTable::kind_shift);

}  // namespace

bool is_keyword(std::string_view text) {
  const std::uint8_t info = keyword_info(text);
  return info != 0 && (info & every_edition_mask) == text.size();
}

std::optional<KeywordKind> keyword_kind(std::string_view text) {
  const std::uint8_t info = keyword_info(text);
  if (info == 0) return std::nullopt;
  const unsigned kind = info >> KeywordTable::kind_shift;
  return KeywordKind{(kind & from_2018) != 0, (kind & reserved) != 0};
}

bool is_keyword(const TokenText& text) {
  if constexpr (std::endian::native != std::endian::little) return is_keyword(text.view());
  // Held in place, the first eight bytes zero past the text are its packed
  // word in a little-endian load.
  std::uint64_t words[2];
  if (!text.in_place_words(words)) return false;
  const std::size_t n = text.size();
  if (n == 0 || n > longest_keyword) return false;
  const std::size_t at = keyword_table.slot(words[0]);
  return keyword_table.slots[at] == words[0] && (keyword_table.info[at] & every_edition_mask) == n;
}

bool is_xid_ident(std::string_view text) {
  const std::u32string cps = decode_utf8(text);
  if (cps.empty() || !(cps[0] == U'_' || is_xid_start(cps[0]))) return false;
  return std::all_of(cps.begin() + 1, cps.end(), [](char32_t c) { return is_xid_continue(c); });
}



Ident ident_new(std::string_view text, Span span) {
  if (!is_valid_ident_text(text)) panic("`" + debug_str(text) + "` is not a valid identifier");
  return Ident{IdentText(text), false, span};
}

Ident ident_new_raw(std::string_view text, Span span) {
  if (!is_valid_ident_text(text)) panic("`" + debug_str(text) + "` is not a valid identifier");
  if (text == "_" || text == "self" || text == "Self" || text == "super" || text == "crate" ||
      text == "$crate")
    panic("`" + std::string(text) + "` cannot be a raw identifier");
  return Ident{IdentText(text), true, span};
}

Ident ident_from_printed(std::string_view text, Span span) {
  if (text.starts_with("r#")) return ident_new_raw(text.substr(2), span);
  return ident_new(text, span);
}

Punct punct_new(char ch, Spacing spacing, Span span) {
  if (!is_punct_char(ch))
    panic("unsupported proc macro punctuation character " +
          debug_char(static_cast<unsigned char>(ch)));
  return Punct{ch, spacing, span};
}

}  // namespace kl::tok

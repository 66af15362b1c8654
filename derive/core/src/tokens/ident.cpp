#include "tokens/ident.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "tokens/escape.hpp"
#include "tokens/panic.hpp"

namespace kl::tok {

namespace {

// Every keyword, each with its kind: `Self`, `self` and `_` are strict
// keywords of every edition. The weak keywords (`union`, `macro_rules`, `raw`,
// `safe`) are identifiers everywhere but in one position each, and so not
// listed.
constexpr std::uint8_t in_use = 0;
constexpr std::uint8_t set_aside = 1;
constexpr std::uint8_t since_2018 = 2;
struct KeywordEntry {
  std::string_view text;
  std::uint8_t kind;
};
constexpr KeywordEntry keywords[] = {
    {"Self", in_use},        {"_", in_use},          {"as", in_use},          {"break", in_use},
    {"const", in_use},       {"continue", in_use},   {"crate", in_use},       {"else", in_use},
    {"enum", in_use},        {"extern", in_use},     {"false", in_use},       {"fn", in_use},
    {"for", in_use},         {"if", in_use},         {"impl", in_use},        {"in", in_use},
    {"let", in_use},         {"loop", in_use},       {"match", in_use},       {"mod", in_use},
    {"move", in_use},        {"mut", in_use},        {"pub", in_use},         {"ref", in_use},
    {"return", in_use},      {"self", in_use},       {"static", in_use},      {"struct", in_use},
    {"super", in_use},       {"trait", in_use},      {"true", in_use},        {"type", in_use},
    {"unsafe", in_use},      {"use", in_use},        {"where", in_use},       {"while", in_use},
    {"abstract", set_aside}, {"become", set_aside},  {"box", set_aside},      {"do", set_aside},
    {"final", set_aside},    {"macro", set_aside},   {"override", set_aside}, {"priv", set_aside},
    {"typeof", set_aside},   {"unsized", set_aside}, {"virtual", set_aside},  {"yield", set_aside},
    {"async", since_2018},   {"await", since_2018},  {"dyn", since_2018},     {"try", since_2018 | set_aside},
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
// that puts no two keywords in one slot. A slot's length is the keyword's (a
// NUL byte packs as nothing), plus `later_edition` for a keyword of the 2018
// edition: a keyword of every edition is one whose slot holds its length.
struct KeywordTable {
  static constexpr int bits = 9;
  static constexpr std::uint8_t later_edition = 0x10;
  static constexpr std::size_t slots_size = std::size_t{1} << bits;
  std::uint64_t multiplier = 0;
  std::array<std::uint64_t, slots_size> slots{};
  std::array<std::uint8_t, slots_size> lengths{};
  std::array<bool, slots_size> reserved{};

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
      t.lengths[at] = static_cast<std::uint8_t>(
          kw.text.size() | ((kw.kind & since_2018) != 0 ? KeywordTable::later_edition : 0));
      t.reserved[at] = (kw.kind & set_aside) != 0;
    }
    if (!clash) return t;
    m = m * 6364136223846793005u + 1442695040888963407u;
  }
}

constexpr KeywordTable keyword_table = make_keyword_table();
static_assert(keyword_table.multiplier != 0, "a keyword is too long");

bool is_valid_ident_text(std::string_view text) {
  if (text == "$crate" || is_ascii_ident(text)) return true;
  // Text with a non-ASCII character is normalised and validated by the host;
  // it only has to be text the host can receive.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return is_valid_utf8(text);
  return false;
}

// The slot of the keyword `text`, `no_slot` for any other word.
constexpr std::size_t no_slot = KeywordTable::slots_size;

std::size_t keyword_slot(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0 || n > longest_keyword) return no_slot;
  const std::uint64_t v = packed(text);
  const std::size_t at = keyword_table.slot(v);
  if (keyword_table.slots[at] != v || (keyword_table.lengths[at] & 0xF) != n) return no_slot;
  return at;
}

}  // namespace

bool is_keyword(std::string_view text) {
  const std::size_t at = keyword_slot(text);
  return at != no_slot && keyword_table.lengths[at] == text.size();
}

std::optional<KeywordKind> keyword_kind(std::string_view text) {
  const std::size_t at = keyword_slot(text);
  if (at == no_slot) return std::nullopt;
  return KeywordKind{(keyword_table.lengths[at] & KeywordTable::later_edition) != 0,
                     keyword_table.reserved[at]};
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
  return keyword_table.slots[at] == words[0] && keyword_table.lengths[at] == n;
}

Ident ident_new(std::string_view text, Span span) {
  if (!is_valid_ident_text(text)) panic(debug_str_in("`", text, "` is not a valid identifier"));
  return Ident{IdentText(text), false, span};
}

Punct punct_new(char ch, Spacing spacing, Span span) {
  if (!is_punct_char(ch)) {
    std::string message = "unsupported proc macro punctuation character ";
    message += debug_char(static_cast<unsigned char>(ch));
    panic(std::move(message));
  }
  return Punct{ch, spacing, span};
}

}  // namespace kl::tok

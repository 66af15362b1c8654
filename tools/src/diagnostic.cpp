#include "diagnostic.hpp"

#include <algorithm>
#include <vector>

namespace kl::expand {
namespace {

// The text of line `line` (from 1), without its line end.
std::string_view line_text(std::string_view text, std::uint32_t line) {
  std::size_t start = 0;
  for (std::uint32_t l = 1; l < line; ++l) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return {};
    start = nl + 1;
  }
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  std::string_view out = text.substr(start, end - start);
  if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
  return out;
}

// A line as shown (tabs as four spaces) and the display column at which
// each character starts, with one more entry for the end of the line.
struct ShownLine {
  std::string text;
  std::vector<std::size_t> column;
};

ShownLine show(std::string_view line) {
  ShownLine out;
  std::size_t col = 0;
  for (char ch : line) {
    if ((static_cast<unsigned char>(ch) & 0xc0) == 0x80) {  // inside a character
      out.text += ch;
      continue;
    }
    out.column.push_back(col);
    if (ch == '\t') {
      out.text += "    ";
      col += 4;
    } else {
      out.text += ch;
      col += 1;
    }
  }
  out.column.push_back(col);
  return out;
}

// `level: MESSAGE`, then the place.
std::string render(const Source& source, std::string_view level, std::string_view message,
                   const std::optional<Place>& place) {
  std::string out = std::string(level) + ": " + std::string(message) + "\n";
  if (!place) return out + "\n";
  const syn::SourceLocation& at = place->first;
  const std::string number = std::to_string(at.line);
  const std::string pad(number.size(), ' ');
  out += pad + "--> " + source.name + ":" + number + ":" + std::to_string(at.column + 1) + "\n";
  out += pad + " |\n";
  const ShownLine line = show(line_text(source.text, at.line));
  // Carets from the start of the place to its end, or to the end of the
  // line when the place goes on below.
  const auto display = [&line](std::uint32_t column) {
    return line.column[std::min<std::size_t>(column, line.column.size() - 1)];
  };
  const std::size_t from = display(at.column);
  const std::size_t to =
      place->last.end_line == at.line ? display(place->last.end_column) : line.column.back();
  out += number + " | " + line.text + "\n";
  out += pad + " | " + std::string(from, ' ') +
         std::string(std::max<std::size_t>(to, from + 1) - from, '^') + "\n";
  return out + "\n";
}

}  // namespace

std::string render_error(const Source& source, std::string_view message,
                         const std::optional<Place>& place) {
  return render(source, "error", message, place);
}

std::string render_note(const Source& source, std::string_view message,
                        const std::optional<Place>& place) {
  return render(source, "note", message, place);
}

}  // namespace kl::expand

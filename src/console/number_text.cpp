#include "console/number_text.h"

#include <algorithm>
#include <cstdio>

namespace maplog {

std::string ratioPicture(float ratio) {
  // Rounded from the single-precision value itself; a value exactly halfway
  // between two four-decimal texts goes the way the C library rounds it.
  char text[64];
  std::snprintf(text, sizeof text, "%7.4f", static_cast<double>(ratio));
  std::string s(text);
  if (s.size() > 7) return "%" + s;
  return s;
}

std::string printedNumber(std::int64_t value) {
  std::string text;
  appendPrintedNumber(text, value);
  return text;
}

void appendPrintedNumber(std::string& out, std::int64_t value) {
  out += NumberChars(value).text();
  out += ' ';
}

std::string cellText(std::int64_t value, int width) { return std::string(NumberChars(value).last(width)); }

std::string cellRow(std::span<const Cell> cells) {
  std::string row;
  appendCellRow(row, cells);
  return row;
}

void appendCellRow(std::string& out, std::span<const Cell> cells) {
  if (cells.empty()) return;
  // Every cell's place is made at once, blanks between; each text is written
  // into its place and the row ends where the last text does.
  const std::size_t start = out.size();
  out.resize(start + 4 * cells.size(), ' ');
  char* const row = out.data() + start;
  std::size_t end = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    // A cell is never wider than its place (widths are 4 or 3). The text
    // lives in `number`, so `number` must outlive it.
    const NumberChars number(cells[k].value);
    const std::string_view text = number.last(std::min(cells[k].width, 4));
    for (std::size_t i = 0; i < text.size(); ++i) row[4 * k + i] = text[i];  // a few bytes: no call to copy them
    end = 4 * k + text.size();
  }
  out.resize(start + end);
}

}  // namespace maplog

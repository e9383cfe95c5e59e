#include "console/number_text.h"

namespace maplog {

std::string numberText(std::int64_t value) { return std::string(NumberChars(value).text()); }

std::string asNumber(std::int64_t value) {
  std::string text;
  appendAsNumber(text, value);
  return text;
}

void appendAsNumber(std::string& out, std::int64_t value) {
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
  const std::size_t start = out.size();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::size_t column = start + 4 * k;  // where cell k starts
    if (out.size() < column) out.append(column - out.size(), ' ');
    out += NumberChars(cells[k].value).last(cells[k].width);
  }
}

}  // namespace maplog

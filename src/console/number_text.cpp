#include "console/number_text.h"

namespace maplog {

std::string numberText(std::int64_t value) {
  if (value < 0) return "-" + std::to_string(-value);
  return " " + std::to_string(value);
}

std::string asNumber(std::int64_t value) { return numberText(value) + " "; }

std::string cellText(std::int64_t value, int width) {
  const std::string text = numberText(value);
  const std::size_t w = static_cast<std::size_t>(width);
  return text.size() <= w ? text : text.substr(text.size() - w);
}

std::string cellRow(std::span<const Cell> cells) {
  std::string row;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::size_t column = 4 * k;  // 0-based start of cell k
    if (row.size() < column) row.append(column - row.size(), ' ');
    row += cellText(cells[k].value, cells[k].width);
  }
  return row;
}

}  // namespace maplog

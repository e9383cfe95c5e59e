// Number texts as the console and the report file show them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace maplog {

// Sign place (a blank, or "-") followed by the decimal digits: 7 gives " 7".
std::string numberText(std::int64_t value);

// A number printed "as a number": its number text and one blank after it.
std::string asNumber(std::int64_t value);

// A screen cell: the last `width` characters of the number text.
std::string cellText(std::int64_t value, int width);

struct Cell {
  std::int64_t value;
  int width;  // 4, or 3 for the narrow cells
};

// A row of cells, cell k starting at column 4k+1: each cell's text, then blanks
// up to the next cell's column. Nothing follows the last cell.
std::string cellRow(std::span<const Cell> cells);

}  // namespace maplog

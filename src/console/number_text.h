// Number texts as the console and the report file show them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace maplog {

// The number text of a value, built from the right into a buffer of its own,
// so that text builders can append it without a string per number.
class NumberChars {
 public:
  // Inline: builders make one for nearly every field they append.
  explicit NumberChars(std::int64_t value) {
    // Unsigned, so that even the most negative value has a magnitude.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
      *--first_ = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    *--first_ = value < 0 ? '-' : ' ';
  }
  std::string_view text() const { return {first_, static_cast<std::size_t>(chars_ + sizeof chars_ - first_)}; }
  // The last `width` characters (all of them when the text is shorter).
  std::string_view last(int width) const {
    const std::string_view t = text();
    const auto w = static_cast<std::size_t>(width);
    return t.size() <= w ? t : t.substr(t.size() - w);
  }

 private:
  char chars_[24];
  char* first_ = chars_ + sizeof chars_;
};

// The ratio in the picture "##.####": four decimals, right-aligned in seven
// characters; a ratio of 100 or more is "%" followed by all its digits.
std::string ratioPicture(float ratio);

// A number printed with its number text (sign place, a blank or "-", then
// the digits) and one blank after it: 7 gives " 7 ".
std::string printedNumber(std::int64_t value);
void appendPrintedNumber(std::string& out, std::int64_t value);

// A screen cell: the last `width` characters of the number text.
std::string cellText(std::int64_t value, int width);

struct Cell {
  std::int64_t value;
  int width;  // 4, or 3 for the narrow cells
};

// A row of cells, cell k starting at column 4k+1: each cell's text, then blanks
// up to the next cell's column. Nothing follows the last cell.
std::string cellRow(std::span<const Cell> cells);
// The same row appended to `out`, its columns counted from where it starts.
void appendCellRow(std::string& out, std::span<const Cell> cells);

}  // namespace maplog

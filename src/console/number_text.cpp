#include "console/number_text.h"

namespace maplog {

namespace {

// The number text of a value, built from the right into a small buffer that
// the callers copy from: no string is made until the text is whole.
class NumberChars {
 public:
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

}  // namespace

std::string numberText(std::int64_t value) { return std::string(NumberChars(value).text()); }

std::string asNumber(std::int64_t value) {
  std::string text(NumberChars(value).text());
  text += ' ';
  return text;
}

std::string cellText(std::int64_t value, int width) { return std::string(NumberChars(value).last(width)); }

std::string cellRow(std::span<const Cell> cells) {
  std::string row;
  row.reserve(4 * cells.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::size_t column = 4 * k;  // 0-based start of cell k
    if (row.size() < column) row.append(column - row.size(), ' ');
    row += NumberChars(cells[k].value).last(cells[k].width);
  }
  return row;
}

}  // namespace maplog

/*
 * Turns one raw answer line into a text or a number by narrowing a view of it, with no state and
 * no output. A refusal goes back as nullopt or a status, and Console's ask loops show the message
 * and prompt again.
 */
#include "console/line_input.h"

namespace maplog {
namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlankOrTab(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankOrTab(s.back())) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> parseTextAnswer(std::string_view line) {
  while (!line.empty() && isBlankOrTab(line.front())) line.remove_prefix(1);
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    const std::size_t close = line.find('"');
    // Without a closing quote, close is npos and the rest of the line is taken; anything after a
    // closing quote is dropped.
    return std::string(line.substr(0, close));
  }
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(line);
}

NumberAnswer parseNumberAnswer(std::string_view line) {
  std::string_view s = trimmed(line);
  if (s.empty()) return {NumberStatus::Ok, 0};
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Whole part, capped well beyond the 16-bit range so a long run of digits
  // cannot overflow the accumulator.
  constexpr std::int64_t kCap = 1'000'000;
  std::int64_t whole = 0;
  std::size_t digits = 0;
  while (!s.empty() && isDigit(s.front())) {
    whole = whole * 10 + (s.front() - '0');
    if (whole > kCap) whole = kCap;
    s.remove_prefix(1);
    ++digits;
  }
  bool roundUp = false;
  if (!s.empty() && s.front() == '.') {
    s.remove_prefix(1);
    // Only the first fraction digit decides: 2.49 gives 2, and -2.5 gives -3 because the sign is
    // applied after rounding.
    if (!s.empty() && isDigit(s.front())) roundUp = s.front() >= '5';
    while (!s.empty() && isDigit(s.front())) {
      s.remove_prefix(1);
      ++digits;
    }
  }
  // Refuses a lone sign or point and leftover text; this comes before the range test, so 99999x is
  // Redo, not Overflow.
  if (digits == 0 || !s.empty()) return {NumberStatus::Redo, 0};
  std::int64_t value = whole + (roundUp ? 1 : 0);
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return {NumberStatus::Overflow, 0};
  return {NumberStatus::Ok, static_cast<int>(value)};
}

}  // namespace maplog

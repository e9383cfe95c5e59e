// Decimal numbers written in place for the pages: a page holds some 400,000
// of them (every line's ends, every thing's place), so they are made two
// digits at a time from a table, straight into the caller's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "maplog/digit_pairs.h"

namespace maplog {

// The most bytes putDecimal writes: a sign and 19 digits.
inline constexpr std::size_t kMaxDecimalBytes = 20;

namespace detail {
inline constexpr std::array<char, 200> kDigitPairs = digitPairs(true);
// "0000" to "9999": a number of n digits is the last n of its four.
constexpr std::array<char, 40000> fourDigits() {
  std::array<char, 40000> digits{};
  for (int i = 0; i < 10000; ++i) {
    digits[static_cast<std::size_t>(4 * i)] = static_cast<char>('0' + i / 1000);
    digits[static_cast<std::size_t>(4 * i + 1)] = static_cast<char>('0' + i / 100 % 10);
    digits[static_cast<std::size_t>(4 * i + 2)] = static_cast<char>('0' + i / 10 % 10);
    digits[static_cast<std::size_t>(4 * i + 3)] = static_cast<char>('0' + i % 10);
  }
  return digits;
}
inline constexpr std::array<char, 40000> kFourDigits = fourDigits();
// The digits of 0 to 9999, looked up: one load where counting them takes a
// few compares, for a number the page writes for every vertex.
constexpr std::array<std::uint8_t, 10000> digitCounts() {
  std::array<std::uint8_t, 10000> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = i < 10 ? 1 : i < 100 ? 2 : i < 1000 ? 3 : 4;
  return counts;
}
inline constexpr std::array<std::uint8_t, 10000> kDigitCounts = digitCounts();
}  // namespace detail

// Writes v in decimal at `at` (a minus sign when negative) and returns the end.
inline char* putDecimal(char* at, std::int64_t v) {
  std::uint64_t u = static_cast<std::uint64_t>(v);
  if (v < 0) {
    *at++ = '-';
    u = ~u + 1;
  }
  if (u < 100000) {
    // Map positions and most counts: five digits at most, in 32-bit steps.
    auto w = static_cast<std::uint32_t>(u);
    const std::size_t n = w < 10 ? 1 : w < 100 ? 2 : w < 1000 ? 3 : w < 10000 ? 4 : 5;
    char* const end = at + n;
    char* p = end;
    while (w >= 100) {
      const std::uint32_t pair = (w % 100) * 2;
      w /= 100;
      p -= 2;
      p[0] = detail::kDigitPairs[pair];
      p[1] = detail::kDigitPairs[pair + 1];
    }
    if (w >= 10) {
      p[-2] = detail::kDigitPairs[w * 2];
      p[-1] = detail::kDigitPairs[w * 2 + 1];
    } else {
      p[-1] = static_cast<char>('0' + w);
    }
    return end;
  }
  // The digits are counted first, so that they are written in their place
  // from the last one back.
  std::size_t digits = 1;
  for (std::uint64_t bound = 10; digits < 20 && u >= bound; bound *= 10) ++digits;
  char* const end = at + digits;
  char* p = end;
  while (u >= 100) {
    const std::size_t pair = static_cast<std::size_t>(u % 100) * 2;
    u /= 100;
    p -= 2;
    p[0] = detail::kDigitPairs[pair];
    p[1] = detail::kDigitPairs[pair + 1];
  }
  if (u >= 10) {
    p[-2] = detail::kDigitPairs[static_cast<std::size_t>(u) * 2];
    p[-1] = detail::kDigitPairs[static_cast<std::size_t>(u) * 2 + 1];
  } else {
    p[-1] = static_cast<char>('0' + u);
  }
  return end;
}

// Writes a map coordinate, -32768 to 32768 (a flipped y reaches 32768), in
// decimal at `at` and returns the end: the same bytes as putDecimal, with no
// branch on its length, since a page writes one for each end of every line.
// It may write up to three bytes past the end it returns.
inline char* putCoordinate(char* at, int v) {
  *at = '-';
  at += v < 0 ? 1 : 0;
  const std::uint32_t u = v < 0 ? static_cast<std::uint32_t>(-v) : static_cast<std::uint32_t>(v);
  if (u >= 10000) {
    *at = static_cast<char>('0' + u / 10000);
    std::memcpy(at + 1, &detail::kFourDigits[4 * (u % 10000)], 4);
    return at + 5;
  }
  const std::size_t n = detail::kDigitCounts[u];
  std::memcpy(at, &detail::kFourDigits[4 * u + 4 - n], 4);
  return at + n;
}

// Numbers of a path's data follow each other parted by a blank, or by
// nothing where the next starts with its minus sign. Most of a level's
// coordinates lie within this bound, and are looked up whole, the blank or
// the sign first.
inline constexpr int kShortNumberBound = 8192;

namespace detail {
// The text of -8192 to 8191 after what parts it from the number before it,
// in the first bytes of an entry, and its length in the last.
using ShortNumber = std::array<char, 8>;
constexpr std::array<ShortNumber, 2 * kShortNumberBound> shortNumbers() {
  std::array<ShortNumber, 2 * kShortNumberBound> numbers{};
  for (int v = -kShortNumberBound; v < kShortNumberBound; ++v) {
    ShortNumber& n = numbers[static_cast<std::size_t>(v + kShortNumberBound)];
    int u = v < 0 ? -v : v;
    const std::size_t digits = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : 4;
    n[0] = v < 0 ? '-' : ' ';
    // From the last digit back, in few steps: a compiler limits the steps
    // of a constant's making.
    for (std::size_t d = digits; d > 0; --d, u /= 10) n[d] = static_cast<char>('0' + u % 10);
    n[7] = static_cast<char>(digits + 1);
  }
  return numbers;
}
inline constexpr std::array<ShortNumber, 2 * kShortNumberBound> kShortNumbers = shortNumbers();
}  // namespace detail

// Writes a map coordinate, -32768 to 32768, at `at` after a blank, or after
// nothing where it is negative, and returns the end. It may write up to
// seven bytes past it.
inline char* putSpacedCoordinate(char* at, int v) {
  const auto index = static_cast<std::uint32_t>(v + kShortNumberBound);
  if (index < 2 * kShortNumberBound) {
    const detail::ShortNumber& n = detail::kShortNumbers[index];
    std::memcpy(at, n.data(), n.size());
    return at + static_cast<std::uint8_t>(n[7]);
  }
  *at = ' ';
  at += v >= 0 ? 1 : 0;
  return putCoordinate(at, v);
}

inline void appendDecimal(std::string& out, std::int64_t v) {
  char buffer[kMaxDecimalBytes];
  out.append(buffer, static_cast<std::size_t>(putDecimal(buffer, v) - buffer));
}

}  // namespace maplog

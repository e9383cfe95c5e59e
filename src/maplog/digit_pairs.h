// Two bytes for each number below 100, from which the writers make a number's
// digits two at a time (their numbers are mostly small counts).
#pragma once

#include <array>
#include <cstddef>

namespace maplog {

// "00" to "99" when `lead` is set, else a number below 10 as its digit and a
// spare byte (which the next piece overwrites).
constexpr std::array<char, 200> digitPairs(bool lead) {
  std::array<char, 200> digits{};
  for (std::size_t n = 0; n < 100; ++n) {
    digits[2 * n] = static_cast<char>('0' + (n < 10 && !lead ? n : n / 10));
    digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return digits;
}

}  // namespace maplog

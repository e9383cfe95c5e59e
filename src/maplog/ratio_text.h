// A ratio's four decimals, as the report prints them ("%7.4f" of the
// single-precision value), without the C library's general formatting: the
// writers print one per group, six per level, and snprintf was a third of
// the JSON writer's time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace maplog {

// Room for any value the fast path covers: ten integer digits, the point and
// four decimals.
inline constexpr std::size_t kRatioDigitsRoom = 16;

// The digits "%.4f" gives for `ratio` (no padding, no sign), rounded from the
// exact value, a tie to the even last digit, as the C library rounds; written
// into `room`. Empty for a value the fast path does not cover (negative, not
// finite, 2^32 or more): the caller then asks the C library.
std::string_view fourDecimalDigits(float ratio, char (&room)[kRatioDigitsRoom]);

// The report's picture of a ratio: "%7.4f", and a "%" before it when it is
// wider than 7 ("%123.4500"); the same bytes as console's ratioPicture.
std::string ratioPictureOf(float ratio);

}  // namespace maplog

#include "maplog/ratio_text.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "console/number_text.h"

namespace maplog {

std::string_view fourDecimalDigits(float ratio, char (&room)[kRatioDigitsRoom]) {
  const auto bits = std::bit_cast<std::uint32_t>(ratio);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  if ((bits >> 31) != 0 || biased == 0xFF) return {};  // negative (-0 too), infinite or not a number
  // ratio = mantissa * 2^exponent exactly.
  const std::uint64_t mantissa = biased == 0 ? (bits & 0x7FFFFF) : (bits & 0x7FFFFF) | 0x800000;
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  if (exponent + 24 > 32) return {};  // 2^32 or more
  // ratio * 10,000, rounded to the nearest whole number, a tie to even.
  std::uint64_t scaled = mantissa * 10000;  // below 2^38
  if (exponent >= 0) {
    scaled <<= exponent;
  } else if (-exponent >= 40) {
    scaled = 0;  // below 2^38 / 2^40: less than half, rounds to 0
  } else {
    const int shift = -exponent;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    scaled >>= shift;
    if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
  }
  char* p = std::to_chars(room, room + kRatioDigitsRoom, scaled / 10000).ptr;
  std::uint64_t decimals = scaled % 10000;
  *p++ = '.';
  for (int d = 3; d >= 0; --d) {
    p[d] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  p += 4;
  return {room, static_cast<std::size_t>(p - room)};
}

std::string ratioPictureOf(float ratio) {
  char room[kRatioDigitsRoom];
  const std::string_view digits = fourDecimalDigits(ratio, room);
  if (digits.empty()) return ratioPicture(ratio);
  if (digits.size() > 7) {
    // Appended rather than concatenated: GCC 12 at -O3 warns falsely
    // (-Wrestrict) inside the library on "%" + std::string.
    std::string wide = "%";
    wide.append(digits);
    return wide;
  }
  std::string picture(7 - digits.size(), ' ');
  picture.append(digits);
  return picture;
}

}  // namespace maplog

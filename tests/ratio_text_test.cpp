// The ratio's four decimals without snprintf: the same bytes as the C
// library's "%7.4f" for every kind of value, the ties (odd multiples of 1/32,
// the only values exactly halfway between two four-decimal texts) included,
// and the values outside the fast path handed to the C library.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "console/number_text.h"
#include "maplog/ratio_text.h"

namespace maplog::test {
namespace {

std::string libraryDigits(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
  return text;
}

// Empty when the fast path leaves the value to the C library.
std::string fastDigits(float value) {
  char room[kRatioDigitsRoom];
  return std::string(fourDecimalDigits(value, room));
}

TEST(RatioText, ValuesAndTheirPictures) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* digits;   // "" when left to the C library
    const char* picture;  // the report's
  } cases[] = {
      {0.0F, "0.0000", " 0.0000"},
      {std::numeric_limits<float>::denorm_min(), "0.0000", " 0.0000"},
      {0.03125F, "0.0312", " 0.0312"},   // a tie: to the even digit, down
      {0.09375F, "0.0938", " 0.0938"},   // a tie: to the even digit, up
      {0.00005F, "0.0000", " 0.0000"},   // the float lies just below half of 0.0001
      {0.00015F, "0.0002", " 0.0002"},   // and this one just above 0.00015
      {1.5F, "1.5000", " 1.5000"},
      {2.0F / 3.0F, "0.6667", " 0.6667"},
      {99.99995F, "99.9999", "99.9999"},  // the float is 99.99994659...
      {99.99997F, "100.0000", "%100.0000"},
      {123.45F, "123.4500", "%123.4500"},
      {4294967040.0F, "4294967040.0000", "%4294967040.0000"},  // the largest float below 2^32
      {4294967296.0F, "", "%4294967296.0000"},
      {-0.0F, "", "-0.0000"},
      {-2.5F, "", "-2.5000"},
      {inf, "", "    inf"},
      {std::nanf(""), "", "    nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(fastDigits(c.value), c.digits);
    EXPECT_EQ(ratioPictureOf(c.value), c.picture);
    EXPECT_EQ(ratioPictureOf(c.value), ratioPicture(c.value));
  }
}

TEST(RatioText, SameDigitsAsTheCLibrary) {
  auto check = [](float value) {
    const std::string fast = fastDigits(value);
    if (!fast.empty()) {
      ASSERT_EQ(fast, libraryDigits(value)) << std::bit_cast<std::uint32_t>(value);
    }
    ASSERT_EQ(ratioPictureOf(value), ratioPicture(value)) << std::bit_cast<std::uint32_t>(value);
  };
  // Every tie below 8,192 and its neighbours on both sides.
  for (std::uint32_t k = 0; k < (1U << 18); k += 2) {
    const float tie = static_cast<float>(k + 1) / 32.0F;
    check(tie);
    check(std::nextafter(tie, 0.0F));
    check(std::nextafter(tie, 1e30F));
  }
  // Runs of consecutive floats from the smallest to past 2^32, a rounding
  // boundary of every binary exponent among them.
  for (std::uint32_t start = 0; start < 0x50000000U; start += 0x00200000U) {
    for (std::uint32_t bits = start; bits < start + 256; ++bits) check(std::bit_cast<float>(bits));
  }
  // Any bit pattern: negative values, infinities and NaNs too.
  std::mt19937 random(20261223);
  for (int i = 0; i < 100000; ++i) check(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
}

}  // namespace
}  // namespace maplog::test

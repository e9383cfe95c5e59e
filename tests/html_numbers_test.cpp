// The pages' number writers against the standard library's decimal text:
// every coordinate a drawing can hold, and the edges of the general writer.
#include "maplog/html_numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace maplog::test {
namespace {

std::string standardText(std::int64_t v) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

TEST(HtmlNumbers, EveryCoordinateIsWrittenAsItsDecimalText) {
  for (int v = -32768; v <= 32768; ++v) {
    char buffer[kMaxDecimalBytes];
    const std::string written(buffer, putCoordinate(buffer, v));
    ASSERT_EQ(written, standardText(v)) << v;
  }
}

// A path's numbers run together: a blank parts a number from the last unless
// its minus sign does. Inside the looked-up bound and past it on both sides.
TEST(HtmlNumbers, EverySpacedCoordinateIsItsTextAfterABlankOrItsSign) {
  for (int v = -32768; v <= 32768; ++v) {
    char buffer[kMaxDecimalBytes];
    const std::string written(buffer, putSpacedCoordinate(buffer, v));
    ASSERT_EQ(written, (v < 0 ? "" : " ") + standardText(v)) << v;
  }
}

TEST(HtmlNumbers, DecimalsAtEveryLengthAndBothEnds) {
  std::vector<std::int64_t> values{0, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t p = 1; p <= std::numeric_limits<std::int64_t>::max() / 10; p *= 10) {
    for (std::int64_t v : {p - 1, p, p + 1, 10 * p - 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (std::int64_t v : values) {
    std::string appended = "x";
    appendDecimal(appended, v);
    EXPECT_EQ(appended, "x" + standardText(v)) << v;
  }
}

}  // namespace
}  // namespace maplog::test

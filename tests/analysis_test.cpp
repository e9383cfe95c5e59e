#include <gtest/gtest.h>

#include "analysis/derived_figures.h"

namespace maplog {
namespace {

TEST(RatioPicture, WorkedValues) {
  EXPECT_EQ(ratioPicture(127.0F / 646.0F), " 0.1966");
}

}  // namespace
}  // namespace maplog

// The figures derived from one skill group's counts: health and armour
// percentages and the monster-to-firepower ratio.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/level_tally.h"

namespace maplog {

enum class RatioKind : std::uint8_t {
  TimeBased,   // the group has a boss brain: no ratio is computed
  NoMonsters,  // monster total 0
  Ratio,
};

struct DerivedFigures {
  std::int64_t health = 0;
  std::int64_t armour = 0;
  RatioKind kind = RatioKind::NoMonsters;
  std::int64_t monsterTotal = 0;
  std::int64_t firepowerTotal = 0;  // at least 50 whenever kind is Ratio
  float ratio = 0.0F;               // single precision, as the stored reports were made
};

DerivedFigures deriveFigures(const GroupTally& tally);

// The ratio in the picture "##.####": four decimals, right-aligned in seven
// characters; a ratio of 100 or more is "%" followed by all its digits.
std::string ratioPicture(float ratio);

}  // namespace maplog

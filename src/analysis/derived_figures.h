// The figures derived from one skill group's counts: health and armour
// percentages and the monster-to-firepower ratio.
#pragma once

#include <cstdint>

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
  float ratio = 0.0F;               // single precision: the format fixes the ratio's rounding
};

DerivedFigures deriveFigures(const GroupTally& tally);

}  // namespace maplog

#include "analysis/special_tables.h"

#include <algorithm>

namespace maplog {
namespace {

template <typename Row, std::size_t N>
constexpr const Row* findRow(const std::array<Row, N>& rows, std::int64_t number) {
  for (const Row& row : rows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

template <typename Row, std::size_t N>
constexpr bool numbersAreUnique(const std::array<Row, N>& rows) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (rows[i].number == rows[j].number) return false;
    }
  }
  return true;
}
static_assert(numbersAreUnique(kHexenLineSpecials));
static_assert(numbersAreUnique(kZdoomSectorTypes));
static_assert(numbersAreUnique(kBoomLineSpecials));
static_assert(numbersAreUnique(kDoomSectorTypes));

constexpr bool inRange(const GeneralizedRange& range, std::int64_t special) {
  return special >= range.first && special <= range.last;
}

void mark(SectorMarks& marks, SectorClass kind) {
  switch (kind) {
    case SectorClass::End: marks.end = true; break;
    case SectorClass::Secret: marks.secret = true; break;
    case SectorClass::Damage: marks.damage = true; break;
    case SectorClass::None: break;
  }
}

}  // namespace

LineClass hexenLineClass(std::int64_t special) {
  const LineSpecialRow* row = findRow(kHexenLineSpecials, special);
  return row != nullptr ? row->kind : LineClass::None;
}

SectorMarks zdoomSectorMarks(std::int64_t special) {
  SectorMarks marks;
  if (special < 0 || special > 0xFFFF) return marks;
  const auto bits = static_cast<std::uint16_t>(special);
  if (const SectorSpecialRow* row = findRow(kZdoomSectorTypes, bits & kZdoomTypeMask)) mark(marks, row->kind);
  if ((bits & kZdoomDamageMask) != 0 && !marks.end) marks.damage = true;
  if ((bits & kZdoomSecretBit) != 0) marks.secret = true;
  return marks;
}

LineClass boomLineClass(std::int64_t special) {
  if (special < 0 || special > 0xFFFF) return LineClass::None;
  if (const LineSpecialRow* row = findRow(kBoomLineSpecials, special)) return row->kind;
  const auto bits = static_cast<std::uint16_t>(special);
  if (inRange(kGeneralizedCrushers, special)) return LineClass::Crusher;
  if (inRange(kGeneralizedFloors, special)) {
    return (bits & kGeneralizedCrushBit) != 0 ? LineClass::Crusher : LineClass::None;
  }
  if (inRange(kGeneralizedCeilings, special)) {
    const unsigned target = (bits & kGeneralizedTargetMask) >> kGeneralizedTargetShift;
    const bool crushes = (bits & kGeneralizedCrushBit) != 0 || target == kGeneralizedCeilingToFloor;
    return crushes ? LineClass::Crusher : LineClass::None;
  }
  return LineClass::None;
}

SectorMarks boomSectorMarks(std::int64_t special) {
  SectorMarks marks;
  if (special < 0 || special > 0xFFFF) return marks;
  const auto bits = static_cast<std::uint16_t>(special);
  if (bits < kBoomFirstGeneralizedSector) {
    if (const SectorSpecialRow* row = findRow(kDoomSectorTypes, bits)) mark(marks, row->kind);
    return marks;
  }
  unsigned damage = (bits & kBoomDamageMask) >> kBoomDamageShift;
  if ((bits & kBoomLightMask) == kBoomStrobeHurtLight) damage = 3;
  if ((bits & kMbf21AlternateDamageBit) != 0) {
    // 0 and 1 kill the player, 2 and 3 kill and end the level.
    if (damage >= 2) {
      marks.end = true;
    } else {
      marks.damage = true;
    }
  } else if (damage != 0) {
    marks.damage = true;
  }
  if ((bits & kBoomSecretBit) != 0) marks.secret = true;
  return marks;
}

std::optional<GameThingRow> hexenOnlyThing(std::int64_t type) {
  const auto* row = std::find_if(kHexenOnlyThings.begin(), kHexenOnlyThings.end(),
                                 [type](const GameThingRow& r) { return r.type == type; });
  if (row == kHexenOnlyThings.end()) return std::nullopt;
  return *row;
}

}  // namespace maplog

#include "analysis/special_tables.h"

#include <algorithm>
#include <optional>

#include "analysis/level_tally.h"

namespace maplog {
namespace {

// The kind of the row with this number, if any. A kind, not a pointer to the
// row: GCC's null-pointer sanitizer makes a pointer test unfit for the
// compile-time tables below.
template <typename Row, std::size_t N>
constexpr std::optional<decltype(Row::kind)> kindOf(const std::array<Row, N>& rows, std::int64_t number) {
  for (const Row& row : rows) {
    if (row.number == number) return row.kind;
  }
  return std::nullopt;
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
// A repeated number would split the two paths: findRow returns the first row, while the loop that
// fills kBoomLineClasses lets the last one win.
static_assert(numbersAreUnique(kHexenLineSpecials));
static_assert(numbersAreUnique(kZdoomSectorTypes));
static_assert(numbersAreUnique(kBoomLineSpecials));
static_assert(numbersAreUnique(kDoomSectorTypes));

constexpr bool inRange(const GeneralizedRange& range, std::int64_t special) {
  return special >= range.first && special <= range.last;
}

constexpr void mark(SectorMarks& marks, SectorClass kind) {
  switch (kind) {
    case SectorClass::End: marks.end = true; break;
    case SectorClass::Secret: marks.secret = true; break;
    case SectorClass::Damage: marks.damage = true; break;
    case SectorClass::None: break;
  }
}

// A type's class by the generalized ranges' bits alone; None outside them.
constexpr LineClass generalizedLineClass(std::int64_t special) {
  const auto bits = static_cast<std::uint16_t>(special);
  if (inRange(kGeneralizedCrushers, special)) return LineClass::Crusher;
  if (inRange(kGeneralizedFloors, special)) {
    return (bits & kGeneralizedCrushBit) != 0 ? LineClass::Crusher : LineClass::None;
  }
  if (inRange(kGeneralizedCeilings, special)) {
    // 0x4200 has no crush bit, but (0x4200 & 0x0380) >> 7 is 4, the floor target, so it is a
    // crusher.
    const unsigned target = (bits & kGeneralizedTargetMask) >> kGeneralizedTargetShift;
    const bool crushes = (bits & kGeneralizedCrushBit) != 0 || target == kGeneralizedCeilingToFloor;
    return crushes ? LineClass::Crusher : LineClass::None;
  }
  return LineClass::None;
}

constexpr LineClass hexenLineClassOf(std::int64_t special) {
  return kindOf(kHexenLineSpecials, special).value_or(LineClass::None);
}

constexpr SectorMarks zdoomSectorMarksOf(std::int64_t special) {
  SectorMarks marks;
  if (special < 0 || special > 0xFFFF) return marks;
  const auto bits = static_cast<std::uint16_t>(special);
  if (const auto kind = kindOf(kZdoomSectorTypes, bits & kZdoomTypeMask)) mark(marks, *kind);
  if ((bits & kZdoomDamageMask) != 0 && !marks.end) marks.damage = true;
  if ((bits & kZdoomSecretBit) != 0) marks.secret = true;
  return marks;
}

constexpr LineClass boomLineClassOf(std::int64_t special) {
  if (special < 0 || special > 0xFFFF) return LineClass::None;
  if (const auto kind = kindOf(kBoomLineSpecials, special)) return *kind;
  return generalizedLineClass(special);
}

constexpr SectorMarks boomSectorMarksOf(std::int64_t special) {
  SectorMarks marks;
  if (special < 0 || special > 0xFFFF) return marks;
  const auto bits = static_cast<std::uint16_t>(special);
  if (bits < kBoomFirstGeneralizedSector) {
    if (const auto kind = kindOf(kDoomSectorTypes, bits)) mark(marks, *kind);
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

}  // namespace

LineClass hexenLineClass(std::int64_t special) { return hexenLineClassOf(special); }
SectorMarks zdoomSectorMarks(std::int64_t special) { return zdoomSectorMarksOf(special); }
LineClass boomLineClass(std::int64_t special) { return boomLineClassOf(special); }
SectorMarks boomSectorMarks(std::int64_t special) { return boomSectorMarksOf(special); }

std::optional<GameThingRow> hexenOnlyThing(std::int64_t type) {
  // The comparison is made in 64 bits, so a type outside the 16-bit range matches no row.
  const auto* row = std::find_if(kHexenOnlyThings.begin(), kHexenOnlyThings.end(),
                                 [type](const GameThingRow& r) { return r.type == type; });
  if (row == kHexenOnlyThings.end()) return std::nullopt;
  return *row;
}

namespace {

constexpr std::uint8_t markBits(const SectorMarks& m) {
  return static_cast<std::uint8_t>((m.end ? kMarkEnd : 0) | (m.secret ? kMarkSecret : 0) |
                                   (m.damage ? kMarkDamage : 0));
}

// The lookup tables below are made by the compiler, not by each process at
// start-up: a pass over 65,536 values costs as much as counting a small WAD,
// and a table in the program's read-only data is paged in only where a
// lookup lands.

// The generalized ranges by their bits, then the rows over them: the same as
// boomLineClass for every value, without a row search for each.
constexpr std::array<LineClass, 65536> kBoomLineClasses = [] {
  std::array<LineClass, 65536> t{};
  t.fill(LineClass::None);
  // One loop spans all three ranges, which works only while the crushers start lowest and the
  // floors end highest; the gap from 0x3000 to 0x3FFF comes out as None.
  for (std::int64_t s = kGeneralizedCrushers.first; s <= kGeneralizedFloors.last; ++s) {
    t[static_cast<std::size_t>(s)] = generalizedLineClass(s);
  }
  for (const LineSpecialRow& row : kBoomLineSpecials) t[row.number] = row.kind;
  return t;
}();

constexpr std::array<LineClass, 256> kHexenLineClasses = [] {
  std::array<LineClass, 256> t{};
  for (std::size_t s = 0; s < t.size(); ++s) t[s] = hexenLineClassOf(static_cast<std::int64_t>(s));
  return t;
}();

constexpr std::array<std::uint8_t, 65536> kBoomSectorMarks = [] {
  std::array<std::uint8_t, 65536> t{};
  for (std::size_t s = 0; s < t.size(); ++s) t[s] = markBits(boomSectorMarksOf(static_cast<std::int64_t>(s)));
  return t;
}();

// The low byte's type looked up once per byte value, then the bits above.
constexpr std::array<std::uint8_t, 65536> kZdoomSectorMarks = [] {
  std::array<SectorMarks, 256> ofType{};
  // Values below 256 have no damage or secret bit set, so these marks come from the rows alone.
  for (std::int64_t type = 0; type < 256; ++type) ofType[static_cast<std::size_t>(type)] = zdoomSectorMarksOf(type);
  std::array<std::uint8_t, 65536> t{};
  for (std::size_t s = 0; s < t.size(); ++s) {
    // A copy, since 256 values share each type's entry and differ in their upper bits. 0x0444
    // takes damage from type 68, adds secret and is stored as 4 | 2 = 6.
    SectorMarks m = ofType[s & kZdoomTypeMask];
    if ((s & kZdoomDamageMask) != 0 && !m.end) m.damage = true;
    if ((s & kZdoomSecretBit) != 0) m.secret = true;
    t[s] = markBits(m);
  }
  return t;
}();

constexpr std::array<bool, 65536> kHexenOnlyTypes = [] {
  std::array<bool, 65536> t{};
  // A row's type is 16 bits wide, so it cannot index past the 65,536 entries.
  for (const GameThingRow& row : kHexenOnlyThings) t[row.type] = true;
  return t;
}();

// Both rule sets' classes side by side, from the tables above and the
// report's tables of the low byte.
constexpr std::array<std::uint8_t, 65536> kDoomLinePairs = [] {
  std::array<std::uint8_t, 65536> t{};
  for (std::size_t s = 0; s < t.size(); ++s) {
    t[s] = classPair(static_cast<unsigned>(kLineSpecialClasses[s & 0xFF]), static_cast<unsigned>(kBoomLineClasses[s]));
  }
  return t;
}();

constexpr std::array<std::uint8_t, 65536> kDoomSectorPairs = [] {
  std::array<std::uint8_t, 65536> t{};
  for (std::size_t s = 0; s < t.size(); ++s) {
    t[s] = classPair(static_cast<unsigned>(kSectorSpecialClasses[s & 0xFF]), kBoomSectorMarks[s]);
  }
  return t;
}();

}  // namespace

const std::array<std::uint8_t, 65536>& doomLinePairTable() { return kDoomLinePairs; }
const std::array<std::uint8_t, 65536>& doomSectorPairTable() { return kDoomSectorPairs; }
const std::array<LineClass, 65536>& boomLineClassTable() { return kBoomLineClasses; }
const std::array<LineClass, 256>& hexenLineClassTable() { return kHexenLineClasses; }
const std::array<std::uint8_t, 65536>& boomSectorMarkTable() { return kBoomSectorMarks; }
const std::array<std::uint8_t, 65536>& zdoomSectorMarkTable() { return kZdoomSectorMarks; }
const std::array<bool, 65536>& hexenOnlyTypeTable() { return kHexenOnlyTypes; }

}  // namespace maplog

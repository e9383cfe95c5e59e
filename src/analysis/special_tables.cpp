#include "analysis/special_tables.h"

#include <algorithm>
#include <memory>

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

// A type's class by the generalized ranges' bits alone; None outside them.
LineClass generalizedLineClass(std::int64_t special) {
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
  return generalizedLineClass(special);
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

namespace {

std::uint8_t markBits(const SectorMarks& m) {
  return static_cast<std::uint8_t>((m.end ? kMarkEnd : 0) | (m.secret ? kMarkSecret : 0) |
                                   (m.damage ? kMarkDamage : 0));
}

template <typename T, std::size_t N, typename Fill>
std::unique_ptr<std::array<T, N>> tableOf(Fill fill) {
  auto table = std::make_unique<std::array<T, N>>();
  for (std::size_t i = 0; i < N; ++i) (*table)[i] = fill(static_cast<std::int64_t>(i));
  return table;
}

}  // namespace

const std::array<LineClass, 65536>& boomLineClassTable() {
  // The generalized ranges by their bits, then the rows over them: the same
  // as boomLineClass for every value, without a row search for each.
  static const auto table = [] {
    auto t = std::make_unique<std::array<LineClass, 65536>>();
    t->fill(LineClass::None);
    for (std::int64_t s = kGeneralizedCrushers.first; s <= kGeneralizedFloors.last; ++s) {
      (*t)[static_cast<std::size_t>(s)] = generalizedLineClass(s);
    }
    for (const LineSpecialRow& row : kBoomLineSpecials) (*t)[row.number] = row.kind;
    return t;
  }();
  return *table;
}

const std::array<LineClass, 256>& hexenLineClassTable() {
  static const auto table = tableOf<LineClass, 256>(hexenLineClass);
  return *table;
}

const std::array<std::uint8_t, 65536>& boomSectorMarkTable() {
  // Above the Doom types a generalized sector's marks hang on its low byte
  // (light, damage, secret) and the alternate damage bit alone: each of
  // those 512 values is worked out once, then spread over the table, since
  // the table is made in every process and a full pass costs as much as
  // reading a small WAD.
  static const auto table = [] {
    constexpr std::uint16_t kMarkBits = 0x00FF | kMbf21AlternateDamageBit;
    std::array<std::uint8_t, 2 * 256> generalized{};
    for (std::uint16_t low = 0; low < 256; ++low) {
      // 0x0100, the friction bit, marks nothing: it lifts a low byte under 32
      // into the generalized range.
      generalized[low] = markBits(boomSectorMarks(low | 0x0100));
      generalized[256 + low] = markBits(boomSectorMarks(low | kMbf21AlternateDamageBit));
    }
    static_assert((kBoomLightMask | kBoomDamageMask | kBoomSecretBit | kMbf21AlternateDamageBit) == kMarkBits);
    auto t = std::make_unique<std::array<std::uint8_t, 65536>>();
    for (std::size_t high = 0; high < 256; ++high) {
      const std::size_t alternate = ((high << 8) & kMbf21AlternateDamageBit) != 0 ? 256 : 0;
      std::copy_n(generalized.begin() + static_cast<std::ptrdiff_t>(alternate), 256, t->begin() + high * 256);
    }
    for (std::int64_t s = 0; s < kBoomFirstGeneralizedSector; ++s) {
      (*t)[static_cast<std::size_t>(s)] = markBits(boomSectorMarks(s));
    }
    return t;
  }();
  return *table;
}

const std::array<std::uint8_t, 65536>& zdoomSectorMarkTable() {
  // The low byte's type looked up once per byte value, then the bits above.
  static const auto table = [] {
    std::array<SectorMarks, 256> ofType{};
    for (std::int64_t type = 0; type < 256; ++type) ofType[static_cast<std::size_t>(type)] = zdoomSectorMarks(type);
    auto t = std::make_unique<std::array<std::uint8_t, 65536>>();
    for (std::size_t s = 0; s < t->size(); ++s) {
      SectorMarks m = ofType[s & kZdoomTypeMask];
      if ((s & kZdoomDamageMask) != 0 && !m.end) m.damage = true;
      if ((s & kZdoomSecretBit) != 0) m.secret = true;
      (*t)[s] = markBits(m);
    }
    return t;
  }();
  return *table;
}

const std::array<bool, 65536>& hexenOnlyTypeTable() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<bool, 65536>>();
    t->fill(false);
    for (const GameThingRow& row : kHexenOnlyThings) (*t)[row.type] = true;
    return t;
  }();
  return *table;
}

}  // namespace maplog

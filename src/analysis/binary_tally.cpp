// The per-lump tallies of format_tally.h for the Hexen format: THINGS,
// LINEDEFS and SECTORS (the Doom-format lumps by Boom's and MBF21's rules are
// counted by the one pass of doom_lump_tally.h). They run over lumps of any
// size, so, as the Doom-format tally does, each record costs a few table
// loads and adds: the specials are looked up in tables indexed by the field,
// and thing counts go into 21-bit lanes of one word per column slot, spread
// into the counts once per block.
#include <algorithm>
#include <array>

#include "analysis/format_tally.h"
#include "analysis/le_bytes.h"
#include "analysis/map_records.h"
#include "analysis/special_tables.h"
#include "analysis/thing_table.h"

namespace maplog {
namespace {

using Lanes = std::uint64_t;
constexpr unsigned kLaneBits = 21;
constexpr std::size_t kBlock = (std::size_t{1} << kLaneBits) - 1;  // fewer records than a lane counts
constexpr Lanes lane(unsigned g) { return Lanes{1} << (g * kLaneBits); }
constexpr std::int64_t laneValue(Lanes word, unsigned g) {
  return static_cast<std::int64_t>((word >> (g * kLaneBits)) & (lane(1) - 1));
}

// A thing's flags reduced to what decides where it counts: bits 0 to 2 its
// skill bits, bit 3 set when it is multiplayer-only, bit 4 when friendly.
constexpr unsigned kMultiplayerKey = 8;
constexpr unsigned kFriendlyKey = 16;
constexpr unsigned kKeys = 32;

// Hexen-format flags: no single-player bit makes a thing multiplayer-only.
constexpr unsigned hexenKey(std::uint16_t flags) {
  return (flags & kDoomSkillMask) | ((flags & kHexenSinglePlayerBit) == 0 ? kMultiplayerKey : 0) |
         ((flags & kHexenFriendlyBit) != 0 ? kFriendlyKey : 0);
}

struct ThingLayout {
  std::size_t size;
  std::size_t needed;
  std::size_t type;
  std::size_t flags;
  unsigned (*key)(std::uint16_t);
};
constexpr ThingLayout kHexenThings{HexenThingRecord::kSize, HexenThingRecord::kBytesCounted, HexenThingRecord::kType,
                                   HexenThingRecord::kFlags, hexenKey};

// Whether each column slot (column index + 1; slot 0 counts nothing) is a monster's.
constexpr std::array<bool, kColumnCount + 1> kMonsterSlots = [] {
  std::array<bool, kColumnCount + 1> slots{};
  for (std::size_t c = 0; c < kThingColumns.size(); ++c) slots[c + 1] = kThingColumns[c].section == Section::Monsters;
  return slots;
}();

// Counts the things of `records` by `layout`. A friendly monster is counted
// apart and dropped at the end, so no record needs a branch of its own.
// With `foreignType`, the first type of Hexen's own is noted there.
// The layout is a template argument so each record's key is computed inline.
template <const ThingLayout& layout>
void tallyThingRecords(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                       ThingTallies& tallies, BossFlags& boss, std::int64_t* foreignType) {
  Lanes examined = 0;
  for (Group g : kGroups) {
    if (skillChoiceExamines(choices.skill, g)) examined |= lane(static_cast<unsigned>(g));
  }
  std::array<Lanes, kKeys> keyLanes{};
  for (unsigned key = 0; key < kKeys; ++key) {
    if (!choices.multiplayer && (key & kMultiplayerKey) != 0) continue;
    const unsigned skill = key & kDoomSkillMask;
    const unsigned groups = skill == 0 ? 7U : skill;
    for (unsigned g = 0; g < 3; ++g) {
      if ((groups & (1U << g)) != 0) keyLanes[key] |= lane(g) & examined;
    }
  }
  const std::array<std::uint8_t, 65536>& slots = columnSlots();
  const std::array<bool, 65536>& hexenOnly = hexenOnlyTypeTable();
  constexpr std::size_t kSlots = kColumnCount + 1;
  const std::size_t total = recordsHolding(records.size(), layout.size, layout.needed);
  const std::size_t whole = std::min(total, records.size() / layout.size);
  const auto add = [&](std::array<std::array<Lanes, kSlots>, 2>& packed, std::uint16_t type, std::uint16_t flags) {
    const unsigned key = layout.key(flags);
    packed[key >> 4][slots[type]] += keyLanes[key & (kKeys - 1)];
    if (foreignType != nullptr && hexenOnly[type] && *foreignType == 0) *foreignType = type;
  };
  // The boss columns' counts of things that are not friendly, in any group.
  constexpr std::array<Column, 3> kBossColumns{Column::SPM, Column::CYB, Column::BS};
  std::array<std::int64_t, kBossColumns.size()> bossCounts{};
  // A block's lanes go straight into the tallies: a friendly thing counts
  // unless it is a monster.
  const auto spread = [&](const std::array<std::array<Lanes, kSlots>, 2>& packed) {
    for (std::size_t slot = 1; slot < kSlots; ++slot) {
      const Lanes own = packed[0][slot];
      const Lanes friendly = kMonsterSlots[slot] ? 0 : packed[1][slot];
      for (unsigned g = 0; g < 3; ++g) tallies.groups[g].counts[slot - 1] += laneValue(own, g) + laneValue(friendly, g);
    }
    for (std::size_t b = 0; b < kBossColumns.size(); ++b) {
      const Lanes own = packed[0][static_cast<std::size_t>(columnIndex(kBossColumns[b])) + 1];
      bossCounts[b] += laneValue(own, 0) + laneValue(own, 1) + laneValue(own, 2);
    }
  };
  for (std::size_t first = 0; first < whole; first += kBlock) {
    const std::size_t end = std::min(whole, first + kBlock);
    std::array<std::array<Lanes, kSlots>, 2> packed{};
    for (std::size_t i = first; i < end; ++i) {
      const std::uint8_t* r = records.data() + i * layout.size;
      add(packed, readU16(r + layout.type), readU16(r + layout.flags));
    }
    spread(packed);
  }
  if (total > whole) {
    // The cut last record: its missing bytes read as 0.
    std::array<std::array<Lanes, kSlots>, 2> packed{};
    const RecordView r(records, whole * layout.size, layout.size);
    add(packed, r.u16(layout.type), r.u16(layout.flags));
    spread(packed);
  }
  // A boss counted in some group raises its flag on its own level; bosses
  // are monsters, so a friendly one counts nowhere and raises nothing.
  const auto countedAnywhere = [&](Column column) {
    for (std::size_t b = 0; b < kBossColumns.size(); ++b) {
      if (kBossColumns[b] == column) return bossCounts[b] > 0;
    }
    return false;
  };
  if (level.episode == 3 && level.mission == 8 && countedAnywhere(Column::SPM)) boss.spiderMastermind = true;
  if (level.episode == 2 && level.mission == 8 && countedAnywhere(Column::CYB)) boss.cyberdemon = true;
  if (level.map == 30 && countedAnywhere(Column::BS)) boss.bossBrain = true;
}

void addLines(const std::array<std::int64_t, 5>& perClass, LinedefTally& tally) {
  tally.exits += perClass[static_cast<std::size_t>(LineClass::Exit)];
  tally.secretExits += perClass[static_cast<std::size_t>(LineClass::SecretExit)];
  tally.crushers += perClass[static_cast<std::size_t>(LineClass::Crusher)];
  tally.teleporters += perClass[static_cast<std::size_t>(LineClass::Teleporter)];
}

// The marks of each sector record through `table`; the boss flags become ends
// at the first record.
void tallySectorRecords(std::span<const std::uint8_t> records, const std::array<std::uint8_t, 65536>& table,
                        SectorTally& tally, BossFlags& boss) {
  const std::size_t total = recordsHolding(records.size(), SectorRecord::kSize, SectorRecord::kBytesCounted);
  if (total == 0) return;
  spendBossFlags(tally, boss);
  std::array<std::int64_t, 8> perMarks{};
  for (std::size_t i = 0; i < total; ++i) {
    // A counted record has its special's two bytes (22 and 23).
    ++perMarks[table[readU16(records.data() + i * SectorRecord::kSize + SectorRecord::kSpecial)]];
  }
  for (std::size_t m = 0; m < perMarks.size(); ++m) {
    tally.ends += (m & kMarkEnd) != 0 ? perMarks[m] : 0;
    tally.secrets += (m & kMarkSecret) != 0 ? perMarks[m] : 0;
    tally.damageAreas += (m & kMarkDamage) != 0 ? perMarks[m] : 0;
  }
}

}  // namespace

void tallyHexenThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                      ThingTallies& tallies, BossFlags& boss, std::int64_t& foreignType) {
  tallyThingRecords<kHexenThings>(records, choices, level, tallies, boss, &foreignType);
}

void tallyHexenLinedefs(std::span<const std::uint8_t> records, LinedefTally& tally) {
  using F = HexenLinedefRecord;
  const std::array<LineClass, 256>& table = hexenLineClassTable();
  std::array<std::int64_t, 5> perClass{};
  const std::size_t total = recordsHolding(records.size(), F::kSize, F::kBytesCounted);
  for (std::size_t i = 0; i < total; ++i) {
    const RecordView r(records, i * F::kSize, F::kSize);
    const std::uint8_t special = r.u8(F::kSpecial);
    LineClass kind = table[special];
    if (special == kGenericFloorSpecial || special == kGenericCeilingSpecial) {
      kind = (r.u8(F::kArgs + 4) & kGenericCrushFlag) != 0 ? LineClass::Crusher : LineClass::None;
    } else if (kind == LineClass::Teleporter &&
               ((r.u16(F::kFlags) >> kHexenActivationShift) & kHexenActivationMask) == kHexenMonsterCross) {
      kind = LineClass::None;  // only monsters set it off
    }
    ++perClass[static_cast<std::size_t>(kind)];
  }
  addLines(perClass, tally);
}

void tallyZdoomSectors(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss) {
  tallySectorRecords(records, zdoomSectorMarkTable(), tally, boss);
}

}  // namespace maplog

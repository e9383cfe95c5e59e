#include "analysis/level_tally.h"

#include <algorithm>
#include <optional>

#include "analysis/le_bytes.h"

namespace maplog {
namespace {

// Which low digits of the flags byte each group counts: its own skill bit, or
// no skill bit at all (bit 3 alone has no effect).
bool flagsSelect(std::uint8_t flags, Group group) {
  const unsigned skillBits = flags & 0x07U;
  if (skillBits == 0) return true;
  return (skillBits & (1U << static_cast<unsigned>(group))) != 0;
}

// A multiplayer item has a high digit of exactly 1 (flags 16 to 31).
bool isMultiplayerItem(std::uint8_t flags) { return (flags >> 4) == 1; }

void raiseBossFlag(std::uint16_t type, const LevelIdentity& level, BossFlags& boss) {
  if (type == 7 && level.episode == 3 && level.mission == 8) boss.spm = true;
  if (type == 16 && level.episode == 2 && level.mission == 8) boss.cyb = true;
  if (type == 88 && level.map == 30) boss.bs = true;
}

constexpr std::array<std::uint8_t, 2> kExitSpecials{11, 52};
constexpr std::array<std::uint8_t, 2> kSecretExitSpecials{51, 124};
constexpr std::array<std::uint8_t, 16> kCrusherSpecials{56, 94, 6, 25, 73, 77, 57, 74, 141, 49, 44, 72, 41, 43, 65, 55};
constexpr std::array<std::uint8_t, 2> kTeleporterSpecials{39, 97};
constexpr std::array<std::uint8_t, 4> kDamageSpecials{4, 5, 7, 16};

template <std::size_t N>
bool holds(const std::array<std::uint8_t, N>& set, std::uint8_t special) {
  return std::find(set.begin(), set.end(), special) != set.end();
}

}  // namespace

bool examines(int skill, Group group) {
  // Bit per group: easy 1, medium 2, hard 4.
  static constexpr std::array<unsigned, 8> kGroupsOfChoice{0, 1, 2, 4, 3, 6, 5, 7};
  if (skill < 1 || skill > 7) return false;
  return (kGroupsOfChoice[static_cast<std::size_t>(skill)] & (1U << static_cast<unsigned>(group))) != 0;
}

void tallyThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                 ThingTallies& tallies, BossFlags& boss) {
  const std::size_t n = records.size();
  for (std::size_t at = 0; at + 9 <= n; at += kThingRecordSize) {
    const std::uint8_t* record = records.data() + at;
    const std::uint16_t type = readU16(record + 6);
    const std::uint8_t flags = record[8];
    if (!choices.multiplayer && isMultiplayerItem(flags)) continue;
    const std::optional<Column> column = columnOfType(type);
    bool counted = false;
    for (Group group : kGroups) {
      if (!examines(choices.skill, group) || !flagsSelect(flags, group)) continue;
      counted = true;
      if (column) ++tallies[group].counts[static_cast<std::size_t>(columnIndex(*column))];
    }
    if (counted) raiseBossFlag(type, level, boss);
  }
}

void tallyLinedefs(std::span<const std::uint8_t> records, LinedefTally& tally) {
  const std::size_t n = records.size();
  for (std::size_t at = 0; at + 7 <= n; at += kLinedefRecordSize) {
    const std::uint8_t special = records[at + 6];
    if (holds(kExitSpecials, special)) {
      ++tally.exits;
    } else if (holds(kSecretExitSpecials, special)) {
      ++tally.secretExits;
    } else if (holds(kCrusherSpecials, special)) {
      ++tally.crushers;
    } else if (holds(kTeleporterSpecials, special)) {
      ++tally.teleporters;
    }
  }
}

void tallySectors(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss) {
  const std::size_t n = records.size();
  for (std::size_t at = 0; at + 25 <= n; at += kSectorRecordSize) {
    tally.ends += static_cast<int>(boss.spm) + static_cast<int>(boss.cyb) + static_cast<int>(boss.bs);
    const std::uint8_t special = records[at + 22];
    if (special == 11) ++tally.ends;
    if (special == 9) ++tally.secrets;
    if (holds(kDamageSpecials, special)) ++tally.damageAreas;
    boss = BossFlags{};
  }
}

}  // namespace maplog

#include "analysis/level_tally.h"

#include <algorithm>

#include "analysis/le_bytes.h"

namespace maplog {
namespace {

// The record loops below run over lumps of any size, so they keep to loads and
// adds: no branch on a record's bytes (levels mix types and specials freely,
// which defeats branch prediction) and no read-modify-write of one memory
// counter from record to record. Up to four counts share one 64-bit word in
// lanes that a record adds to with a single table load; a block of records
// small enough that no lane can overflow is then spread into the real counts.
using PackedCounts = std::uint64_t;

constexpr PackedCounts lane(unsigned index, unsigned width) { return PackedCounts{1} << (index * width); }
constexpr std::int64_t laneValue(PackedCounts word, unsigned index, unsigned width) {
  return static_cast<std::int64_t>((word >> (index * width)) & (lane(1, width) - 1));
}

// Sectors and thing groups: three counts in 21-bit lanes.
constexpr unsigned kThreeCountLaneBits = 21;

// For each value of a thing's three skill bits, lane g set for every group g
// whose skill bits select it.
constexpr std::array<PackedCounts, 8> skillBitLanes() {
  std::array<PackedCounts, 8> lanes{};
  for (unsigned bits = 0; bits < 8; ++bits) {
    for (Group group : kGroups) {
      if (skillBitsSelect(static_cast<std::uint8_t>(bits), group)) {
        lanes[bits] |= lane(static_cast<unsigned>(group), kThreeCountLaneBits);
      }
    }
  }
  return lanes;
}
constexpr std::array<PackedCounts, 8> kSkillBitLanes = skillBitLanes();

// Linedefs: exits, secret exits, crushers, teleporters in 16-bit lanes.
constexpr unsigned kLinedefLaneBits = 16;
constexpr std::array<PackedCounts, 256> linedefLanes() {
  std::array<PackedCounts, 256> lanes{};
  for (std::size_t s = 0; s < lanes.size(); ++s) {
    const LineSpecialClass c = kLineSpecialClasses[s];
    // Lane 0 exits, 1 secret exits, 2 crushers, 3 teleporters: the class's number less one.
    if (c != LineSpecialClass::None) lanes[s] = lane(static_cast<unsigned>(c) - 1, kLinedefLaneBits);
  }
  return lanes;
}
constexpr std::array<PackedCounts, 256> kLinedefLanes = linedefLanes();

// Sectors: ends, level secrets and damaging floors.
constexpr std::array<PackedCounts, 256> sectorLanes() {
  std::array<PackedCounts, 256> lanes{};
  for (std::size_t s = 0; s < lanes.size(); ++s) {
    const SectorSpecialClass c = kSectorSpecialClasses[s];
    // Lane 0 ends, 1 level secrets, 2 damaging floors: the class's number less one.
    if (c != SectorSpecialClass::None) lanes[s] = lane(static_cast<unsigned>(c) - 1, kThreeCountLaneBits);
  }
  return lanes;
}
constexpr std::array<PackedCounts, 256> kSectorLanes = sectorLanes();

// Records per block: fewer than any lane can count.
constexpr std::size_t kLinedefBlock = (std::size_t{1} << kLinedefLaneBits) - 1;
constexpr std::size_t kThreeCountBlock = (std::size_t{1} << kThreeCountLaneBits) - 1;

// The lane words of one byte of each record in [first, end), added up in
// four words taken in turn, so that each add waits on the one made four
// records earlier instead of the one just before. A block never holds more
// records than a lane can count, so the four words add up without overflow.
template <std::size_t RecordSize>
PackedCounts sumPackedCounts(const std::array<PackedCounts, 256>& lanes, const std::uint8_t* field, std::size_t first, std::size_t end) {
  std::array<PackedCounts, 4> words{};
  std::size_t i = first;
  for (; i + 4 <= end; i += 4) {
    words[0] += lanes[field[i * RecordSize]];
    words[1] += lanes[field[(i + 1) * RecordSize]];
    words[2] += lanes[field[(i + 2) * RecordSize]];
    words[3] += lanes[field[(i + 3) * RecordSize]];
  }
  for (; i < end; ++i) words[0] += lanes[field[i * RecordSize]];
  return words[0] + words[1] + words[2] + words[3];
}

// How many records of recordSize bytes have their first `needed` bytes in
// `bytes`: the whole ones and a trailing part that holds what is counted.
constexpr std::size_t countedRecords(std::size_t bytes, std::size_t recordSize, std::size_t needed) {
  return bytes >= needed ? (bytes - needed) / recordSize + 1 : 0;
}

}  // namespace

bool skillChoiceExamines(int skill, Group group) {
  // Bit per group: easy 1, medium 2, hard 4.
  static constexpr std::array<unsigned, 8> kGroupsOfChoice{0, 1, 2, 4, 3, 6, 5, 7};
  if (skill < 1 || skill > 7) return false;
  return (kGroupsOfChoice[static_cast<std::size_t>(skill)] & (1U << static_cast<unsigned>(group))) != 0;
}

void tallyThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                 ThingTallies& tallies, BossFlags& boss) {
  // Once the choices are fixed, the groups that count a thing depend on its
  // flags byte alone: lane g of the entry is 1 when group g counts it. The
  // table is made for every lump, so it is made from the eight values of the
  // skill bits rather than by testing each group for each of 256 bytes.
  PackedCounts examinedLanes = 0;
  for (Group group : kGroups) {
    if (skillChoiceExamines(choices.skill, group)) examinedLanes |= lane(static_cast<unsigned>(group), kThreeCountLaneBits);
  }
  std::array<PackedCounts, 256> groupLanes{};
  for (unsigned f = 0; f < 256; ++f) {
    const auto flags = static_cast<std::uint8_t>(f);
    // groupCountsThing, made of the eight skill-bit values: a thing that is
    // not dropped as a multiplayer item goes to the groups its skill bits select.
    const bool dropped = !choices.multiplayer && isMultiplayerItem(flags);
    groupLanes[f] = dropped ? 0 : kSkillBitLanes[flags & 0x07U] & examinedLanes;
  }
  // One word per column slot (slot 0: types no column counts), in four
  // copies taken in turn so that runs of one type do not wait on each other.
  const std::array<std::uint8_t, 65536>& slots = columnSlots();
  constexpr std::size_t kSlots = kColumnCount + 1;
  std::array<std::array<std::int64_t, kSlots>, 3> counts{};
  const std::size_t total = countedRecords(records.size(), ThingRecord::kSize, ThingRecord::kBytesCounted);
  for (std::size_t first = 0; first < total; first += kThreeCountBlock) {
    const std::size_t end = std::min(total, first + kThreeCountBlock);
    std::array<std::array<PackedCounts, kSlots>, 4> packed{};
    const auto add = [&](std::array<PackedCounts, kSlots>& copy, std::size_t i) {
      const std::uint8_t* record = records.data() + i * ThingRecord::kSize;
      copy[slots[readU16(record + ThingRecord::kType)]] += groupLanes[record[ThingRecord::kFlags]];
    };
    std::size_t i = first;
    for (; i + 4 <= end; i += 4) {
      add(packed[0], i);
      add(packed[1], i + 1);
      add(packed[2], i + 2);
      add(packed[3], i + 3);
    }
    for (; i < end; ++i) add(packed[0], i);
    // The block holds fewer records than a lane counts, so the four copies
    // add up without overflow before their lanes are spread.
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      const PackedCounts word = packed[0][slot] + packed[1][slot] + packed[2][slot] + packed[3][slot];
      for (unsigned g = 0; g < 3; ++g) counts[g][slot] += laneValue(word, g, kThreeCountLaneBits);
    }
  }
  for (std::size_t g = 0; g < counts.size(); ++g) {
    for (std::size_t c = 0; c < kColumnCount; ++c) tallies.groups[g].counts[c] += counts[g][c + 1];
  }
  // A boss thing that some group counted raises its flag on its own level;
  // every boss type has a column, so counted means a count above 0 here.
  const auto countedAnywhere = [&](Column column) {
    const auto slot = static_cast<std::size_t>(columnIndex(column)) + 1;
    return counts[0][slot] + counts[1][slot] + counts[2][slot] > 0;
  };
  if (level.episode == 3 && level.mission == 8 && countedAnywhere(Column::SPM)) boss.spiderMastermind = true;
  if (level.episode == 2 && level.mission == 8 && countedAnywhere(Column::CYB)) boss.cyberdemon = true;
  if (level.map == 30 && countedAnywhere(Column::BS)) boss.bossBrain = true;
}

void tallyLinedefs(std::span<const std::uint8_t> records, LinedefTally& tally) {
  const std::size_t total = countedRecords(records.size(), LinedefRecord::kSize, LinedefRecord::kBytesCounted);
  for (std::size_t first = 0; first < total; first += kLinedefBlock) {
    const std::size_t end = std::min(total, first + kLinedefBlock);
    const PackedCounts word = sumPackedCounts<LinedefRecord::kSize>(kLinedefLanes, records.data() + LinedefRecord::kSpecial, first, end);
    tally.exits += laneValue(word, 0, kLinedefLaneBits);
    tally.secretExits += laneValue(word, 1, kLinedefLaneBits);
    tally.crushers += laneValue(word, 2, kLinedefLaneBits);
    tally.teleporters += laneValue(word, 3, kLinedefLaneBits);
  }
}

void tallySectors(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss) {
  const std::size_t total = countedRecords(records.size(), SectorRecord::kSize, SectorRecord::kBytesCounted);
  if (total == 0) return;  // no classified record: the boss flags stay as they are
  // Raised boss flags count at the first classified record, which clears
  // them, so no later record adds anything for them.
  tally.ends += static_cast<int>(boss.spiderMastermind) + static_cast<int>(boss.cyberdemon) + static_cast<int>(boss.bossBrain);
  boss = BossFlags{};
  for (std::size_t first = 0; first < total; first += kThreeCountBlock) {
    const std::size_t end = std::min(total, first + kThreeCountBlock);
    const PackedCounts word = sumPackedCounts<SectorRecord::kSize>(kSectorLanes, records.data() + SectorRecord::kSpecial, first, end);
    tally.ends += laneValue(word, 0, kThreeCountLaneBits);
    tally.secrets += laneValue(word, 1, kThreeCountLaneBits);
    tally.damageAreas += laneValue(word, 2, kThreeCountLaneBits);
  }
}

}  // namespace maplog

#include "analysis/doom_lump_tally.h"

#include <algorithm>

#include "analysis/le_bytes.h"
#include "analysis/map_records.h"
#include "analysis/special_tables.h"
#include "analysis/thing_table.h"

namespace maplog {
namespace {

// As in the report's tally (level_tally.cpp): the loops keep to loads and
// adds, with several counts in lanes of one word that a block of records,
// too few for any lane to overflow, adds to before the lanes are spread.
using Lanes = std::uint64_t;

// Records holding `needed` bytes, and how many of them are whole.
struct RecordCount {
  std::size_t total;
  std::size_t whole;
};
constexpr RecordCount recordCount(std::size_t bytes, std::size_t size, std::size_t needed) {
  const std::size_t total = recordsHolding(bytes, size, needed);
  return {total, std::min(total, bytes / size)};
}

// ---- THINGS ---------------------------------------------------------------

// The extended rules' reading of a Doom-format thing's flags (special_tables.h):
// with the reserved bit set only the low five bits are kept.
constexpr std::uint16_t keptFlags(std::uint16_t flags) {
  return (flags & kBoomReservedBit) != 0 ? static_cast<std::uint16_t>(flags & kBoomKeptUnderReserved) : flags;
}

// Whether the extended rules count a thing, apart from its skill bits: a
// multiplayer-only thing only under that answer, a friendly monster never.
constexpr bool extendedCounts(std::uint16_t flags, bool multiplayer, bool monster) {
  const std::uint16_t kept = keptFlags(flags);
  return (multiplayer || (kept & kDoomMultiplayerBit) == 0) && !(monster && (kept & kMbfFriendlyBit) != 0);
}

// Whether the report's rules count a thing, apart from its skill bits.
constexpr bool reportCounts(std::uint16_t flags, bool multiplayer) {
  return multiplayer || !isMultiplayerItem(static_cast<std::uint8_t>(flags));
}

// Both rule sets read a thing's skill bits alike (the extended rules keep
// the low five bits whatever else they drop), so where a thing counts under
// each rule set and answer depends, beyond its skill bits, only on which of
// these classes its flags fall in.
enum class ThingFlagClass : std::uint8_t {
  Plain,                        // counted by every rule set under either answer
  Friendly,                     // MBF's friendly bit: the extended rules leave it out of the monsters
  ExtendedMultiplayer,          // multiplayer-only by the extended rules alone (bit 16, a higher bit of the low byte)
  ExtendedMultiplayerFriendly,  // both of the above
  Multiplayer,                  // multiplayer-only by both rule sets (a low byte of 16 to 31)
};
constexpr std::size_t kFlagClasses = 5;

struct ClassTraits {
  bool reportMultiplayer;
  bool extendedMultiplayer;
  bool friendly;
};
constexpr std::array<ClassTraits, kFlagClasses> kClassTraits{{
    {false, false, false},
    {false, false, true},
    {false, true, false},
    {false, true, true},
    {true, true, false},
}};

constexpr ThingFlagClass thingFlagClass(std::uint16_t flags) {
  const std::uint16_t kept = keptFlags(flags);
  const bool friendly = (kept & kMbfFriendlyBit) != 0;
  if (isMultiplayerItem(static_cast<std::uint8_t>(flags))) return ThingFlagClass::Multiplayer;
  if ((kept & kDoomMultiplayerBit) != 0) {
    return friendly ? ThingFlagClass::ExtendedMultiplayerFriendly : ThingFlagClass::ExtendedMultiplayer;
  }
  return friendly ? ThingFlagClass::Friendly : ThingFlagClass::Plain;
}

constexpr bool isExtended(RuleSet rules) { return rules == RuleSet::Extended || rules == RuleSet::OtherExtended; }
constexpr bool answerOf(RuleSet rules, bool asked) {
  return rules == RuleSet::Report || rules == RuleSet::Extended ? asked : !asked;
}

// Whether a rule set counts a class's things in a monster's column or another.
constexpr bool classCounts(RuleSet rules, bool asked, ThingFlagClass c, bool monster) {
  const ClassTraits& t = kClassTraits[static_cast<std::size_t>(c)];
  const bool multiplayer = answerOf(rules, asked);
  if (!isExtended(rules)) return multiplayer || !t.reportMultiplayer;
  return (multiplayer || !t.extendedMultiplayer) && !(monster && t.friendly);
}

// The classes say what the rules say, for every flags value whose class the
// pass looks up (the low nine bits; the rules read no higher bit).
constexpr unsigned kClassedBits = 0x01FF;
constexpr bool classesKeepTheRules() {
  for (unsigned f = 0; f <= kClassedBits; ++f) {
    const auto flags = static_cast<std::uint16_t>(f);
    for (bool asked : {false, true}) {
      for (bool monster : {false, true}) {
        const ThingFlagClass c = thingFlagClass(flags);
        for (RuleSet r : {RuleSet::Report, RuleSet::OtherReport}) {
          if (classCounts(r, asked, c, monster) != reportCounts(flags, answerOf(r, asked))) return false;
        }
        for (RuleSet r : {RuleSet::Extended, RuleSet::OtherExtended}) {
          if (classCounts(r, asked, c, monster) != extendedCounts(flags, answerOf(r, asked), monster)) return false;
        }
      }
    }
  }
  return true;
}
static_assert(classesKeepTheRules());

// Thing counts: three groups in 21-bit lanes.
constexpr unsigned kThingLaneBits = 21;
constexpr std::size_t kThingBlock = (std::size_t{1} << kThingLaneBits) - 1;
constexpr Lanes groupLane(Group g) { return Lanes{1} << (static_cast<unsigned>(g) * kThingLaneBits); }
constexpr std::int64_t groupCount(Lanes word, std::size_t g) {
  return static_cast<std::int64_t>((word >> (g * kThingLaneBits)) & ((Lanes{1} << kThingLaneBits) - 1));
}

// One word per class and column slot (column index + 1; slot 0 counts nothing).
constexpr std::size_t kSlots = kColumnCount + 1;
using ThingWords = std::array<Lanes, kFlagClasses * kSlots>;

// What a record adds, by its flags' low nine bits: its groups' lanes, to the
// word of its class (the offset, to which the slot is added). Two tables, so
// that each is one indexed load.
constexpr std::array<Lanes, kClassedBits + 1> kThingLanes = [] {
  std::array<Lanes, kClassedBits + 1> lanes{};
  for (unsigned f = 0; f <= kClassedBits; ++f) {
    for (Group g : kGroups) {
      if (skillBitsSelect(static_cast<std::uint8_t>(f), g)) lanes[f] |= groupLane(g);
    }
  }
  return lanes;
}();
constexpr std::array<std::uint16_t, kClassedBits + 1> kThingClassOffsets = [] {
  std::array<std::uint16_t, kClassedBits + 1> offsets{};
  for (unsigned f = 0; f <= kClassedBits; ++f) {
    offsets[f] =
        static_cast<std::uint16_t>(static_cast<std::size_t>(thingFlagClass(static_cast<std::uint16_t>(f))) * kSlots);
  }
  return offsets;
}();

constexpr std::array<bool, kSlots> kMonsterSlots = [] {
  std::array<bool, kSlots> slots{};
  for (std::size_t c = 0; c < kThingColumns.size(); ++c) slots[c + 1] = kThingColumns[c].section == Section::Monsters;
  return slots;
}();

// For each rule set and column kind (0: not a monster's, 1: a monster's), a
// mask of the examined groups' lanes for each class it counts, none for the others.
using ClassMasks = std::array<std::array<std::array<Lanes, kFlagClasses>, 2>, kRuleSets>;

ClassMasks classMasks(const Choices& choices) {
  Lanes examined = 0;  // every bit of each examined group's lane
  for (Group g : kGroups) {
    if (skillChoiceExamines(choices.skill, g)) examined |= groupLane(g) * ((Lanes{1} << kThingLaneBits) - 1);
  }
  ClassMasks masks{};
  for (std::size_t r = 0; r < kRuleSets; ++r) {
    for (std::size_t monster = 0; monster < 2; ++monster) {
      for (std::size_t c = 0; c < kFlagClasses; ++c) {
        const bool counts =
            classCounts(static_cast<RuleSet>(r), choices.multiplayer, static_cast<ThingFlagClass>(c), monster != 0);
        masks[r][monster][c] = counts ? examined : 0;
      }
    }
  }
  return masks;
}

// Every rule set counts a plain thing under either answer, in every column
// (spreadThings takes one mask for them all).
constexpr bool plainCountsEverywhere() {
  for (RuleSet r : {RuleSet::Report, RuleSet::Extended, RuleSet::OtherReport, RuleSet::OtherExtended}) {
    for (bool asked : {false, true}) {
      for (bool monster : {false, true}) {
        if (!classCounts(r, asked, ThingFlagClass::Plain, monster)) return false;
      }
    }
  }
  return true;
}
static_assert(plainCountsEverywhere());

// Each slot as a mask: every bit set for a monster's column, none for another.
constexpr std::array<Lanes, kSlots> kMonsterSlotBits = [] {
  std::array<Lanes, kSlots> bits{};
  for (std::size_t slot = 0; slot < kSlots; ++slot) bits[slot] = kMonsterSlots[slot] ? ~Lanes{0} : 0;
  return bits;
}();

// Spreads a block's words into the tallies of the first kSets rule sets
// (a constant, so that the loops over them unroll) and raises the boss
// flags: a boss that some examined group counts, on its own level.
// A slot's count word under a rule set is its classes' words through the
// masks. With no branch on a slot's words (plain things are counted alike
// by every rule set, the others are not, and a column holds both or one of
// them about as often as not), the loops run over whole rows of slots,
// several at a time; a class that none of the rule sets counts, or with no
// thing in the block, is passed over. When every class left is plain (as
// in most levels, where the other things are multiplayer-only and the
// answer is no), the rule sets' counts are alike: spread once, added to each.
template <std::size_t kSets>
void spreadThings(const ThingWords& words, const ClassMasks& masks, const LevelIdentity& level, RuleSetThings& into) {
  constexpr auto kPlain = static_cast<std::size_t>(ThingFlagClass::Plain);
  static_assert(kPlain == 0);
  std::array<std::array<Lanes, kSlots>, kSets> counted;
  // Every rule set counts the plain class alike, monster or not.
  const Lanes plain = masks[0][0][kPlain];
  for (std::size_t slot = 0; slot < kSlots; ++slot) counted[0][slot] = words[slot] & plain;
  bool alike = true;  // whether counted[0] stands for every rule set's counts
  for (std::size_t c = 1; c < kFlagClasses; ++c) {
    Lanes anyCounts = 0;
    for (std::size_t r = 0; r < kSets; ++r) anyCounts |= masks[r][0][c] | masks[r][1][c];
    if (anyCounts == 0) continue;
    const Lanes* row = words.data() + c * kSlots;
    Lanes any = 0;
    for (std::size_t slot = 0; slot < kSlots; ++slot) any |= row[slot];
    if (any == 0) continue;
    if (alike) {
      for (std::size_t r = 1; r < kSets; ++r) counted[r] = counted[0];
      alike = false;
    }
    for (std::size_t r = 0; r < kSets; ++r) {
      const Lanes other = masks[r][0][c];
      const Lanes monster = masks[r][1][c];
      if ((other | monster) == 0) continue;  // a class the rule set counts nowhere (multiplayer-only, say)
      for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const Lanes mask = (kMonsterSlotBits[slot] & monster) | (~kMonsterSlotBits[slot] & other);
        counted[r][slot] += row[slot] & mask;
      }
    }
  }
  if (alike) {
    for (std::size_t g = 0; g < 3; ++g) {
      for (std::size_t c = 0; c < kColumnCount; ++c) {
        const std::int64_t count = groupCount(counted[0][c + 1], g);
        for (std::size_t r = 0; r < kSets; ++r) into.tallies[r].groups[g].counts[c] += count;
      }
    }
  } else {
    for (std::size_t r = 0; r < kSets; ++r) {
      for (std::size_t g = 0; g < 3; ++g) {
        std::array<std::int64_t, kColumnCount>& counts = into.tallies[r].groups[g].counts;
        for (std::size_t c = 0; c < kColumnCount; ++c) counts[c] += groupCount(counted[r][c + 1], g);
      }
    }
  }
  const auto bossCounted = [&](std::size_t r, Column column) {
    return counted[alike ? 0 : r][static_cast<std::size_t>(columnIndex(column)) + 1] != 0;
  };
  for (std::size_t r = 0; r < kSets; ++r) {
    BossFlags& boss = into.boss[r];
    if (level.episode == 3 && level.mission == 8 && bossCounted(r, Column::SPM)) boss.spiderMastermind = true;
    if (level.episode == 2 && level.mission == 8 && bossCounted(r, Column::CYB)) boss.cyberdemon = true;
    if (level.map == 30 && bossCounted(r, Column::BS)) boss.bossBrain = true;
  }
}

// ---- LINEDEFS and SECTORS ---------------------------------------------------

// A record's class pair (special_tables.h) is looked up in a table of the
// whole field; its lanes are the report's class and the extended class.
template <std::size_t Pairs>
constexpr std::array<Lanes, Pairs> pairLanes(unsigned laneBits, unsigned extendedFirstLane, bool extendedIsMarks) {
  std::array<Lanes, Pairs> lanes{};
  for (std::size_t pair = 0; pair < Pairs; ++pair) {
    const unsigned report = static_cast<unsigned>(pair >> kPairShift);
    const unsigned extended = static_cast<unsigned>(pair & ((1U << kPairShift) - 1));
    Lanes word = 0;
    // Class c (1 up) counts in lane c - 1.
    if (report != 0 && report <= extendedFirstLane) word |= Lanes{1} << ((report - 1) * laneBits);
    if (extendedIsMarks) {
      for (unsigned m = 0; m < 3; ++m) {
        if ((extended & (1U << m)) != 0) word |= Lanes{1} << ((extendedFirstLane + m) * laneBits);
      }
    } else if (extended != 0 && extended <= extendedFirstLane) {
      word |= Lanes{1} << ((extendedFirstLane + extended - 1) * laneBits);
    }
    lanes[pair] = word;
  }
  return lanes;
}

// Linedefs: exits, secret exits, crushers, teleporters by the report's rules
// in lanes 0 to 3, by the extended rules in lanes 4 to 7, 8 bits each.
constexpr unsigned kLineLaneBits = 8;
constexpr std::size_t kLineBlock = (std::size_t{1} << kLineLaneBits) - 1;
constexpr std::array<Lanes, 64> kLinePairLanes = pairLanes<64>(kLineLaneBits, 4, false);
static_assert(static_cast<unsigned>(LineSpecialClass::Teleporter) == 4 &&
              static_cast<unsigned>(LineClass::Teleporter) == 4);

// Sectors: ends, secrets, damaging floors by the report's rules in lanes 0 to
// 2, the extended marks (end, secret, damage bits) in lanes 3 to 5, 10 bits each.
constexpr unsigned kSectorLaneBits = 10;
constexpr std::size_t kSectorBlock = (std::size_t{1} << kSectorLaneBits) - 1;
constexpr std::array<Lanes, 32> kSectorPairLanes = pairLanes<32>(kSectorLaneBits, 3, true);
static_assert(static_cast<unsigned>(SectorSpecialClass::DamagingFloor) == 3 && kMarkEnd == 1 && kMarkSecret == 2 &&
              kMarkDamage == 4);

constexpr std::int64_t laneOf(Lanes word, unsigned lane, unsigned bits) {
  return static_cast<std::int64_t>((word >> (lane * bits)) & ((Lanes{1} << bits) - 1));
}

// The lanes of records [first, end) by their 16-bit field, in eight words
// taken in turn so that each add waits on the one eight records before,
// and a step of the loop, its count and compare, is spread over eight
// records' two loads and an add. (The words are kept apart: the sum of
// two records' lanes made first, as a compiler may, is one more add a record.)
template <std::size_t RecordSize, std::size_t Field, std::size_t Pairs>
Lanes sumPairLanes(const std::uint8_t* records, std::size_t first, std::size_t end,
                   const std::array<std::uint8_t, 65536>& pairs, const std::array<Lanes, Pairs>& lanes) {
  const auto at = [&](std::size_t i) { return lanes[pairs[readU16(records + i * RecordSize + Field)]]; };
  constexpr std::size_t kWords = 8;
  std::array<Lanes, kWords> words{};
  std::size_t i = first;
  for (; i + kWords <= end; i += kWords) {
    for (std::size_t w = 0; w < kWords; ++w) words[w] += at(i + w);
  }
  for (; i < end; ++i) words[0] += at(i);
  Lanes sum = 0;
  for (Lanes word : words) sum += word;
  return sum;
}

void addLines(Lanes word, LinedefTally& report, LinedefTally& extended) {
  const auto add = [&](LinedefTally& tally, unsigned first) {
    tally.exits += laneOf(word, first, kLineLaneBits);
    tally.secretExits += laneOf(word, first + 1, kLineLaneBits);
    tally.crushers += laneOf(word, first + 2, kLineLaneBits);
    tally.teleporters += laneOf(word, first + 3, kLineLaneBits);
  };
  add(report, 0);
  add(extended, 4);
}

void addSectors(Lanes word, SectorTally& report, SectorTally& extended) {
  const auto add = [&](SectorTally& tally, unsigned first) {
    tally.ends += laneOf(word, first, kSectorLaneBits);
    tally.secrets += laneOf(word, first + 1, kSectorLaneBits);
    tally.damageAreas += laneOf(word, first + 2, kSectorLaneBits);
  };
  add(report, 0);
  add(extended, 3);
}

}  // namespace

void tallyDoomThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                     std::size_t ruleSets, RuleSetThings& into) {
  using R = ThingRecord;
  const RecordCount n = recordCount(records.size(), R::kSize, R::kBytesCounted);
  if (n.total == 0) return;
  ruleSets = ruleSets >= kRuleSets ? kRuleSets : kAskedRuleSets;
  const ClassMasks masks = classMasks(choices);
  const std::array<std::uint8_t, 65536>& slots = columnSlots();
  ThingWords words;
  const auto spread = [&](const ThingWords& w) {
    if (ruleSets == kRuleSets) {
      spreadThings<kRuleSets>(w, masks, level, into);
    } else {
      spreadThings<kAskedRuleSets>(w, masks, level, into);
    }
  };
  const auto add = [&](std::uint16_t type, std::uint16_t flags) {
    const unsigned f = flags & kClassedBits;
    words[std::size_t{kThingClassOffsets[f]} + slots[type]] += kThingLanes[f];
  };
  const auto addRecord = [&](std::size_t i) {
    const std::uint8_t* r = records.data() + i * R::kSize;
    add(readU16(r + R::kType), readU16(r + R::kFlags));
  };
  for (std::size_t first = 0; first < n.whole; first += kThingBlock) {
    const std::size_t end = std::min(n.whole, first + kThingBlock);
    words.fill(0);
    std::size_t i = first;
    for (; i + 2 <= end; i += 2) {
      addRecord(i);
      addRecord(i + 1);
    }
    if (i < end) addRecord(i);
    spread(words);
  }
  if (n.total > n.whole) {
    // The cut last record: a byte of its flags past the cut reads as 0.
    const RecordView r(records, n.whole * R::kSize, R::kSize);
    words.fill(0);
    add(r.u16(R::kType), r.u16(R::kFlags));
    spread(words);
  }
}

void tallyDoomLinedefs(std::span<const std::uint8_t> records, LinedefTally& report, LinedefTally& extended) {
  using R = LinedefRecord;
  const RecordCount n = recordCount(records.size(), R::kSize, R::kBytesCounted);
  const std::array<std::uint8_t, 65536>& pairs = doomLinePairTable();
  for (std::size_t first = 0; first < n.whole; first += kLineBlock) {
    const std::size_t end = std::min(n.whole, first + kLineBlock);
    addLines(sumPairLanes<R::kSize, R::kSpecial>(records.data(), first, end, pairs, kLinePairLanes), report, extended);
  }
  if (n.total > n.whole) {
    // The cut last record: a byte of its special past the cut reads as 0.
    const RecordView r(records, n.whole * R::kSize, R::kSize);
    addLines(kLinePairLanes[pairs[r.u16(R::kSpecial)]], report, extended);
  }
}

void tallyDoomSectors(std::span<const std::uint8_t> records, SectorTally& report, SectorTally& extended) {
  using R = SectorRecord;
  // A counted record holds both bytes of its special (22 and 23 of its 25).
  const std::size_t total = recordsHolding(records.size(), R::kSize, R::kBytesCounted);
  const std::array<std::uint8_t, 65536>& pairs = doomSectorPairTable();
  for (std::size_t first = 0; first < total; first += kSectorBlock) {
    const std::size_t end = std::min(total, first + kSectorBlock);
    addSectors(sumPairLanes<R::kSize, R::kSpecial>(records.data(), first, end, pairs, kSectorPairLanes), report,
               extended);
  }
}

}  // namespace maplog

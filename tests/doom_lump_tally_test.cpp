// The one pass over a Doom-format level's records that counts the report's
// figures, the extended ones and both under the other multiplayer answer:
// over every value of the field each rule set reads (all 65,536 thing flags,
// linedef types and sector specials), each of its figures must be what that
// rule set's own reading gives: the report's tallies that the dialogues run,
// and the extended rules as format_tally.h states them. Lumps are also
// handed over in uneven chunks, and in more records than one block of lanes
// holds, as a huge lump's parts hand them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/doom_lump_tally.h"
#include "analysis/level_tally.h"
#include "analysis/map_records.h"
#include "analysis/special_tables.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

constexpr std::size_t kValues = 65536;

// The extended rules, as format_tally.h states them, for one thing in one
// group: with the reserved bit 256 only the low five bits are kept; bit 16
// makes it multiplayer-only; a friendly (128) monster is left out.
bool extendedRuleCounts(std::uint16_t flags, bool monster, Group group, const Choices& choices) {
  const unsigned kept = (flags & 0x0100) != 0 ? (flags & 0x001F) : flags;
  if (!skillChoiceExamines(choices.skill, group)) return false;
  if (!choices.multiplayer && (kept & 0x0010) != 0) return false;
  if (monster && (kept & 0x0080) != 0) return false;
  const unsigned skill = kept & 0x0007;
  return skill == 0 || (skill & (1U << static_cast<unsigned>(group))) != 0;
}

// The lump in chunks of whole records, of sizes that vary.
template <typename Count>
void inChunks(std::span<const std::uint8_t> lump, std::size_t recordSize, Count count) {
  constexpr std::array<std::size_t, 4> kRecordsPerChunk{1, 7, 300, 4093};
  std::size_t at = 0;
  for (std::size_t i = 0; at < lump.size(); ++i) {
    const std::size_t size = std::min(lump.size() - at, kRecordsPerChunk[i % kRecordsPerChunk.size()] * recordSize);
    count(lump.subspan(at, size));
    at += size;
  }
}

struct ThingKind {
  const char* name;
  std::uint16_t type;
  bool monster;
  Column column;
};
constexpr std::array<ThingKind, 3> kThingKinds{{
    {"a spider mastermind (a monster, a boss)", 7, true, Column::SPM},
    {"a shotgun (no monster)", 2001, false, Column::SHT},
    {"an imp (a monster)", 3001, true, Column::IMP},
}};

// One record for every flags value, of each kind in turn, and one of a type
// no column counts: every rule set under every skill choice and answer.
TEST(DoomLumpTally, EveryThingFlagsValueCountsAsEachRuleSetsOwnRules) {
  for (const ThingKind& kind : kThingKinds) {
    SCOPED_TRACE(kind.name);
    std::vector<ThingRecord> things;
    for (std::size_t f = 0; f < kValues; ++f) things.push_back({kind.type, static_cast<std::uint16_t>(f)});
    things.push_back({9999, 7});
    const Bytes lump = thingsLump(things);
    const LevelIdentity e3m8{3, 8, 0};
    for (int skill = 1; skill <= 7; ++skill) {
      for (bool multiplayer : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "skill " << skill << ", multiplayer " << multiplayer);
        const Choices asked{skill, multiplayer};
        const Choices other{skill, !multiplayer};
        RuleSetThings once;
        inChunks(lump, maplog::ThingRecord::kSize,
                 [&](std::span<const std::uint8_t> chunk) { tallyDoomThings(chunk, asked, e3m8, kRuleSets, once); });
        // The report's rule sets: what the report's own tally gives.
        for (const auto& [rules, choices] :
             {std::pair{RuleSet::Report, asked}, std::pair{RuleSet::OtherReport, other}}) {
          ThingTallies own;
          BossFlags ownBoss;
          tallyThings(lump, choices, e3m8, own, ownBoss);
          EXPECT_EQ(once[rules].groups[0].counts, own.groups[0].counts);
          EXPECT_EQ(once[rules].groups[1].counts, own.groups[1].counts);
          EXPECT_EQ(once[rules].groups[2].counts, own.groups[2].counts);
          EXPECT_EQ(once.boss[static_cast<std::size_t>(rules)].spiderMastermind, ownBoss.spiderMastermind);
        }
        // The extended ones: the stated rules, record by record.
        for (const auto& [rules, choices] :
             {std::pair{RuleSet::Extended, asked}, std::pair{RuleSet::OtherExtended, other}}) {
          bool anywhere = false;
          for (Group g : kGroups) {
            std::int64_t expected = 0;
            for (std::size_t f = 0; f < kValues; ++f) {
              expected += extendedRuleCounts(static_cast<std::uint16_t>(f), kind.monster, g, choices) ? 1 : 0;
            }
            EXPECT_EQ(once[rules][g][kind.column], expected) << static_cast<int>(g);
            EXPECT_EQ(once[rules][g][Column::SPM] + once[rules][g][Column::SHT] + once[rules][g][Column::IMP],
                      expected);
            anywhere = anywhere || expected > 0;
          }
          EXPECT_EQ(once.boss[static_cast<std::size_t>(rules)].spiderMastermind,
                    kind.column == Column::SPM && anywhere);
        }
      }
    }
  }
}

// More records than one block's lanes can count, and a cut last record that
// holds the flags' low byte alone (the high one, 256 here, reads as 0).
TEST(DoomLumpTally, ThingLumpsPastOneBlockAndCutRecordsCountEveryRecord) {
  constexpr std::size_t kRecords = (std::size_t{1} << 21) + 5;
  Bytes lump = thingsLump(std::vector<ThingRecord>(kRecords, ThingRecord{3001, 0x0187}));
  const Bytes last = thingsLump({{3001, 0x0187}});
  lump.insert(lump.end(), last.begin(), last.end() - 1);  // the flags' high byte, 1, cut off
  RuleSetThings once;
  tallyDoomThings(lump, {7, false}, {}, kAskedRuleSets, once);
  for (Group g : kGroups) {
    EXPECT_EQ(once[RuleSet::Report][g][Column::IMP], static_cast<std::int64_t>(kRecords + 1));
    // 0x0187 keeps its low five bits (the friendly bit goes); cut, it is 0x87, friendly.
    EXPECT_EQ(once[RuleSet::Extended][g][Column::IMP], static_cast<std::int64_t>(kRecords));
  }
}

// Every linedef type, whole and with the last record cut at each length that
// still counts: the report's figures are its own tally's, the extended ones
// the sum of Boom's classes, the cut type read with its missing byte as 0.
TEST(DoomLumpTally, EveryLinedefTypeClassesAsBothRuleSets) {
  std::vector<LinedefRecord> lines;
  for (std::size_t s = 0; s < kValues; ++s) lines.push_back({static_cast<std::uint16_t>(s)});
  const Bytes whole = linedefsLump(lines);
  LinedefTally expected;
  for (std::size_t s = 0; s < kValues; ++s) {
    switch (boomLineClass(static_cast<std::int64_t>(s))) {
      case LineClass::Exit: ++expected.exits; break;
      case LineClass::SecretExit: ++expected.secretExits; break;
      case LineClass::Crusher: ++expected.crushers; break;
      case LineClass::Teleporter: ++expected.teleporters; break;
      case LineClass::None: break;
    }
  }
  for (std::size_t cut = 0; cut <= maplog::LinedefRecord::kSize - maplog::LinedefRecord::kBytesCounted; ++cut) {
    SCOPED_TRACE(::testing::Message() << "last record cut by " << cut << " bytes");
    // The last record's type is 0xFFFF, no class: cut after its low byte it
    // reads 0x00FF, no class either, so the extended figures stay.
    const std::span<const std::uint8_t> lump(whole.data(), whole.size() - cut);
    LinedefTally report;
    LinedefTally extended;
    inChunks(lump, maplog::LinedefRecord::kSize,
             [&](std::span<const std::uint8_t> chunk) { tallyDoomLinedefs(chunk, report, extended); });
    LinedefTally own;
    tallyLinedefs(lump, own);
    EXPECT_EQ(std::vector<std::int64_t>({report.exits, report.secretExits, report.crushers, report.teleporters}),
              std::vector<std::int64_t>({own.exits, own.secretExits, own.crushers, own.teleporters}));
    EXPECT_EQ(
        std::vector<std::int64_t>({extended.exits, extended.secretExits, extended.crushers, extended.teleporters}),
        std::vector<std::int64_t>({expected.exits, expected.secretExits, expected.crushers, expected.teleporters}));
  }
  // A cut record counts by the bytes of its type that it holds: 0x2F80 is a
  // generalized crusher to the extended rules, its low byte alone nothing.
  // 0x010B is no class to them, its low byte 11 an exit; to the report's
  // rules both are their low byte.
  const Bytes both = linedefsLump({{0x2F80}, {0x010B}});
  for (std::size_t held = maplog::LinedefRecord::kBytesCounted; held <= maplog::LinedefRecord::kSize; ++held) {
    SCOPED_TRACE(::testing::Message() << "last record holding " << held << " bytes");
    for (std::size_t r = 0; r < 2; ++r) {
      const std::span<const std::uint8_t> lump(both.data() + r * maplog::LinedefRecord::kSize, held);
      LinedefTally report;
      LinedefTally extended;
      tallyDoomLinedefs(lump, report, extended);
      const bool highByte = held > maplog::LinedefRecord::kSpecial + 1;
      EXPECT_EQ(extended.crushers, r == 0 && highByte ? 1 : 0);
      EXPECT_EQ(extended.exits, r == 1 && !highByte ? 1 : 0);
      EXPECT_EQ(report.crushers + report.exits, r == 1 ? 1 : 0);
    }
  }
}

// Every sector special: the report's figures are its own tally's, the
// extended ones the sum of the marks by Boom's and MBF21's rules.
TEST(DoomLumpTally, EverySectorSpecialClassesAsBothRuleSets) {
  std::vector<SectorRecord> sectors;
  for (std::size_t s = 0; s < kValues; ++s) sectors.push_back({static_cast<std::uint16_t>(s)});
  const Bytes lump = sectorsLump(sectors);
  SectorTally expected;
  for (std::size_t s = 0; s < kValues; ++s) {
    const SectorMarks marks = boomSectorMarks(static_cast<std::int64_t>(s));
    expected.ends += marks.end ? 1 : 0;
    expected.secrets += marks.secret ? 1 : 0;
    expected.damageAreas += marks.damage ? 1 : 0;
  }
  SectorTally report;
  SectorTally extended;
  inChunks(lump, maplog::SectorRecord::kSize,
           [&](std::span<const std::uint8_t> chunk) { tallyDoomSectors(chunk, report, extended); });
  SectorTally own;
  BossFlags none;
  tallySectors(lump, own, none);
  EXPECT_EQ(std::vector<std::int64_t>({report.ends, report.secrets, report.damageAreas}),
            std::vector<std::int64_t>({own.ends, own.secrets, own.damageAreas}));
  EXPECT_EQ(std::vector<std::int64_t>({extended.ends, extended.secrets, extended.damageAreas}),
            std::vector<std::int64_t>({expected.ends, expected.secrets, expected.damageAreas}));
}

}  // namespace
}  // namespace maplog::test

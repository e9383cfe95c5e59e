// The figures of Hexen-format levels, UDMF levels and Doom-format levels read
// with Boom's and MBF21's additions: one table of specials per format, one
// fixture level per format with hand-counted figures, and the judgement calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/format_tally.h"
#include "analysis/level_tally.h"
#include "analysis/special_tables.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/wadc_levels.h"

namespace maplog::test {
namespace {

constexpr Choices kAllSkills{7, false};

std::int64_t total(const GroupTally& g) { return std::accumulate(g.counts.begin(), g.counts.end(), std::int64_t{0}); }

// "EMH" with the count of the column in each group, e.g. "101".
std::string groupsCounting(const ThingTallies& t, Column column) {
  std::string out;
  for (Group g : kGroups) out += static_cast<char>('0' + t[g][column]);
  return out;
}

// The four linedef counts as "exits/secret/crushers/teleporters".
std::string lineFigures(const LinedefTally& t) {
  return std::to_string(t.exits) + "/" + std::to_string(t.secretExits) + "/" + std::to_string(t.crushers) + "/" +
         std::to_string(t.teleporters);
}

// The three sector counts as "ends/secrets/damage".
std::string sectorFigures(const SectorTally& t) {
  return std::to_string(t.ends) + "/" + std::to_string(t.secrets) + "/" + std::to_string(t.damageAreas);
}

// What one line of a class adds, in lineFigures' form.
const char* lineOf(LineClass kind) {
  switch (kind) {
    case LineClass::Exit: return "1/0/0/0";
    case LineClass::SecretExit: return "0/1/0/0";
    case LineClass::Crusher: return "0/0/1/0";
    case LineClass::Teleporter: return "0/0/0/1";
    case LineClass::None: break;
  }
  return "0/0/0/0";
}

// ---- Hexen format ----------------------------------------------------------

struct HexenLineCase {
  HexenLinedefRecord line;
  LineClass expected;
};

constexpr std::uint16_t kMonsterCross = 2 << 10;
constexpr std::uint16_t kPlayerUse = 1 << 10;

// Every counted Hexen special, and the ones that are deliberately not counted.
const std::vector<HexenLineCase>& hexenLineCases() {
  static const std::vector<HexenLineCase> cases{
      {{28}, LineClass::Crusher},
      {{42}, LineClass::Crusher},
      {{43}, LineClass::Crusher},
      {{44}, LineClass::Crusher},
      {{45}, LineClass::Crusher},
      {{46}, LineClass::Crusher},
      {{94}, LineClass::Crusher},
      {{97}, LineClass::Crusher},
      {{99}, LineClass::Crusher},
      {{104}, LineClass::Crusher},
      {{168}, LineClass::Crusher},
      {{169}, LineClass::Crusher},
      {{195}, LineClass::Crusher},
      {{196}, LineClass::Crusher},
      {{197}, LineClass::Crusher},
      {{205}, LineClass::Crusher},
      {{254}, LineClass::Crusher},
      {{255}, LineClass::Crusher},
      {{70}, LineClass::Teleporter},
      {{71}, LineClass::Teleporter},
      {{154}, LineClass::Teleporter},
      {{215}, LineClass::Teleporter},
      {{243}, LineClass::Exit},
      {{244}, LineClass::SecretExit},
      // Judgement calls: a new map or the end of the game leaves the level.
      {{74}, LineClass::Exit},
      {{75}, LineClass::Exit},
      // Generic_Floor and Generic_Ceiling crush only with flag 16 in arg 4.
      {{200, {1, 8, 64, 0, 16}}, LineClass::Crusher},
      {{201, {1, 8, 64, 0, 16 | 8}}, LineClass::Crusher},
      {{200, {1, 8, 64, 0, 8}}, LineClass::None},
      {{201, {16, 16, 16, 16, 0}}, LineClass::None},
      // A teleporter only monsters set off is no teleporter; a used one is.
      {{70, {}, kMonsterCross}, LineClass::None},
      {{70, {}, kPlayerUse}, LineClass::Teleporter},
      {{243, {}, kMonsterCross}, LineClass::Exit},
      // Script-chosen and monster teleports, doors, polyobjects, nothing.
      {{76}, LineClass::None},
      {{77}, LineClass::None},
      {{78}, LineClass::None},
      {{39}, LineClass::None},
      {{12}, LineClass::None},
      {{1}, LineClass::None},
      {{0}, LineClass::None},
      // Doom-format numbers mean other things here: 11 is Door_Open, 52 Scroll_Wall.
      {{11}, LineClass::None},
      {{52}, LineClass::None},
      {{124}, LineClass::None},
  };
  return cases;
}

TEST(HexenFormat, EachLinedefSpecialCountsAsItsTableSays) {
  for (const HexenLineCase& c : hexenLineCases()) {
    LinedefTally tally;
    tallyHexenLinedefs(hexenLinedefsLump({c.line}), tally);
    EXPECT_EQ(lineFigures(tally), lineOf(c.expected))
        << "special " << int(c.line.special) << " arg4 " << int(c.line.args[4]) << " flags " << c.line.flags;
  }
}

struct SectorCase {
  std::uint16_t special;
  const char* expected;  // ends/secrets/damage
};

TEST(HexenFormat, EachSectorTypeAndGeneralizedBitCounts) {
  const SectorCase cases[] = {
      {75, "1/0/0"},
      {68, "0/0/1"},
      {69, "0/0/1"},
      {71, "0/0/1"},
      {80, "0/0/1"},
      {82, "0/0/1"},
      {83, "0/0/1"},
      {84, "0/0/1"},
      {85, "0/0/1"},
      {105, "0/0/1"},
      {115, "0/0/1"},
      {116, "0/0/1"},
      {0x0100, "0/0/1"},
      {0x0200, "0/0/1"},
      {0x0300, "0/0/1"},
      {0x0400, "0/1/0"},
      {0x0600, "0/1/1"},
      {0x0400 | 71, "0/1/1"},
      {0x0400 | 75, "1/1/0"},
      {0x0300 | 75, "1/0/0"},
      // Doom-format numbers mean nothing here; wind, lights, friction neither.
      {9, "0/0/0"},
      {11, "0/0/0"},
      {16, "0/0/0"},
      {40, "0/0/0"},
      {1, "0/0/0"},
      {0x0800, "0/0/0"},
      {0, "0/0/0"},
  };
  for (const SectorCase& c : cases) {
    SectorTally tally;
    BossFlags boss;
    tallyZdoomSectors(sectorsLump({{c.special}}), tally, boss);
    EXPECT_EQ(sectorFigures(tally), c.expected) << "special " << c.special;
  }
}

// One Hexen-format level with every counted special once, counted by hand.
struct HexenFixture {
  std::vector<HexenThingRecord> things{
      {1},             // player 1 start, every group
      {3004},          // HUM
      {3001, 0x0101},  // IMP, easy only
      {3002, 0x0104},  // DEM, hard only
      {9, 0x0007},     // SRG without the single-player bit: multiplayer only
      {3005, 0x2107},  // CAC, friendly: left out
      {2012, 0x0100},  // MED with no skill bit: every group
      {2001, 0x0702},  // SHT, medium, every mode
  };
  std::vector<HexenLinedefRecord> lines;
  std::vector<SectorRecord> sectors{{75}, {69}, {71}, {0x0400}, {0x0400 | 0x0200}, {9}, {0}};

  HexenFixture() {
    for (const HexenLineCase& c : hexenLineCases()) lines.push_back(c.line);
  }
};

TEST(HexenFormat, FixtureLevelGivesTheHandCountedFigures) {
  const HexenFixture f;
  const LevelCounts counts = countHexenLevel(hexenThingsLump(f.things), hexenLinedefsLump(f.lines),
                                             sectorsLump(f.sectors), kAllSkills, {0, 0, 1});
  ASSERT_TRUE(counts.counted) << counts.reason;
  EXPECT_EQ(groupsCounting(counts.things, Column::Coop1), "111");
  EXPECT_EQ(groupsCounting(counts.things, Column::HUM), "111");
  EXPECT_EQ(groupsCounting(counts.things, Column::IMP), "100");
  EXPECT_EQ(groupsCounting(counts.things, Column::DEM), "001");
  EXPECT_EQ(groupsCounting(counts.things, Column::SRG), "000");
  EXPECT_EQ(groupsCounting(counts.things, Column::CAC), "000");
  EXPECT_EQ(groupsCounting(counts.things, Column::MED), "111");
  EXPECT_EQ(groupsCounting(counts.things, Column::SHT), "010");
  EXPECT_EQ(total(counts.things[Group::Easy]), 4);
  EXPECT_EQ(total(counts.things[Group::Medium]), 4);
  EXPECT_EQ(total(counts.things[Group::Hard]), 4);
  // Exits 243, 74, 75, 243 monster-crossed; secret 244; crushers: 18 named
  // and two generic; teleporters 70, 71, 154, 215 and the used 70.
  EXPECT_EQ(lineFigures(counts.linedefs), "4/1/20/5");
  EXPECT_EQ(sectorFigures(counts.sectors), "1/2/3");

  // With multiplayer things the sergeant counts too; the friend never does.
  const LevelCounts multi = countHexenLevel(hexenThingsLump(f.things), {}, {}, {7, true}, {});
  EXPECT_EQ(groupsCounting(multi.things, Column::SRG), "111");
  EXPECT_EQ(groupsCounting(multi.things, Column::CAC), "000");
  // A skill choice leaves the other groups at zero.
  const LevelCounts hard = countHexenLevel(hexenThingsLump(f.things), {}, {}, {3, false}, {});
  EXPECT_EQ(total(hard.things[Group::Easy]), 0);
  EXPECT_EQ(total(hard.things[Group::Medium]), 0);
  EXPECT_EQ(groupsCounting(hard.things, Column::DEM), "001");
}

TEST(HexenFormat, ALevelWithHexensOwnThingsIsNotCounted) {
  const LevelCounts wendigo = countHexenLevel(hexenThingsLump({{1}, {8020}}), {}, {}, kAllSkills, {});
  EXPECT_FALSE(wendigo.counted);
  EXPECT_EQ(wendigo.reason, "thing type 8020 (Wendigo) is Hexen's: the level is made for Hexen, not Doom");
  // Even a thing the skill filter leaves out shows what the level is for.
  const LevelCounts anchor = countHexenLevel(hexenThingsLump({{3000, 0x0000}}), {}, {}, {1, false}, {});
  EXPECT_FALSE(anchor.counted);
  // Types Hexen shares with Doom's numbering are no sign: 10 and 13 are Doom
  // decorations and keys too, 3001 is the imp.
  const LevelCounts shared = countHexenLevel(hexenThingsLump({{10}, {13}, {3001}}), {}, {}, kAllSkills, {});
  EXPECT_TRUE(shared.counted);
}

TEST(HexenFormat, BossesEndTheirOwnLevelAtTheFirstSector) {
  const Bytes brain = hexenThingsLump({{88}});
  EXPECT_EQ(countHexenLevel(brain, {}, sectorsLump({{0}, {0}}), kAllSkills, {0, 0, 30}).sectors.ends, 1);
  EXPECT_EQ(countHexenLevel(brain, {}, sectorsLump({{0}}), kAllSkills, {0, 0, 29}).sectors.ends, 0);
  EXPECT_EQ(countHexenLevel(brain, {}, {}, kAllSkills, {0, 0, 30}).sectors.ends, 0);
  const Bytes spider = hexenThingsLump({{7, 0x0104}});
  EXPECT_EQ(countHexenLevel(spider, {}, sectorsLump({{75}}), kAllSkills, {3, 8, 0}).sectors.ends, 2);
  EXPECT_EQ(countHexenLevel(spider, {}, sectorsLump({{75}}), {1, false}, {3, 8, 0}).sectors.ends, 1);
}

TEST(HexenFormat, CutLastRecordsCountWhenTheirFieldsArePresent) {
  const Bytes two = hexenThingsLump({{3004}, {3004}});
  // A thing needs its type and flags (14 bytes), a line its special (7).
  const std::vector<std::pair<std::size_t, int>> thingCases{{40, 2}, {34, 2}, {33, 1}, {14, 1}, {13, 0}};
  for (const auto& [size, expected] : thingCases) {
    const LevelCounts c = countHexenLevel(std::span(two.data(), size), {}, {}, kAllSkills, {});
    EXPECT_EQ(c.things[Group::Easy][Column::HUM], expected) << size << " bytes";
  }
  const Bytes lines = hexenLinedefsLump({{243}, {243}});
  EXPECT_EQ(countHexenLevel({}, std::span(lines.data(), 23), {}, kAllSkills, {}).linedefs.exits, 2);
  EXPECT_EQ(countHexenLevel({}, std::span(lines.data(), 22), {}, kAllSkills, {}).linedefs.exits, 1);
}

// The first level's lumps of a WAD file, by name, read from its directory.
std::map<std::string, Bytes> firstLevelLumps(const std::string& path) {
  const std::string wad = readFile(path);
  const auto s32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint8_t>(wad[at]) | static_cast<std::uint8_t>(wad[at + 1]) << 8 |
                                     static_cast<std::uint8_t>(wad[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(wad[at + 3])) << 24);
  };
  std::map<std::string, Bytes> lumps;
  const std::int32_t count = s32(4);
  const std::int32_t directory = s32(8);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t entry = static_cast<std::size_t>(directory) + 16 * static_cast<std::size_t>(i);
    const std::string name = wad.substr(entry + 8, 8).c_str();
    const std::size_t offset = static_cast<std::size_t>(s32(entry));
    const std::size_t size = static_cast<std::size_t>(s32(entry + 4));
    lumps.emplace(name, Bytes(wad.begin() + static_cast<std::ptrdiff_t>(offset),
                              wad.begin() + static_cast<std::ptrdiff_t>(offset + size)));
  }
  return lumps;
}

// The four Hexen-format examples of Debian's wadc: two are made for Hexen (its
// wendigos and mana, its polyobject anchors), two for Doom engines with slopes,
// whose one player start lacks the single-player bit.
TEST(HexenFormat, WadcExamplesEndToEnd) {
  TempDir dir;
  struct Expected {
    const char* name;
    bool counted;
    const char* reason;
  };
  const Expected expected[] = {
      {"hexen_ex", false, "thing type 8020 (Wendigo) is Hexen's: the level is made for Hexen, not Doom"},
      {"polyobj", false, "thing type 3000 (Polyobject Anchor) is Hexen's: the level is made for Hexen, not Doom"},
      {"slopesphere", true, ""},
      {"slopetest", true, ""},
  };
  for (const Expected& e : expected) {
    const std::optional<std::string> wad = compileWadcExample(e.name, dir.path());
    if (!wad) GTEST_SKIP() << "wadccli or the example " << e.name << " is missing: install the Debian package wadc";
    std::map<std::string, Bytes> lumps = firstLevelLumps(*wad);
    ASSERT_TRUE(lumps.contains("BEHAVIOR")) << e.name;
    ASSERT_EQ(lumps["THINGS"].size() % 20, 0U) << e.name;
    for (const Choices choices : {Choices{7, false}, Choices{7, true}}) {
      const LevelCounts counts =
          countHexenLevel(lumps["THINGS"], lumps["LINEDEFS"], lumps["SECTORS"], choices, {0, 0, 1});
      EXPECT_EQ(counts.counted, e.counted) << e.name;
      EXPECT_EQ(counts.reason, e.reason) << e.name;
      EXPECT_EQ(lineFigures(counts.linedefs), "0/0/0/0") << e.name;
      EXPECT_EQ(sectorFigures(counts.sectors), "0/0/0") << e.name;
      if (e.counted) {
        // One player start, flags 7: multiplayer only; nothing else counts.
        EXPECT_EQ(groupsCounting(counts.things, Column::Coop1), choices.multiplayer ? "111" : "000") << e.name;
        for (Group g : kGroups) EXPECT_EQ(total(counts.things[g]), choices.multiplayer ? 1 : 0) << e.name;
      }
    }
  }
}

// ---- Doom format with Boom's and MBF21's additions ---------------------------

struct BoomLineCase {
  std::uint16_t special;
  LineClass expected;
};

TEST(BoomExtended, EachLinedefTypeCountsAsItsTableSays) {
  const BoomLineCase cases[] = {
      // The Doom-format rows.
      {11, LineClass::Exit},
      {52, LineClass::Exit},
      {51, LineClass::SecretExit},
      {124, LineClass::SecretExit},
      {39, LineClass::Teleporter},
      {97, LineClass::Teleporter},
      {6, LineClass::Crusher},
      {25, LineClass::Crusher},
      {41, LineClass::Crusher},
      {43, LineClass::Crusher},
      {44, LineClass::Crusher},
      {49, LineClass::Crusher},
      {55, LineClass::Crusher},
      {56, LineClass::Crusher},
      {57, LineClass::Crusher},
      {65, LineClass::Crusher},
      {72, LineClass::Crusher},
      {73, LineClass::Crusher},
      {74, LineClass::Crusher},
      {77, LineClass::Crusher},
      {94, LineClass::Crusher},
      {141, LineClass::Crusher},
      // Boom's extended exits, crushers and teleporters.
      {197, LineClass::Exit},
      {198, LineClass::SecretExit},
      {145, LineClass::Crusher},
      {150, LineClass::Crusher},
      {152, LineClass::Crusher},
      {164, LineClass::Crusher},
      {165, LineClass::Crusher},
      {167, LineClass::Crusher},
      {168, LineClass::Crusher},
      {183, LineClass::Crusher},
      {184, LineClass::Crusher},
      {185, LineClass::Crusher},
      {187, LineClass::Crusher},
      {188, LineClass::Crusher},
      {174, LineClass::Teleporter},
      {195, LineClass::Teleporter},
      {207, LineClass::Teleporter},
      {208, LineClass::Teleporter},
      {209, LineClass::Teleporter},
      {210, LineClass::Teleporter},
      {243, LineClass::Teleporter},
      {244, LineClass::Teleporter},
      {262, LineClass::Teleporter},
      {263, LineClass::Teleporter},
      // Monster-only teleporters are none (267's low byte 11 is no exit here).
      {125, LineClass::None},
      {126, LineClass::None},
      {264, LineClass::None},
      {265, LineClass::None},
      {266, LineClass::None},
      {267, LineClass::None},
      {268, LineClass::None},
      {269, LineClass::None},
      // Generalized crushers, and floors and ceilings with the crush bit.
      {0x2F80, LineClass::Crusher},
      {0x2FFF, LineClass::Crusher},
      {0x6000 | 0x1000, LineClass::Crusher},
      {0x7FFF, LineClass::Crusher},
      {0x4000 | 0x1000, LineClass::Crusher},
      {0x5FFF, LineClass::Crusher},
      // A generalized ceiling down to the floor, as 41 and 43 are.
      {0x4000 | (4 << 7), LineClass::Crusher},
      {0x6000, LineClass::None},
      {0x6000 | (4 << 7), LineClass::None},
      {0x4000, LineClass::None},
      {0x4000 | (3 << 7), LineClass::None},
      // Doors, locked doors, lifts, stairs; MBF21's scrollers; beyond the ranges.
      {0x3C00, LineClass::None},
      {0x3800, LineClass::None},
      {0x3400, LineClass::None},
      {0x3000, LineClass::None},
      {0x2F7F, LineClass::None},
      {1024, LineClass::None},
      {0x8000, LineClass::None},
      {0, LineClass::None},
      {267 + 256, LineClass::None},
  };
  for (const BoomLineCase& c : cases) {
    LinedefTally tally;
    tallyLinedefsExtended(linedefsLump({{c.special}}), tally);
    EXPECT_EQ(lineFigures(tally), lineOf(c.expected)) << "type " << c.special;
  }
}

TEST(BoomExtended, EachSectorSpecialAndGeneralizedBitCounts) {
  const SectorCase cases[] = {
      // Below 32 the Doom meaning.
      {9, "0/1/0"},
      {11, "1/0/0"},
      {4, "0/0/1"},
      {5, "0/0/1"},
      {7, "0/0/1"},
      {16, "0/0/1"},
      {17, "0/0/0"},
      // The damage bits, the secret bit, and both at once.
      {0x20, "0/0/1"},
      {0x40, "0/0/1"},
      {0x60, "0/0/1"},
      {0x80, "0/1/0"},
      {0xA0, "0/1/1"},
      {0x80 | 1, "0/1/0"},
      // From 32 up the low bits are lighting only; 4 still sets the damage bits.
      {0x80 | 4, "0/1/1"},
      {0x100 | 4, "0/0/1"},
      {0x80 | 9, "0/1/0"},
      {0x100 | 11, "0/0/0"},
      {32 | 9, "0/0/1"},
      // Friction and wind change nothing.
      {0x100, "0/0/0"},
      {0x200, "0/0/0"},
      // MBF21's alternate damage mode: 0 and 1 kill, 2 and 3 end the level.
      {0x1000, "0/0/1"},
      {0x1000 | 0x20, "0/0/1"},
      {0x1000 | 0x40, "1/0/0"},
      {0x1000 | 0x60, "1/0/0"},
      {0x1000 | 0x80, "0/1/1"},
      {0x2000, "0/0/0"},
  };
  for (const SectorCase& c : cases) {
    SectorTally tally;
    BossFlags boss;
    tallySectorsExtended(sectorsLump({{c.special}}), tally, boss);
    EXPECT_EQ(sectorFigures(tally), c.expected) << "special " << c.special;
  }
}

struct BoomThingCase {
  ThingRecord thing;
  bool multiplayer;
  Column column;
  const char* groups;
};

TEST(BoomExtended, ThingFlagsOfBoomAndMbf) {
  const BoomThingCase cases[] = {
      // Multiplayer-only is bit 16 alone: 48 and 112 are too, unlike the Doom-format rule.
      {{3004, 16}, false, Column::HUM, "000"},
      {{3004, 16 | 7}, true, Column::HUM, "111"},
      {{3004, 32 | 16 | 7}, false, Column::HUM, "000"},
      {{3004, 64 | 16 | 1}, false, Column::HUM, "000"},
      // Not in deathmatch and not in coop change nothing.
      {{3004, 32 | 64 | 7}, false, Column::HUM, "111"},
      {{3004, 32 | 2}, true, Column::HUM, "010"},
      // A friendly monster is left out; a friendly pick-up is not a monster.
      {{3004, 128 | 7}, false, Column::HUM, "000"},
      {{3004, 128 | 7}, true, Column::HUM, "000"},
      {{2012, 128 | 7}, false, Column::MED, "111"},
      // The reserved bit voids the bits above the multiplayer bit, and only those.
      {{3004, 256 | 128 | 7}, false, Column::HUM, "111"},
      {{3004, 256 | 32 | 4}, false, Column::HUM, "001"},
      {{3004, 256 | 16 | 7}, false, Column::HUM, "000"},
      // The Doom-format skill rule: no skill bit is every group.
      {{3004, 0}, false, Column::HUM, "111"},
      {{3004, 8}, false, Column::HUM, "111"},
  };
  for (const BoomThingCase& c : cases) {
    ThingTallies tallies;
    BossFlags boss;
    tallyThingsExtended(thingsLump({c.thing}), {7, c.multiplayer}, {}, tallies, boss);
    EXPECT_EQ(groupsCounting(tallies, c.column), c.groups) << "flags " << c.thing.flags << (c.multiplayer ? " mp" : "");
  }
}

// One Boom level with each generalized type, counted by hand.
TEST(BoomExtended, FixtureLevelGivesTheHandCountedFigures) {
  const std::vector<ThingRecord> things{{1}, {3004, 7}, {3001, 48 | 7}, {3002, 128 | 7}, {2012, 256 | 128 | 1}};
  const std::vector<LinedefRecord> lines{
      {11},  {197}, {198}, {0x2F85}, {0x6000 | 0x1000}, {0x4000 | 0x1000}, {0x4000 | (4 << 7)},
      {164}, {207}, {243}, {267},    {0x3C00}};
  const std::vector<SectorRecord> sectors{{9}, {0x80}, {0x60}, {0xA0}, {0x1000 | 0x40}, {11}, {0x100}};
  const LevelCounts counts =
      countDoomExtended(thingsLump(things), linedefsLump(lines), sectorsLump(sectors), kAllSkills, {});
  EXPECT_TRUE(counts.counted);
  EXPECT_EQ(groupsCounting(counts.things, Column::Coop1), "111");
  EXPECT_EQ(groupsCounting(counts.things, Column::HUM), "111");
  EXPECT_EQ(groupsCounting(counts.things, Column::IMP), "000");  // flags 55: multiplayer only
  EXPECT_EQ(groupsCounting(counts.things, Column::DEM), "000");  // friendly
  EXPECT_EQ(groupsCounting(counts.things, Column::MED), "100");  // reserved bit voids "friendly"
  EXPECT_EQ(lineFigures(counts.linedefs), "2/1/5/2");
  EXPECT_EQ(sectorFigures(counts.sectors), "2/3/2");

  // The same bytes by the Doom-format rules: 267 is an exit by its low byte,
  // the flags-55 imp counts, the generalized bits mean other low bytes.
  ThingTallies vanilla;
  BossFlags boss;
  tallyThings(thingsLump(things), kAllSkills, {}, vanilla, boss);
  EXPECT_EQ(groupsCounting(vanilla, Column::IMP), "111");
  LinedefTally vanillaLines;
  tallyLinedefs(linedefsLump(lines), vanillaLines);
  EXPECT_EQ(vanillaLines.exits, 2);  // 11 and 267
}

// A level of Doom-format types and flags only: the extended figures are the
// Doom-format figures, every count and the boss end included.
TEST(BoomExtended, DoomFormatLevelsGiveTheDoomFormatFigures) {
  std::vector<ThingRecord> things;
  for (std::uint16_t flags = 0; flags < 16; ++flags) {
    for (std::uint16_t type : {1, 3004, 9, 7, 16, 88, 2001, 2012, 6, 39, 2035, 89}) things.push_back({type, flags});
  }
  things.push_back({3004, 16 | 7});
  std::vector<LinedefRecord> lines;
  std::vector<SectorRecord> sectors;
  for (std::uint16_t s = 0; s < 142; ++s) lines.push_back({s});
  for (std::uint16_t s = 0; s < 18; ++s) sectors.push_back({s});
  for (const LevelIdentity level : {LevelIdentity{3, 8, 0}, LevelIdentity{2, 8, 30}, LevelIdentity{1, 1, 1}}) {
    for (const Choices choices : {Choices{7, false}, Choices{7, true}, Choices{2, false}, Choices{6, true}}) {
      const LevelCounts extended =
          countDoomExtended(thingsLump(things), linedefsLump(lines), sectorsLump(sectors), choices, level);
      ThingTallies t;
      BossFlags boss;
      LinedefTally l;
      SectorTally s;
      tallyThings(thingsLump(things), choices, level, t, boss);
      tallyLinedefs(linedefsLump(lines), l);
      tallySectors(sectorsLump(sectors), s, boss);
      for (Group g : kGroups) EXPECT_EQ(extended.things[g].counts, t[g].counts);
      EXPECT_EQ(lineFigures(extended.linedefs), lineFigures(l));
      EXPECT_EQ(sectorFigures(extended.sectors), sectorFigures(s)) << level.episode << level.mission << level.map;
    }
  }
}

// The record loops look specials up in tables built once from the rules; a
// table that drifts from its rule would count silently wrong.
TEST(SpecialTables, LookupTablesAgreeWithTheRulesForEveryValue) {
  const auto bits = [](const SectorMarks& m) {
    return (m.end ? kMarkEnd : 0) | (m.secret ? kMarkSecret : 0) | (m.damage ? kMarkDamage : 0);
  };
  for (std::int64_t v = 0; v < 65536; ++v) {
    const auto i = static_cast<std::size_t>(v);
    ASSERT_EQ(boomLineClassTable()[i], boomLineClass(v)) << v;
    ASSERT_EQ(boomSectorMarkTable()[i], bits(boomSectorMarks(v))) << v;
    ASSERT_EQ(zdoomSectorMarkTable()[i], bits(zdoomSectorMarks(v))) << v;
    ASSERT_EQ(hexenOnlyTypeTable()[i], hexenOnlyThing(v).has_value()) << v;
    if (v < 256) {
      ASSERT_EQ(hexenLineClassTable()[i], hexenLineClass(v)) << v;
    }
  }
}

}  // namespace
}  // namespace maplog::test

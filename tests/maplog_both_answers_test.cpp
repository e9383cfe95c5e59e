// One walk of a WAD gives the figures of both multiplayer answers (the
// catalogue and the pages hold both): for every level, what the walk counts
// for the other answer equals what a walk with that answer gives, and the
// asked answer's figures are those of a walk that asks for one answer only.
// The fixtures hold what makes the answers differ: bosses that count only in
// multiplayer games, on their own levels and ending the next one, two THINGS
// lumps in a level, lumps before any marker, lumps read in parts, Boom's and
// MBF's flags, Hexen-format and UDMF levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "maplog/read_wad.h"
#include "platform/input_file.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// The Doom format's multiplayer item (flags 16 to 31), here in all groups.
constexpr std::uint16_t kMultiplayerOnly = 16 | 7;
// Bit 16 with a high digit of 3: a multiplayer item by Boom's rules only.
constexpr std::uint16_t kBoomMultiplayerOnly = 32 | 16 | 7;

template <typename Record>
std::vector<Record> times(const std::vector<Record>& records, std::size_t n) {
  std::vector<Record> out;
  for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), records.begin(), records.end());
  return out;
}

Bytes bossLevels() {
  return WadBuilder()
      .level("E3M8", {{7, kMultiplayerOnly}, {3004, 7}, {2012, 16 | 1}, {3001, 128 | 7}}, {{11}, {197}},
             {{0}, {9}, {11}, {0x60}})
      .level("E2M8", {{16, 16 | 4}, {16, 4}, {2048, kBoomMultiplayerOnly}}, {{52}}, {{0}})
      .level("E3M8", {{7, kBoomMultiplayerOnly}}, {}, {{5}})  // the report counts it in both answers
      .level("MAP30", {{88, kMultiplayerOnly}, {7, 7}, {2001, 16 | 2}}, {{124}}, {{5}, {9}})
      .build();
}

Bytes bossEndsInTheNextLevel() {
  // E3M8's SECTORS lump is empty and E2M8 has none: their bosses' ends are
  // made at the next level's first sector record in the report's figures.
  return WadBuilder()
      .level("E3M8", {{7, kMultiplayerOnly}, {3004, 7}})
      .level("E3M9", {{3004, 7}}, {}, {{0}, {9}})
      .lump("E2M8")
      .lump("THINGS", thingsLump({{16, kMultiplayerOnly}}))
      .level("E2M9", {{3001, 16 | 3}}, {}, {{11}})
      .build();
}

Bytes twoThingsLumps() {
  return WadBuilder()
      .lump("MAP30")
      .lump("THINGS", thingsLump({{3004, 7}, {2012, kBoomMultiplayerOnly}}))
      .lump("THINGS", thingsLump({{88, kMultiplayerOnly}, {3001, 16 | 4}}))
      .lump("LINEDEFS", linedefsLump({{11}, {0x6000 | 0x1000}}))
      .lump("SECTORS", sectorsLump({{0}, {9}}))
      .lump("SECTORS", sectorsLump({{7}}))
      .level("MAP31", {{3004, kMultiplayerOnly}}, {}, {{0}})
      .build();
}

Bytes lumpsBeforeAnyMarker() {
  return WadBuilder()
      .lump("PLAYPAL", Bytes(8))
      .lump("THINGS", thingsLump({{3001, kMultiplayerOnly}, {2011, 7}}))
      .lump("SECTORS", sectorsLump({{9}}))
      .level("MAP30", {{88, kMultiplayerOnly}}, {}, {{0}})
      .build();
}

Bytes lumpsReadInParts() {
  // Well over 16 chunks of 8192 records per lump, so each is read in parts;
  // the boss is in the last part of its lump.
  std::vector<ThingRecord> things =
      times(std::vector<ThingRecord>{{3004, kMultiplayerOnly}, {3001, kBoomMultiplayerOnly}, {2012, 7}}, 50000);
  things.push_back({7, kMultiplayerOnly});
  return WadBuilder()
      .level("E3M8", things, times(std::vector<LinedefRecord>{{11}, {198}}, 80000),
             times(std::vector<SectorRecord>{{9}, {0x80}}, 80000))
      .build();
}

Bytes otherFormats() {
  // A Hexen-format MAP30 whose first thing, read as Doom-format records by
  // the walk, is a multiplayer boss brain (z 88, angle 0x17), and that has
  // no SECTORS lump: in the report's walk its end falls to MAP31.
  Bytes hexenThings(20, 0);
  putU16(hexenThings, 6, 88);
  putU16(hexenThings, 8, kMultiplayerOnly);
  putU16(hexenThings, 10, 3004);
  putU16(hexenThings, 12, 0x0107);
  const Bytes more = hexenThingsLump({{88, 0x0007}, {3001, 0x0007}, {2012, 0x0103}});
  hexenThings.insert(hexenThings.end(), more.begin(), more.end());
  return WadBuilder()
      .lump("MAP30")
      .lump("THINGS", hexenThings)
      .lump("LINEDEFS", hexenLinedefsLump({{243}}))
      .lump("BEHAVIOR")
      .level("MAP31", {{3004, 7}}, {}, {{0}})
      .hexenLevel("E3M8", {{7, 0x0007}, {3004, 0x0107}}, {{243}}, {{0}, {1024}})
      .udmfLevel("MAP30",
                 "namespace = \"zdoom\";\n"
                 "sector { special = 1024; }\n"
                 "thing { type = 88; skill1 = true; skill4 = true; }\n"
                 "thing { type = 3004; skill3 = true; single = true; }\n"
                 "thing { type = 3001; skill3 = true; skill5 = true; }\n")
      .udmfLevel("MAP07", "namespace = \"heretic\";\nthing { type = 3004; skill1 = true; }\n")
      .build();
}

struct Fixture {
  const char* name;
  Bytes (*make)();
};
constexpr Fixture kFixtures[] = {
    {"boss levels", bossLevels},
    {"boss ends in the next level", bossEndsInTheNextLevel},
    {"two THINGS lumps", twoThingsLumps},
    {"lumps before any marker", lumpsBeforeAnyMarker},
    {"lumps read in parts", lumpsReadInParts},
    {"Hexen and UDMF levels", otherFormats},
};

WadFigures readAs(const std::string& path, Choices choices, bool bothAnswers) {
  ReadRequest request;
  request.choices = choices;
  request.bothAnswers = bothAnswers;
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(path, error);
  EXPECT_TRUE(file) << error;
  if (!file) return {};
  return readWad(*file, path, std::nullopt, request);
}

void expectSameGroups(const std::vector<GroupFigures>& got, const std::vector<GroupFigures>& want,
                      const std::string& where) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].group, want[i].group) << where;
    EXPECT_EQ(got[i].tally.counts, want[i].tally.counts) << where << " group " << i;
    EXPECT_EQ(got[i].derived.health, want[i].derived.health) << where;
    EXPECT_EQ(got[i].derived.armour, want[i].derived.armour) << where;
    EXPECT_EQ(got[i].derived.kind, want[i].derived.kind) << where;
    EXPECT_EQ(got[i].derived.monsterTotal, want[i].derived.monsterTotal) << where;
    EXPECT_EQ(got[i].derived.firepowerTotal, want[i].derived.firepowerTotal) << where;
    EXPECT_EQ(got[i].derived.ratio, want[i].derived.ratio) << where;
  }
}

void expectSameLines(const LinedefTally& got, const LinedefTally& want, const std::string& where) {
  EXPECT_EQ(got.exits, want.exits) << where;
  EXPECT_EQ(got.secretExits, want.secretExits) << where;
  EXPECT_EQ(got.crushers, want.crushers) << where;
  EXPECT_EQ(got.teleporters, want.teleporters) << where;
}

void expectSameSectors(const SectorTally& got, const SectorTally& want, const std::string& where) {
  EXPECT_EQ(got.ends, want.ends) << where;
  EXPECT_EQ(got.secrets, want.secrets) << where;
  EXPECT_EQ(got.damageAreas, want.damageAreas) << where;
}

void expectSameExtended(const std::optional<ExtendedFigures>& got, const std::optional<ExtendedFigures>& want,
                        const std::string& where) {
  ASSERT_EQ(got.has_value(), want.has_value()) << where;
  if (!got) return;
  expectSameGroups(got->groups, want->groups, where + " extended");
  expectSameLines(got->linedefs, want->linedefs, where + " extended");
  expectSameSectors(got->sectors, want->sectors, where + " extended");
}

// What tells the answers apart somewhere in the WADs compared.
struct Differences {
  int ends = 0;
  int extendedEnds = 0;
  int hexenGroups = 0;
  int udmfGroups = 0;
};

// The WAD read with both answers, against a walk for each answer alone.
void expectBothAnswersFromOneWalk(const std::string& path, const std::string& name, Differences& seen) {
  for (const int skill : {7, 5}) {
    for (const bool multiplayer : {false, true}) {
      const std::string choice = name + " skill " + std::to_string(skill) + (multiplayer ? " multiplayer" : "");
      const WadFigures both = readAs(path, {skill, multiplayer}, true);
      const WadFigures asked = readAs(path, {skill, multiplayer}, false);
      const WadFigures other = readAs(path, {skill, !multiplayer}, false);
      EXPECT_EQ(both.notices, asked.notices) << choice;
      ASSERT_EQ(both.levels.size(), asked.levels.size()) << choice;
      ASSERT_EQ(both.levels.size(), other.levels.size()) << choice;
      ASSERT_FALSE(both.levels.empty()) << choice;
      for (std::size_t i = 0; i < both.levels.size(); ++i) {
        const LevelFigures& b = both.levels[i];
        const LevelFigures& a = asked.levels[i];
        const LevelFigures& o = other.levels[i];
        const std::string where = choice + " level " + std::to_string(i) + " " + b.name.value_or("(none)");
        EXPECT_EQ(b.name, a.name) << where;
        EXPECT_EQ(b.format, a.format) << where;
        EXPECT_EQ(b.counted, a.counted) << where;
        expectSameGroups(b.groups, a.groups, where);
        expectSameLines(b.linedefs, a.linedefs, where);
        expectSameSectors(b.sectors, a.sectors, where);
        expectSameExtended(b.extended, a.extended, where);
        expectSameGroups(b.otherAnswerGroups, o.groups, where + " other answer");
        expectSameSectors(b.otherAnswerSectors, o.sectors, where + " other answer");
        expectSameExtended(b.otherAnswerExtended, o.extended, where + " other answer");
        // A walk that asks for one answer fills none of the other's.
        EXPECT_TRUE(a.otherAnswerGroups.empty()) << where;
        EXPECT_FALSE(a.otherAnswerExtended.has_value()) << where;

        seen.ends += a.sectors.ends != o.sectors.ends ? 1 : 0;
        if (a.extended && o.extended) seen.extendedEnds += a.extended->sectors.ends != o.extended->sectors.ends;
        const bool groupsDiffer = !a.groups.empty() && a.groups.back().tally.counts != o.groups.back().tally.counts;
        if (a.format == LevelFormat::Hexen) seen.hexenGroups += groupsDiffer ? 1 : 0;
        if (a.format == LevelFormat::Udmf) seen.udmfGroups += groupsDiffer ? 1 : 0;
      }
    }
  }
}

TEST(MaplogBothAnswers, OneWalkGivesTheOtherAnswerAsAWalkWithItDoesOnTheFixtures) {
  TempDir dir;
  Differences seen;
  for (const Fixture& fixture : kFixtures) {
    const std::string path = dir.file("fixture.wad");
    writeFile(path, fixture.make());
    expectBothAnswersFromOneWalk(path, fixture.name, seen);
  }
  EXPECT_GT(seen.ends, 0);
  EXPECT_GT(seen.extendedEnds, 0);
  EXPECT_GT(seen.hexenGroups, 0);
  EXPECT_GT(seen.udmfGroups, 0);
}

TEST(MaplogBothAnswers, OneWalkGivesTheOtherAnswerAsAWalkWithItDoesOnFreedoom) {
  int compared = 0;
  Differences seen;
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const std::string path = std::string("/usr/share/games/doom/") + wad;
    if (access(path.c_str(), R_OK) != 0) continue;
    expectBothAnswersFromOneWalk(path, wad, seen);
    ++compared;
  }
  if (compared == 0) GTEST_SKIP() << "no Freedoom WAD is installed in /usr/share/games/doom";
}

}  // namespace
}  // namespace maplog::test

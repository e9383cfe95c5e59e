// The reading of one WAD file into maplog's figures: how entries group into
// levels, the level formats that are recognised, what is
// not a WAD, the walk's notices, the other multiplayer answer, and the
// command line's pure parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplog/figures_collector.h"
#include "maplog/messages.h"
#include "maplog/options.h"
#include "maplog/read_wad.h"
#include "platform/input_file.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

WadFigures read(const Bytes& wad, ReadRequest request = {}) {
  if (request.choices.skill == 0) request.choices.skill = 7;
  TempDir dir;
  writeFile(dir.file("t.wad"), wad);
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(dir.file("t.wad"), error);
  EXPECT_TRUE(file) << error;
  return readWad(*file, "t.wad", std::nullopt, request);
}

std::string levelName(const LevelFigures& level) { return level.name.value_or("(none)"); }

std::vector<std::string> levelNames(const WadFigures& figures) {
  std::vector<std::string> names;
  for (const LevelFigures& level : figures.levels) names.push_back(levelName(level));
  return names;
}

TEST(MaplogLevelMarkers, OnlyExactEpisodeAndMapNames) {
  const std::pair<std::string_view, bool> cases[] = {
      {"E1M1", true},  {"E9M9", true},    {"MAP01", true},    {"MAP99", true}, {"E1M10", false},
      {"MAP1", false}, {"MAP001", false}, {"MAPINFO", false}, {"e1m1", false}, {"map01", false},
      {"EXM1", false}, {"E1MX", false},   {"MAPXX", false},   {"", false},     {"E1M", false},
  };
  for (const auto& [name, marker] : cases) EXPECT_EQ(isLevelMarker(name), marker) << name;
}

TEST(MaplogLevels, EntriesGroupIntoLevelsFromMarkerToMarker) {
  const Bytes wad = WadBuilder()
                        .lump("PLAYPAL", Bytes(4))  // before any marker, and no level lump: no level
                        .level("MAP01", {{3001, 7}}, {{11}}, {{9}}, 8)
                        .lump("MAPINFO")  // not a marker: still MAP01's
                        .lump("DEMO1")
                        .lump(std::string("E1M1\0XY", 7))  // a marker by its name up to the NUL
                        .lump("THINGS", thingsLump({{3004, 7}}))
                        .lump("MAP02")  // a marker with no level lump: no level
                        .lump("ENDOOM")
                        .build();
  // A level's entries are kept for its drawing (the pages).
  ReadRequest drawing;
  drawing.draw = true;
  const WadFigures figures = read(wad, drawing);
  EXPECT_FALSE(figures.error);
  EXPECT_EQ(figures.wadType, "PWAD");
  EXPECT_EQ(figures.lumps, 18);
  EXPECT_EQ(figures.size, static_cast<std::int64_t>(wad.size()));
  ASSERT_EQ(levelNames(figures), (std::vector<std::string>{"MAP01", "E1M1"}));
  const LevelFigures& map01 = figures.levels[0];
  // The level's entries a drawing reads, in their order; not the marker, the
  // level's other lumps or the lumps after its last one.
  std::vector<std::string> entries;
  for (const DirEntry& e : map01.entries) entries.push_back(entryName(e));
  EXPECT_EQ(entries, (std::vector<std::string>{"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}));
  ASSERT_EQ(map01.groups.size(), 3U);
  EXPECT_EQ(map01.groups[2].tally[Column::IMP], 1);
  EXPECT_EQ(map01.linedefs.exits, 1);
  EXPECT_EQ(map01.sectors.secrets, 1);
  EXPECT_EQ(map01.rejectBytes, 8);
  const LevelFigures& e1m1 = figures.levels[1];
  EXPECT_EQ(e1m1.groups[0].tally[Column::HUM], 1);
  EXPECT_FALSE(e1m1.rejectBytes);  // no REJECT lump
}

TEST(MaplogLevels, LumpsBeforeAnyMarkerAreALevelWithoutAName) {
  ReadRequest drawing;
  drawing.draw = true;
  const WadFigures figures =
      read(WadBuilder().lump("THINGS", thingsLump({{3001, 7}})).level("MAP01", {{3002, 7}}).build(), drawing);
  ASSERT_EQ(levelNames(figures), (std::vector<std::string>{"(none)", "MAP01"}));
  EXPECT_EQ(figures.levels[0].groups[0].tally[Column::IMP], 1);
  EXPECT_EQ(figures.levels[0].entries.size(), 1U);
}

// A BEHAVIOR lump makes a level Hexen-format and TEXTMAP UDMF: each is read
// by its format's rules (a 10-byte Doom-format THINGS record is no whole
// Hexen-format record, and "x" is no TEXTMAP with a namespace).
TEST(MaplogLevels, HexenAndUdmfLevelsAreRecognisedAndReadByTheirFormat) {
  const WadFigures figures = read(WadBuilder()
                                      .level("MAP01", {{3001, 7}})
                                      .lump("BEHAVIOR", Bytes(16))
                                      .lump("MAP02")
                                      .lump("TEXTMAP", Bytes{'x'})
                                      .lump("ZNODES")
                                      .lump("ENDMAP")
                                      .level("MAP03", {{3002, 7}})
                                      .build());
  ASSERT_EQ(figures.levels.size(), 3U);
  const LevelFigures& hexen = figures.levels[0];
  EXPECT_EQ(hexen.format, LevelFormat::Hexen);
  EXPECT_TRUE(hexen.counted);
  ASSERT_EQ(hexen.groups.size(), 3U);
  EXPECT_EQ(hexen.groups[0].tally[Column::IMP], 0);
  EXPECT_EQ(hexen.rejectBytes, 0);
  const LevelFigures& udmf = figures.levels[1];
  EXPECT_EQ(udmf.format, LevelFormat::Udmf);
  EXPECT_FALSE(udmf.counted);
  EXPECT_EQ(udmf.uncountedReason, "TEXTMAP has no namespace");
  EXPECT_TRUE(udmf.groups.empty());
  EXPECT_FALSE(udmf.rejectBytes);
  EXPECT_FALSE(udmf.extended);
  EXPECT_EQ(figures.notices, (std::vector<std::string>{"MAP02: TEXTMAP 1:2: expected '=' or '{'"}));
  EXPECT_EQ(figures.levels[2].format, LevelFormat::Doom);
  EXPECT_TRUE(figures.levels[2].counted);
  EXPECT_EQ(figures.levels[2].groups[0].tally[Column::DEM], 1);
}

// Without a drawing only the lumps another format's count reads are kept of
// a level's entries: a Hexen-format level whose lumps lie among others, one
// of its THINGS lumps named by the prefix alone, and a UDMF level whose
// TEXTMAP follows other lumps, count the same as from every entry kept.
TEST(MaplogLevels, OtherFormatsCountTheSameFromTheLumpsKept) {
  const std::string textmap =
      "namespace=\"doom\";thing{type=3004;skill1=true;single=true;}"
      "thing{type=3001;skill3=true;single=true;}";
  const Bytes wad = WadBuilder()
                        .lump("MAP01")
                        .lump("DEHACKED")
                        .lump("THINGS", hexenThingsLump({{3004}, {3001}}))
                        .lump("LINEDEFS", hexenLinedefsLump({{243}}))
                        .lump("THINGS2", hexenThingsLump({{3004}}))
                        .lump("SIDEDEFS")
                        .lump("SECTORS", sectorsLump({{0x0400}}))
                        .lump("BEHAVIOR", Bytes(16))
                        .lump("MAP02")
                        .lump("ZNODES")
                        .lump("TEXTMAP", Bytes(textmap.begin(), textmap.end()))
                        .lump("ENDMAP")
                        .lump("PLAYPAL")
                        .build();
  ReadRequest drawing;
  drawing.draw = true;
  const WadFigures kept = read(wad);
  const WadFigures all = read(wad, drawing);
  ASSERT_EQ(kept.levels.size(), 2U);
  ASSERT_EQ(all.levels.size(), 2U);
  EXPECT_EQ(kept.levels[0].format, LevelFormat::Hexen);
  EXPECT_EQ(kept.levels[1].format, LevelFormat::Udmf);
  for (std::size_t l = 0; l < 2; ++l) {
    const LevelFigures& a = kept.levels[l];
    const LevelFigures& b = all.levels[l];
    ASSERT_TRUE(a.counted) << a.uncountedReason;
    ASSERT_EQ(a.groups.size(), b.groups.size());
    for (std::size_t g = 0; g < a.groups.size(); ++g) EXPECT_EQ(a.groups[g].tally.counts, b.groups[g].tally.counts);
    EXPECT_EQ(a.linedefs.exits, b.linedefs.exits);
    EXPECT_EQ(a.sectors.secrets, b.sectors.secrets);
  }
  EXPECT_EQ(kept.levels[0].groups[0].tally[Column::HUM], 2);  // both THINGS lumps
  EXPECT_EQ(kept.levels[0].groups[0].tally[Column::IMP], 1);
  EXPECT_EQ(kept.levels[0].linedefs.exits, 1);
  EXPECT_EQ(kept.levels[0].sectors.secrets, 1);
  EXPECT_EQ(kept.levels[1].groups[0].tally[Column::HUM], 1);
  EXPECT_EQ(kept.levels[1].groups[1].tally[Column::IMP], 1);
  EXPECT_TRUE(kept.levels[0].entries.empty());
}

// Lumps past a few MiB are read again in parts side by side: the parts add
// up to the figures of one reading. A Doom-format level of Doom-format flags
// has extended figures equal to the report's; a huge Hexen-format level counts
// each of its records once, its boss end and its Hexen-only thing included.
TEST(MaplogLevels, HugeLumpsCountTheSameInParts) {
  std::vector<ThingRecord> things;
  std::vector<LinedefRecord> lines;
  std::vector<SectorRecord> sectors;
  for (std::size_t i = 0; i < 600000; ++i) {
    things.push_back({static_cast<std::uint16_t>(i % 7 == 0   ? 3001
                                                 : i % 5 == 0 ? 2012
                                                              : 3004),
                      static_cast<std::uint16_t>(i % 16)});
    lines.push_back({static_cast<std::uint16_t>(i % 13 == 0 ? 11 : i % 11 == 0 ? 97 : 0)});
    sectors.push_back({static_cast<std::uint16_t>(i % 3 == 0 ? 9 : i % 4 == 0 ? 5 : 0)});
  }
  things.push_back({88, 7});
  const WadFigures doom = read(WadBuilder().level("MAP30", things, lines, sectors).build());
  ASSERT_EQ(doom.levels.size(), 1U);
  const LevelFigures& level = doom.levels[0];
  ASSERT_TRUE(level.extended);
  ASSERT_EQ(level.extended->groups.size(), level.groups.size());
  for (std::size_t g = 0; g < level.groups.size(); ++g) {
    EXPECT_EQ(level.extended->groups[g].tally.counts, level.groups[g].tally.counts);
  }
  EXPECT_EQ(level.extended->linedefs.exits, level.linedefs.exits);
  EXPECT_EQ(level.extended->linedefs.teleporters, level.linedefs.teleporters);
  EXPECT_EQ(level.extended->sectors.secrets, level.sectors.secrets);
  EXPECT_EQ(level.extended->sectors.damageAreas, level.sectors.damageAreas);
  EXPECT_EQ(level.extended->sectors.ends, 1);
  EXPECT_EQ(level.sectors.ends, 1);

  std::vector<HexenThingRecord> hexenThings(300000, HexenThingRecord{3004});
  hexenThings.push_back({88});
  std::vector<HexenLinedefRecord> hexenLines(300000, HexenLinedefRecord{243});
  std::vector<SectorRecord> hexenSectors(200000, SectorRecord{0x0400});
  const WadFigures hexen = read(WadBuilder().hexenLevel("MAP30", hexenThings, hexenLines, hexenSectors).build());
  ASSERT_EQ(hexen.levels.size(), 1U);
  const LevelFigures& h = hexen.levels[0];
  ASSERT_TRUE(h.counted) << h.uncountedReason;
  for (const GroupFigures& group : h.groups) EXPECT_EQ(group.tally[Column::HUM], 300000);
  EXPECT_EQ(h.linedefs.exits, 300000);
  EXPECT_EQ(h.sectors.secrets, 200000);
  EXPECT_EQ(h.sectors.ends, 1);
  hexenThings[250000] = {8020};
  const WadFigures foreign = read(WadBuilder().hexenLevel("MAP30", hexenThings, hexenLines, hexenSectors).build());
  EXPECT_FALSE(foreign.levels[0].counted);
  EXPECT_EQ(foreign.levels[0].uncountedReason,
            "thing type 8020 (Wendigo) is Hexen's: the level is made for Hexen, not Doom");
}

TEST(MaplogFiles, NotAWadAndDamagedWads) {
  Bytes wrongMagic = WadBuilder().level("MAP01", {{1, 7}}).build();
  wrongMagic[0] = 'Z';
  const WadFigures notWad = read(wrongMagic);
  EXPECT_EQ(notWad.error, "not a WAD file");
  EXPECT_TRUE(notWad.levels.empty());
  EXPECT_EQ(read(Bytes{'P', 'W', 'A'}).error, "not a WAD file");

  // A directory that claims more entries than the file holds: read within
  // the file, with the walk's notice in the record.
  Bytes cut = WadBuilder().level("MAP01", {{3001, 7}}).build();
  putS32(cut, 4, 500);
  const WadFigures damaged = read(cut);
  EXPECT_FALSE(damaged.error);
  EXPECT_EQ(damaged.notices, (std::vector<std::string>{"DIRECTORY CUT: ONLY 11 OF 500 ENTRIES LIE INSIDE THE FILE"}));
  EXPECT_EQ(damaged.lumps, 11);
  EXPECT_EQ(levelNames(damaged), (std::vector<std::string>{"MAP01"}));

  const WadFigures headerOnly = read(Bytes{'I', 'W', 'A', 'D', 1, 0});
  EXPECT_FALSE(headerOnly.error);
  EXPECT_EQ(headerOnly.wadType, "IWAD");
  EXPECT_EQ(headerOnly.notices.size(), 1U);
}

TEST(MaplogFiles, BothAnswersCountTheOtherMultiplayerAnswerWithItsEnds) {
  // The spider mastermind counts only in multiplayer, and makes an end.
  const Bytes wad = WadBuilder().level("E3M8", {{7, 23}, {84, 23}, {3001, 7}}, {}, {{0}}).build();
  ReadRequest request;
  request.choices = {5, false};  // medium and hard
  request.bothAnswers = true;
  const WadFigures figures = read(wad, request);
  ASSERT_EQ(figures.levels.size(), 1U);
  const LevelFigures& level = figures.levels[0];
  ASSERT_EQ(level.groups.size(), 2U);
  ASSERT_EQ(level.otherAnswerGroups.size(), 2U);
  EXPECT_EQ(level.groups[0].group, Group::Medium);
  EXPECT_EQ(level.groups[0].tally[Column::SPM], 0);
  EXPECT_EQ(level.otherAnswerGroups[0].group, Group::Medium);
  EXPECT_EQ(level.otherAnswerGroups[0].tally[Column::SPM], 1);
  EXPECT_EQ(level.otherAnswerGroups[1].tally[Column::SS], 1);
  EXPECT_EQ(level.sectors.ends, 0);
  EXPECT_EQ(level.otherAnswerSectors.ends, 1);
}

// ---- the command line's pure parts ------------------------------------------------------

TEST(MaplogOptions, ByteSizes) {
  const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
      {"1", 1},
      {"1024", 1024},
      {"1K", 1024},
      {"1k", 1024},
      {"3M", 3 << 20},
      {"2G", 2LL << 30},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"M", std::nullopt},
      {"1.5M", std::nullopt},
      {"-1", std::nullopt},
      {"1MB", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"9999999999G", std::nullopt},
  };
  for (const auto& [text, size] : cases) EXPECT_EQ(parseByteSize(text), size) << text;
}

TEST(MaplogOptions, SkillsAndGroupsGiveTheDialoguesSkillChoice) {
  for (const auto& [skill, choice] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}}) {
    EXPECT_EQ(skillChoiceForSkill(skill), choice) << skill;
  }
  const std::pair<std::vector<std::string>, std::optional<int>> cases[] = {
      {{"easy"}, 1},
      {{"medium"}, 2},
      {{"hard"}, 3},
      {{"easy", "medium"}, 4},
      {{"hard", "medium"}, 5},
      {{"easy", "hard"}, 6},
      {{"hard", "easy", "medium", "easy"}, 7},
      {{"Easy"}, std::nullopt},
      {{""}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [groups, choice] : cases) EXPECT_EQ(skillChoiceForGroups(groups), choice);
}

TEST(MaplogMessages, ErrorAndProgressLines) {
  EXPECT_EQ(errorLine("a\tb\x7f.zip", std::string("x\ny.wad"), "gone"), "maplog: a?b?.zip:x?y.wad: gone\n");
  EXPECT_EQ(errorLine("p.wad", std::nullopt, "not a WAD file"), "maplog: p.wad: not a WAD file\n");
  // UTF-8 names stay readable; an 8-bit control, alone or as UTF-8, does not
  // reach the terminal.
  EXPECT_EQ(errorLine("\xc3\x9c"
                      "bung.wad",
                      std::nullopt, "x"),
            "maplog: \xc3\x9c"
            "bung.wad: x\n");
  EXPECT_EQ(errorLine("a\x9b"
                      "2J\xc2\x9b"
                      "2J.wad",
                      std::nullopt, "x"),
            "maplog: a\xef\xbf\xbd"
            "2J?2J.wad: x\n");
  EXPECT_EQ(progressLine(0, 10, 0.4), "\r\x1b[K0 of 10 files, 0:00 elapsed");
  EXPECT_EQ(progressLine(2, 10, 61.0), "\r\x1b[K2 of 10 files, 1:01 elapsed, 4:04 left");
  EXPECT_EQ(progressLine(10, 10, 7322.0), "\r\x1b[K10 of 10 files, 2:02:02 elapsed");
  // While inputs are still being found: the count so far, and no time left
  // (it would be a guess from a total that is not yet known).
  EXPECT_EQ(progressLine(0, 40, 0.4, false), "\r\x1b[K0 of 40+ files, 0:00 elapsed");
  EXPECT_EQ(progressLine(12, 40, 3.0, false), "\r\x1b[K12 of 40+ files, 0:03 elapsed");
}

}  // namespace
}  // namespace maplog::test

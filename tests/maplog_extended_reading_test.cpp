// maplog's extended figures come from the chunks the walk reads for the
// Doom-format figures: a lump read in parts on several threads must give what
// the same records give read at once, lumps of one kind add up, the boss
// ends follow the level the lumps were read under, and a level holds only
// the figures of its own lumps.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "maplog/read_wad.h"
#include "platform/input_file.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

using nlohmann::json;

std::vector<json> levelsIn(const std::string& dir, const std::string& wad, const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--format", "json", wad});
  const ProgramRun run = runProgram(maplogPath(), "", dir, 60.0, args);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return recordsOfKind(parseJsonLines(run.out), "level");
}

template <typename Record>
std::vector<Record> times(const std::vector<Record>& records, std::size_t n) {
  std::vector<Record> out;
  for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), records.begin(), records.end());
  return out;
}

// Every count of a figures object (things, monsters, lines, sectors) times n;
// the derived figures are ratios and are left out.
json scaled(const json& extended, long n) {
  json out;
  for (const auto& [group, figures] : extended["groups"].items()) {
    for (const auto& [column, count] : figures["things"].items()) out[group]["things"][column] = count.get<long>() * n;
    out[group]["monsters"] = figures["monsters"].get<long>() * n;
  }
  for (const char* part : {"linedefs", "sectors"}) {
    for (const auto& [name, count] : extended[part].items()) out[part][name] = count.get<long>() * n;
  }
  return out;
}

TEST(MaplogExtendedReading, HugeLumpsReadInPartsCountAsTheirRecordsReadAtOnce) {
  // Boom's and MBF's flags and types, no boss (its end is counted once per level).
  const std::vector<ThingRecord> things{
      {3004, 7}, {3001, 16 | 32 | 7}, {3002, 128 | 7}, {2012, 256 | 128 | 1}, {2011, 4}};
  const std::vector<LinedefRecord> lines{{11}, {197}, {198}, {0x2F85}, {0x6000 | 0x1000}, {207}, {267}};
  const std::vector<SectorRecord> sectors{{9}, {0x80}, {0x60}, {0x1000 | 0x40}, {11}};
  // Well over 16 chunks of 8192 records per lump, so each is read in parts.
  constexpr long kCopies = 30000;
  TempDir dir;
  writeFile(dir.file("small.wad"), WadBuilder().level("MAP01", things, lines, sectors).build());
  writeFile(
      dir.file("huge.wad"),
      WadBuilder().level("MAP01", times(things, kCopies), times(lines, kCopies), times(sectors, kCopies)).build());
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--multiplayer"}}) {
    const std::vector<json> small = levelsIn(dir.path(), "small.wad", options);
    const std::vector<json> huge = levelsIn(dir.path(), "huge.wad", options);
    ASSERT_EQ(small.size(), 1U);
    ASSERT_EQ(huge.size(), 1U);
    ASSERT_NE(small[0]["extended"], small[0]["groups"]);
    EXPECT_EQ(scaled(huge[0]["extended"], 1), scaled(small[0]["extended"], kCopies)) << options.size();
  }
}

TEST(MaplogExtendedReading, LumpsOfOneKindAddUpAndBossEndsFollowTheLevelTheyWereReadIn) {
  // MAP30 with two THINGS lumps, the boss brain in the first, and a lump after
  // the level whose name the walk reads as a map number: the brain's end is the
  // level's in the extended figures as in the report's.
  const Bytes first = thingsLump({{88, 7}, {3004, 7}});
  const Bytes second = thingsLump({{3004, 7}, {2012, 256 | 128 | 1}});
  TempDir dir;
  writeFile(dir.file("two.wad"), WadBuilder()
                                     .lump("MAP30")
                                     .lump("THINGS", first)
                                     .lump("THINGS", second)
                                     .lump("LINEDEFS", linedefsLump({{11}, {0x6000 | 0x1000}}))
                                     .lump("SECTORS", sectorsLump({{0}, {9}}))
                                     .lump("MAPINFO", Bytes{'x'})
                                     .build());
  const std::vector<json> levels = levelsIn(dir.path(), "two.wad", {});
  ASSERT_EQ(levels.size(), 1U);
  const json& level = levels[0];
  const json& extended = level["extended"];
  EXPECT_EQ(level["groups"]["hard"]["things"]["BS"], 1);
  EXPECT_EQ(level["groups"]["hard"]["things"]["HUM"], 2);
  EXPECT_EQ(level["sectors"], (json{{"ends", 1}, {"secrets", 1}, {"damage_areas", 0}}));
  EXPECT_EQ(extended["groups"]["hard"]["things"]["BS"], 1);
  EXPECT_EQ(extended["groups"]["hard"]["things"]["HUM"], 2);
  EXPECT_EQ(extended["groups"]["easy"]["things"]["MED"], 1);
  EXPECT_EQ(extended["groups"]["hard"]["things"]["MED"], 0);
  EXPECT_EQ(extended["linedefs"], (json{{"exits", 1}, {"secret_exits", 0}, {"crushers", 1}, {"teleporters", 0}}));
  EXPECT_EQ(extended["sectors"], level["sectors"]);
}

bool allZero(const std::vector<GroupFigures>& groups) {
  for (const GroupFigures& g : groups) {
    for (std::int64_t count : g.tally.counts) {
      if (count != 0) return false;
    }
  }
  return true;
}

bool allZero(const ExtendedFigures& figures) {
  const LinedefTally& l = figures.linedefs;
  const SectorTally& s = figures.sectors;
  return allZero(figures.groups) && l.exits == 0 && l.secretExits == 0 && l.crushers == 0 && l.teleporters == 0 &&
         s.ends == 0 && s.secrets == 0 && s.damageAreas == 0;
}

// Levels of a REJECT lump alone (no record is read for them) after a counted
// level, under both answers at once: their figures are zero, not the
// counted level's again.
TEST(MaplogExtendedReading, ALevelWithoutRecordLumpsHoldsNoneOfTheLevelBefore) {
  TempDir dir;
  writeFile(dir.file("rejects.wad"),
            WadBuilder()
                .level("MAP01", {{3004, 7}, {2012, 16 | 7}, {3001, 256 | 128 | 7}}, {{11}, {0x2F85}}, {{9}, {0x80}})
                .lump("MAP02")
                .lump("REJECT", Bytes(8))
                .lump("MAP03")
                .lump("REJECT", Bytes(2))
                .build());
  ReadRequest request;
  request.choices = {7, false};
  request.bothAnswers = true;
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(dir.file("rejects.wad"), error);
  ASSERT_TRUE(file) << error;
  const WadFigures figures = readWad(*file, dir.file("rejects.wad"), std::nullopt, request);
  ASSERT_EQ(figures.levels.size(), 3U);
  for (std::size_t i = 0; i < figures.levels.size(); ++i) {
    const LevelFigures& level = figures.levels[i];
    ASSERT_TRUE(level.extended && level.otherAnswerExtended) << i;
    const bool zero = i > 0;
    EXPECT_EQ(allZero(level.groups), zero) << i;
    EXPECT_EQ(allZero(*level.extended), zero) << i;
    EXPECT_EQ(allZero(level.otherAnswerGroups), zero) << i;
    EXPECT_EQ(allZero(*level.otherAnswerExtended), zero) << i;
  }
}

}  // namespace
}  // namespace maplog::test

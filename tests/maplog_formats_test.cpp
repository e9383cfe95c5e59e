// maplog end to end on levels beyond the Doom format's own rules: a Boom
// level, a Hexen-format level and a UDMF level in one WAD, read by the real
// program and checked by parsing its JSON back against hand-counted figures;
// the extended figures beside the report's; --extended in the text output;
// and Debian's wadc Hexen-format examples.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/wadc_levels.h"

namespace maplog::test {
namespace {

using nlohmann::json;

ProgramRun maplog(const std::string& dir, const std::vector<std::string>& args) {
  ProgramRun run = runProgram(maplogPath(), "", dir, 60.0, args);
  EXPECT_FALSE(run.timedOut);
  return run;
}

std::vector<json> levelsOf(const ProgramRun& run) { return recordsOfKind(parseJsonLines(run.out), "level"); }

// MAP01: a Boom level. MAP02: a Hexen-format level (BEHAVIOR). MAP03: a UDMF level.
Bytes threeFormats() {
  WadBuilder wad;
  wad.level("MAP01",
            {{1, 7},                  // player 1 start
             {3004, 7},               // HUM
             {3001, 16 | 32 | 7},     // IMP, multiplayer only (flags 55: the report counts it)
             {3002, 128 | 7},         // DEM, friendly: left out of the extended figures
             {2012, 256 | 128 | 1}},  // MED, easy: the reserved bit voids the rest
            {{11}, {197}, {198}, {0x2F85}, {0x6000 | 0x1000}, {207}, {267}}, {{9}, {0x80}, {0x60}, {0x1000 | 0x40}}, 6);
  wad.hexenLevel("MAP02", {{1}, {3004, 0x0101}, {9, 0x0007}, {3005, 0x2107}},
                 {{243}, {74}, {244}, {42}, {200, {1, 8, 64, 0, 16}}, {70}, {70, {}, 2 << 10}}, {{75}, {71}, {0x0400}});
  wad.udmfLevel("MAP03",
                "namespace = \"zdoom\";\n"
                "thing { type = 3004; skill3 = true; single = true; }\n"
                "thing { type = 3004; skill3 = true; }\n"
                "linedef { special = 243; playercross = true; } linedef { special = 70; monstercross = true; }\n"
                "sector { special = 1024; } sector { damageamount = 5; }\n"
                "thing { type = 3001 skill3 = true; }\n");
  return wad.build();
}

TEST(MaplogFormats, EachFormatIsCountedByItsOwnRulesAndExtendedBesideTheReport) {
  TempDir dir;
  writeFile(dir.file("three.wad"), threeFormats());
  const ProgramRun run = maplog(dir.path(), {"--format", "json", "three.wad"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<json> records = parseJsonLines(run.out);
  ASSERT_EQ(records[0]["notices"], json::array({"MAP03: TEXTMAP 6:21: expected ';'"}));
  const std::vector<json> levels = levelsOf(run);
  ASSERT_EQ(levels.size(), 3U);

  // The Boom level: the report's figures, and the extended ones beside them.
  const json& boom = levels[0];
  EXPECT_EQ(boom["format"], "doom");
  EXPECT_EQ(boom["groups"]["easy"]["things"]["IMP"], 1);
  EXPECT_EQ(boom["groups"]["easy"]["things"]["DEM"], 1);
  EXPECT_EQ(boom["linedefs"], (json{{"exits", 2}, {"secret_exits", 0}, {"crushers", 0}, {"teleporters", 0}}));
  EXPECT_EQ(boom["sectors"], (json{{"ends", 0}, {"secrets", 1}, {"damage_areas", 0}}));
  const json& extended = boom["extended"];
  EXPECT_EQ(extended["groups"]["easy"]["things"]["IMP"], 0);
  EXPECT_EQ(extended["groups"]["easy"]["things"]["DEM"], 0);
  EXPECT_EQ(extended["groups"]["easy"]["things"]["MED"], 1);
  EXPECT_EQ(extended["groups"]["hard"]["things"]["MED"], 0);
  EXPECT_EQ(extended["groups"]["easy"]["monsters"], 1);
  EXPECT_EQ(extended["linedefs"], (json{{"exits", 2}, {"secret_exits", 1}, {"crushers", 2}, {"teleporters", 1}}));
  EXPECT_EQ(extended["sectors"], (json{{"ends", 1}, {"secrets", 2}, {"damage_areas", 1}}));
  EXPECT_EQ(boom["reject_bytes"], 6);

  // The Hexen-format level: its own figures, and extended the same.
  const json& hexen = levels[1];
  EXPECT_EQ(hexen["format"], "hexen");
  EXPECT_EQ(hexen["counted"], true);
  EXPECT_EQ(hexen["groups"]["easy"]["things"]["1"], 1);
  EXPECT_EQ(hexen["groups"]["easy"]["things"]["HUM"], 1);
  EXPECT_EQ(hexen["groups"]["medium"]["things"]["HUM"], 0);
  EXPECT_EQ(hexen["groups"]["easy"]["things"]["SRG"], 0);
  EXPECT_EQ(hexen["groups"]["easy"]["things"]["CAC"], 0);
  EXPECT_EQ(hexen["linedefs"], (json{{"exits", 2}, {"secret_exits", 1}, {"crushers", 2}, {"teleporters", 1}}));
  EXPECT_EQ(hexen["sectors"], (json{{"ends", 1}, {"secrets", 1}, {"damage_areas", 1}}));
  EXPECT_EQ(hexen["extended"]["groups"], hexen["groups"]);
  EXPECT_EQ(hexen["extended"]["linedefs"], hexen["linedefs"]);
  EXPECT_EQ(hexen["extended"]["sectors"], hexen["sectors"]);

  // The UDMF level: what parsed, with the notice in the file's record.
  const json& udmf = levels[2];
  EXPECT_EQ(udmf["format"], "udmf");
  EXPECT_EQ(udmf["counted"], true);
  EXPECT_EQ(udmf["groups"]["medium"]["things"]["HUM"], 1);
  EXPECT_EQ(udmf["groups"]["medium"]["things"]["IMP"], 0);
  EXPECT_EQ(udmf["groups"]["easy"]["monsters"], 0);
  EXPECT_EQ(udmf["linedefs"], (json{{"exits", 1}, {"secret_exits", 0}, {"crushers", 0}, {"teleporters", 0}}));
  EXPECT_EQ(udmf["sectors"], (json{{"ends", 0}, {"secrets", 1}, {"damage_areas", 1}}));
  EXPECT_EQ(udmf["reject_bytes"], nullptr);
  EXPECT_EQ(udmf["extended"]["groups"], udmf["groups"]);

  // With multiplayer things, the Hexen sergeant and the UDMF second HUM count.
  const std::vector<json> multi = levelsOf(maplog(dir.path(), {"--format", "json", "--multiplayer", "three.wad"}));
  ASSERT_EQ(multi.size(), 3U);
  EXPECT_EQ(multi[1]["groups"]["hard"]["things"]["SRG"], 1);
  EXPECT_EQ(multi[2]["groups"]["medium"]["things"]["HUM"], 2);
}

// A text row's cells by column name (the level and group names hold no blank).
std::map<std::string, std::string> rowOf(const std::string& text, const std::string& level) {
  std::vector<std::string> names;
  std::map<std::string, std::string> row;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    std::istringstream line(text.substr(at, end - at));
    at = end + 1;
    std::vector<std::string> cells{std::istream_iterator<std::string>(line), {}};
    if (!cells.empty() && cells[0] == "LEVEL") names = cells;
    if (!cells.empty() && cells[0] == level && cells.size() == names.size()) {
      for (std::size_t c = 0; c < cells.size(); ++c) row[names[c]] = cells[c];
    }
  }
  return row;
}

TEST(MaplogFormats, TextShowsTheExtendedFiguresOnlyWithTheOption) {
  TempDir dir;
  writeFile(dir.file("three.wad"), threeFormats());
  const ProgramRun plain = maplog(dir.path(), {"--groups", "easy", "three.wad"});
  const ProgramRun extended = maplog(dir.path(), {"--groups", "easy", "--extended", "three.wad"});
  ASSERT_EQ(extended.exitStatus, 0) << extended.err;
  EXPECT_TRUE(plain.out.starts_with("three.wad: PWAD, 3 levels\n"));
  EXPECT_TRUE(extended.out.starts_with("three.wad: PWAD, 3 levels, extended figures\n"));
  const std::vector<std::string> columns{"MONST", "EXITS", "SEXIT", "CRUSH", "TELEP",
                                         "ENDS",  "SECR",  "DMGFL", "REJECT"};
  const auto cells = [&](const std::string& text, const std::string& level) {
    const std::map<std::string, std::string> row = rowOf(text, level);
    std::string out;
    for (const std::string& c : columns) out += (row.contains(c) ? row.at(c) : "?") + " ";
    return out;
  };
  // MAP01: the report's figures, then the extended ones.
  EXPECT_EQ(cells(plain.out, "MAP01"), "3 2 0 0 0 0 1 0 6 ");
  EXPECT_EQ(cells(extended.out, "MAP01"), "1 2 1 2 1 1 2 1 6 ");
  // The Hexen-format and UDMF levels: the same rows either way.
  EXPECT_EQ(cells(plain.out, "MAP02"), "1 2 1 2 1 1 1 1 0 ");
  EXPECT_EQ(cells(plain.out, "MAP03"), "0 1 0 0 0 0 1 1 - ");
  for (const std::string level : {"MAP02", "MAP03"}) EXPECT_EQ(rowOf(plain.out, level), rowOf(extended.out, level));
}

// Debian's wadc examples: two Hexen-format levels made for Hexen, two for
// Doom engines with slopes whose one player start lacks the single-player bit.
TEST(MaplogFormats, WadcHexenExamplesEndToEnd) {
  TempDir dir;
  std::vector<std::string> args{"--format", "json", "--multiplayer"};
  for (const char* name : kWadcHexenExamples) {
    if (!compileWadcExample(name, dir.path())) {
      GTEST_SKIP() << "wadccli or the example " << name << " is missing: install the Debian package wadc";
    }
    args.push_back(std::string(name) + ".wad");
  }
  const ProgramRun run = maplog(dir.path(), args);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<json> levels = levelsOf(run);
  ASSERT_EQ(levels.size(), 4U);
  for (const json& level : levels) {
    EXPECT_EQ(level["level"], "MAP01");
    EXPECT_EQ(level["format"], "hexen");
  }
  EXPECT_EQ(levels[0]["counted"], false);
  EXPECT_EQ(levels[0]["uncounted_reason"],
            "thing type 8020 (Wendigo) is Hexen's: the level is made for Hexen, not Doom");
  EXPECT_EQ(levels[1]["counted"], false);
  EXPECT_EQ(levels[1]["uncounted_reason"],
            "thing type 3000 (Polyobject Anchor) is Hexen's: the level is made for Hexen, not Doom");
  for (const json& level : {levels[2], levels[3]}) {
    EXPECT_EQ(level["counted"], true);
    for (const char* group : {"easy", "medium", "hard"}) EXPECT_EQ(level["groups"][group]["things"]["1"], 1);
    EXPECT_EQ(level["linedefs"], (json{{"exits", 0}, {"secret_exits", 0}, {"crushers", 0}, {"teleporters", 0}}));
    EXPECT_EQ(level["extended"]["groups"], level["groups"]);
  }
}

}  // namespace
}  // namespace maplog::test

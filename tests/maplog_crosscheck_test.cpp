// maplog's figures against MAPLOGR's report: both programs run on the same
// WAD file for every skill choice and both multiplayer answers, the report's
// sections parsed back and every figure compared with maplog's JSON. The
// report has one block of sections per THINGS lump and one line per LINEDEFS,
// SECTORS and REJECT lump, in directory order; the WAD's own directory, read
// here, says which level each belongs to.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/thing_table.h"
#include "scanner/wad_walk.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

using nlohmann::json;

// ---- the report parsed back -----------------------------------------------------

struct ReportGroup {
  std::string group;  // easy, medium, hard
  std::array<std::int64_t, kColumnCount> counts{};
  std::int64_t health = 0;
  std::int64_t armour = 0;
  // Spelt as maplog's JSON spells ratio_kind, so that the two compare directly.
  std::string ratioKind;
  // Empty unless ratioKind is "ratio". It stays text because leading spaces or a percent sign may
  // have to come off before it is read as a number.
  std::string ratioText;
};

// One lump as the report shows it. The kind decides which of the two vectors is filled; the other
// stays empty, and later loops rely on that.
struct ReportEvent {
  LumpKind kind = LumpKind::Things;
  std::vector<ReportGroup> groups;    // Things
  // In the order of the report line: exits, secret exits, crushers, teleporters for LINEDEFS;
  // ends, secrets, damage areas for SECTORS; the byte count for REJECT.
  std::vector<std::int64_t> numbers;  // the line's figures, for the other kinds
};

// Keeps only the words made wholly of digits, so labels drop out by themselves: "EXITS : 2 0"
// gives 2 and 0. A word such as "85%", "-3" or "0.5" is dropped as well, so a figure must stand
// apart from its sign to be seen.
std::vector<std::int64_t> numbersIn(const std::string& line) {
  std::vector<std::int64_t> numbers;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    if (word.find_first_not_of("0123456789") == std::string::npos) numbers.push_back(std::stoll(word));
  }
  return numbers;
}

// A title with neither phrase is taken as hard, without a check of its wording.
std::string groupOfTitle(const std::string& title) {
  if (title.find("TOO YOUNG") != std::string::npos) return "easy";
  if (title.find("HURT ME") != std::string::npos) return "medium";
  return "hard";
}

// A lump's sections come in the order easy, medium, hard; a group that does
// not follow the previous one starts the next THINGS lump's block.
void parseReport(const std::string& report, std::vector<ReportEvent>& events) {
  const std::vector<std::string> lines = splitCrlf(report);
  int lastGroup = 99;  // no open block of sections
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("SKILL:", 0) == 0) {
      // title, STARTS, starts, "", MONSTERS, heading, counts, "", AMMO,
      // heading, counts, "", OTHER, heading, counts, "", figures
      ASSERT_LT(i + 16, lines.size());
      ReportGroup group;
      group.group = groupOfTitle(line);
      std::vector<std::int64_t> counts = numbersIn(lines[i + 2]);
      // Each table takes four lines (title, heading, counts, blank), so the count rows lie 4 apart
      // after the starts at i + 2. They are appended in report order, which must match the column
      // indices compareLevel looks them up by.
      for (std::size_t row : {i + 6, i + 10, i + 14}) {
        const std::vector<std::int64_t> more = numbersIn(lines[row]);
        counts.insert(counts.end(), more.begin(), more.end());
      }
      EXPECT_EQ(counts.size(), static_cast<std::size_t>(kColumnCount)) << "at report line " << i;
      // The check above does not stop the parse, so the copy is capped at the array's size.
      // Missing counts stay 0.
      std::copy_n(counts.begin(), std::min<std::size_t>(counts.size(), kColumnCount), group.counts.begin());
      const std::string& figures = lines[i + 16];
      // Health comes first and armour second. A ratio with a decimal point is not all digits and
      // so cannot slip in among them.
      const std::vector<std::int64_t> percents = numbersIn(figures);
      ASSERT_GE(percents.size(), 2U) << figures;
      group.health = percents[0];
      group.armour = percents[1];
      if (figures.find("TIME BASED") != std::string::npos) {
        group.ratioKind = "time_based";
      } else if (figures.find("NO MONSTERS") != std::string::npos) {
        group.ratioKind = "no_monsters";
      } else {
        group.ratioKind = "ratio";
        group.ratioText = figures.substr(figures.find("RATIO IS :") + 10);
      }
      const int order = group.group == "easy" ? 0 : group.group == "medium" ? 1 : 2;
      // After easy (0), medium (1) belongs to the same lump, but another easy gives 0 <= 0 and
      // opens a new event. When only hard is reported, each section gives 2 <= 2 and so is a lump
      // of its own. The starting 99 exceeds every order, so the first section opens an event
      // before back() is used.
      if (order <= lastGroup) events.push_back({LumpKind::Things, {}, {}});
      lastGroup = order;
      events.back().groups.push_back(group);
      // With the loop's own increment this moves on 17 lines, from the title past the figures
      // line.
      i += 16;
    } else if (line.rfind("EXITS :", 0) == 0) {
      events.push_back({LumpKind::Linedefs, {}, numbersIn(line)});
      // The last event is now a LINEDEFS one, so a following skill section must open a new event
      // rather than be added to it. The SECTORS and REJECT branches reset for the same reason.
      lastGroup = 99;
    } else if (line.rfind("ENDS :", 0) == 0) {
      events.push_back({LumpKind::Sectors, {}, numbersIn(line)});
      lastGroup = 99;
    } else if (line.rfind("REJECT HAS", 0) == 0) {
      events.push_back({LumpKind::Reject, {}, numbersIn(line)});
      lastGroup = 99;
    }
  }
}

// ---- the WAD's directory, read here ---------------------------------------------

struct DirectoryEntry {
  std::string name;  // up to the first NUL
  std::string raw;   // all eight bytes
};

std::vector<DirectoryEntry> directoryOf(const std::string& wad) {
  auto s32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Builds a little-endian number from its highest byte down: bytes 10 01 00 00 in hex give
    // 0x110, or 272. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended
    // over the bits already gathered.
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<std::uint8_t>(wad[at + static_cast<std::size_t>(b)]);
    return static_cast<std::int32_t>(v);
  };
  std::vector<DirectoryEntry> entries;
  // A WAD header holds a four-byte tag, then the number of lumps, then the directory's offset.
  const std::int32_t count = s32(4);
  const std::int32_t offset = s32(8);
  for (std::int32_t i = 0; i < count; ++i) {
    // Directory entries are 16 bytes with the name in the last 8. For a directory at 100, entry 2
    // has its name at 100 + 32 + 8 = 140.
    const std::string raw = wad.substr(static_cast<std::size_t>(offset) + 16 * static_cast<std::size_t>(i) + 8, 8);
    entries.push_back({raw.substr(0, raw.find('\0')), raw});
  }
  return entries;
}

// The exact lengths matter: E1M1 and MAP01 are markers, while E1M10, MAP1 and MAPINFO are not.
// Only capitals match.
bool markerName(const std::string& n) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return (n.size() == 4 && n[0] == 'E' && digit(n[1]) && n[2] == 'M' && digit(n[3])) ||
         (n.size() == 5 && n.rfind("MAP", 0) == 0 && digit(n[3]) && digit(n[4]));
}

// One level's report events, grouped by the directory.
struct ExpectedLevel {
  std::string name;  // "" before any marker
  std::vector<ReportEvent> events;
};

std::vector<ExpectedLevel> levelsOfReport(const std::vector<DirectoryEntry>& directory,
                                          const std::vector<ReportEvent>& events) {
  // The first, unnamed level takes the lumps that come before any marker.
  std::vector<ExpectedLevel> levels(1);
  std::size_t next = 0;
  for (const DirectoryEntry& entry : directory) {
    if (markerName(entry.name)) levels.push_back({entry.name, {}});
    for (const LumpPattern& pattern : kLumpPatterns) {
      // Compared on the raw bytes and only over the pattern's own length. Each match uses up one
      // report event, so the two sequences must stay in step.
      if (entry.raw.substr(0, pattern.prefix.size()) != pattern.prefix) continue;
      EXPECT_LT(next, events.size()) << "the report holds fewer lumps than the directory";
      // Returning here keeps events[next] in range once the report has run out; the failure is
      // already recorded.
      if (next >= events.size()) return levels;
      EXPECT_EQ(events[next].kind, pattern.kind) << "report event " << next;
      levels.back().events.push_back(events[next++]);
    }
  }
  EXPECT_EQ(next, events.size()) << "the report holds more lumps than the directory";
  std::vector<ExpectedLevel> kept;
  for (ExpectedLevel& level : levels) {
    // A marker followed by no matching lump leaves an empty level. Those are dropped, since the
    // result is paired by position with maplog's level records.
    if (!level.events.empty()) kept.push_back(std::move(level));
  }
  return kept;
}

// ---- the comparison --------------------------------------------------------------

void compareLevel(const ExpectedLevel& expected, const json& level, const std::string& where) {
  SCOPED_TRACE(where);
  if (expected.name.empty()) {
    EXPECT_TRUE(level["level"].is_null());
  } else {
    EXPECT_EQ(level["level"], expected.name);
  }
  EXPECT_EQ(level["format"], "doom");
  EXPECT_EQ(level["counted"], true);
  std::array<std::int64_t, 4> lines{};
  std::array<std::int64_t, 3> sectors{};
  // Kept apart from a plain 0: no REJECT lump must give null in the JSON, while an empty one gives
  // 0. Two lumps of 5 and 7 bytes give 12.
  std::optional<std::int64_t> reject;
  std::map<std::string, std::array<std::int64_t, kColumnCount>> sums;
  int thingsLumps = 0;
  for (const ReportEvent& event : expected.events) {
    switch (event.kind) {
      case LumpKind::Things:
        ++thingsLumps;
        for (const ReportGroup& g : event.groups) {
          // A group's first use creates an array of zeros, so further THINGS lumps of the level
          // add to it.
          auto& sum = sums[g.group];
          for (int c = 0; c < kColumnCount; ++c)
            sum[static_cast<std::size_t>(c)] += g.counts[static_cast<std::size_t>(c)];
        }
        break;
      case LumpKind::Linedefs:
        // at() throws if the report line held fewer figures than expected, which fails the test
        // instead of reading past the end.
        for (std::size_t k = 0; k < 4; ++k) lines[k] += event.numbers.at(k);
        break;
      case LumpKind::Sectors:
        for (std::size_t k = 0; k < 3; ++k) sectors[k] += event.numbers.at(k);
        break;
      case LumpKind::Reject: reject = reject.value_or(0) + event.numbers.at(0); break;
    }
  }
  EXPECT_EQ(level["linedefs"]["exits"], lines[0]);
  EXPECT_EQ(level["linedefs"]["secret_exits"], lines[1]);
  EXPECT_EQ(level["linedefs"]["crushers"], lines[2]);
  EXPECT_EQ(level["linedefs"]["teleporters"], lines[3]);
  EXPECT_EQ(level["sectors"]["ends"], sectors[0]);
  EXPECT_EQ(level["sectors"]["secrets"], sectors[1]);
  EXPECT_EQ(level["sectors"]["damage_areas"], sectors[2]);
  if (reject) {
    EXPECT_EQ(level["reject_bytes"], *reject);
  } else {
    EXPECT_TRUE(level["reject_bytes"].is_null());
  }
  if (thingsLumps == 0) return;
  // Equal sizes here, together with each name being found below, mean that the JSON has exactly
  // the report's groups.
  EXPECT_EQ(level["groups"].size(), sums.size());
  for (const auto& [name, counts] : sums) {
    ASSERT_TRUE(level["groups"].contains(name)) << name;
    const json& group = level["groups"][name];
    for (const ThingColumn& column : kThingColumns) {
      EXPECT_EQ(group["things"][std::string(column.name)], counts[static_cast<std::size_t>(columnIndex(column.column))])
          << name << " " << column.name;
    }
  }
  // The derived figures of one lump's counts; a level of two THINGS lumps
  // derives its own from the sums.
  if (thingsLumps != 1) return;
  // Just one event has groups at this point; the other kinds have none, so the inner loop passes
  // over them.
  for (const ReportEvent& event : expected.events) {
    for (const ReportGroup& g : event.groups) {
      const json& group = level["groups"][g.group];
      EXPECT_EQ(group["health_percent"], g.health) << g.group;
      EXPECT_EQ(group["armor_percent"], g.armour) << g.group;
      EXPECT_EQ(group["ratio_kind"], g.ratioKind) << g.group;
      if (g.ratioKind == "ratio") {
        // Strips what may precede the number: " %0.25" becomes "%0.25" and then "0.25", which stod
        // can read.
        std::string text = g.ratioText.substr(g.ratioText.find_first_not_of(' '));
        if (text[0] == '%') text = text.substr(1);
        ASSERT_TRUE(group["ratio"].is_number()) << g.group;
        // The tolerance is half a unit of the fourth decimal, enough for text rounded to four
        // places: 0.33333 against 0.3333 is 0.00003 off.
        EXPECT_NEAR(group["ratio"].get<double>(), std::stod(text), 0.00005) << g.group << " " << text;
      } else {
        EXPECT_TRUE(group["ratio"].is_null()) << g.group;
      }
    }
  }
}

void crossCheck(const std::string& wadPath, int skill, bool multiplayer) {
  TempDir dir;
  // Fed to the program's standard input, one line per question, so the order must follow its
  // prompts. The report name is relative and is read back from the temporary directory the program
  // is run with.
  const std::string answers =
      "r.txt\nN\n" + wadPath + "\n" + std::to_string(skill) + "\n" + (multiplayer ? "Y" : "N") + "\nN\n";
  const ProgramRun report = runProgram(maplogrPath(), answers, dir.path(), 60.0);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  // Indexed by the skill choice, 1 to 7, with slot 0 unused. The numbers are not a bit mask: 3 is
  // hard alone and 4 is easy with medium.
  const std::string groups[] = {
      "", "easy", "medium", "hard", "easy,medium", "medium,hard", "easy,hard", "easy,medium,hard"};
  std::vector<std::string> args{"--format", "json", "--groups", groups[skill], wadPath};
  if (multiplayer) args.push_back("--multiplayer");
  const ProgramRun maplog = runProgram(maplogPath(), "", dir.path(), 60.0, args);
  ASSERT_EQ(maplog.exitStatus, 0) << maplog.err;

  std::vector<ReportEvent> events;
  parseReport(readFile(dir.file("r.txt")), events);
  const std::vector<ExpectedLevel> expected = levelsOfReport(directoryOf(readFile(wadPath)), events);
  const std::vector<json> levels = recordsOfKind(parseJsonLines(maplog.out), "level");
  // Levels are paired by position, so the counts must agree before the loop indexes both vectors.
  ASSERT_EQ(levels.size(), expected.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    compareLevel(expected[i], levels[i], wadPath + " level " + std::to_string(i) + " (" + expected[i].name + ")");
  }
}

// ---- the WADs compared -------------------------------------------------------------

// Boss levels (ends from a counted boss at the next SECTORS lump, one of
// them multiplayer-only), a boss level without its own SECTORS lump, two
// THINGS lumps in one level and lumps before any level marker.
Bytes generatedWad() {
  // In the flags, 1, 2 and 4 place a thing in easy, medium and hard, and 16 makes it
  // multiplayer-only. So {7, 23}, with 23 = 16 + 7, is counted in every group but only for the
  // multiplayer answer, and {16, 4} only in hard.
  return WadBuilder()
      .lump("THINGS", thingsLump({{3001, 7}, {2011, 3}}))
      .lump("REJECT", Bytes(12))
      .lump("PLAYPAL", Bytes(10))
      .level("E2M8", {{1, 7}, {16, 4}, {3004, 7}, {2001, 7}, {2048, 7}}, {{11}, {52}}, {{0}, {9}})
      .level("E3M8", {{1, 7}, {7, 23}, {3001, 3}, {2012, 7}}, {{73}}, {{11}, {16}})
      .lump("MAP30")
      .lump("THINGS", thingsLump({{88, 7}, {89, 7}, {2003, 7}}))
      .lump("LINEDEFS", linedefsLump({{1}}))
      .lump("MAP31")
      .lump("THINGS", thingsLump({{3002, 7}, {2015, 7}}))
      .lump("THINGS", thingsLump({{3002, 6}, {2008, 7}, {84, 23}}))
      .lump("SECTORS", sectorsLump({{0}, {9}, {0}}))
      .lump("LINEDEFS", linedefsLump({{11}}))
      .lump("LINEDEFS", linedefsLump({{51}, {97}}))
      .lump("REJECT", Bytes(5))
      .lump("REJECT", Bytes(7))
      .build();
}

class CrossCheck : public ::testing::TestWithParam<std::tuple<std::string, int, bool>> {};

TEST_P(CrossCheck, EveryFigureEqualsTheReport) {
  const auto& [wad, skill, multiplayer] = GetParam();
  std::string path = wad;
  // Declared outside the branch so that the directory and its WAD last until crossCheck has
  // finished.
  TempDir generated;
  if (wad == "generated") {
    path = generated.file("gen.wad");
    writeFile(path, generatedWad());
  }
  crossCheck(path, skill, multiplayer);
}

// gtest allows only letters, digits and underscores in these names, so the directory and extension
// are cut: freedoom1.wad at skill 3 with multiplayer becomes freedoom1_skill3_multiplayer. For
// "generated" neither search finds anything; npos + 1 wraps to 0 and the whole word is kept.
std::string caseName(const ::testing::TestParamInfo<CrossCheck::ParamType>& info) {
  std::string wad = std::get<0>(info.param);
  wad = wad.substr(wad.rfind('/') + 1);
  wad = wad.substr(0, wad.find('.'));
  return wad + "_skill" + std::to_string(std::get<1>(info.param)) + (std::get<2>(info.param) ? "_multiplayer" : "");
}

// Range leaves out its upper end, so skills run from 1 to 7: 4 WADs, 7 skills and 2 answers make
// 56 cases.
INSTANTIATE_TEST_SUITE_P(Wads, CrossCheck,
                         ::testing::Combine(::testing::Values("/usr/share/games/doom/freedoom1.wad",
                                                              "/usr/share/games/doom/freedoom2.wad",
                                                              "/usr/share/games/doom/freedm.wad", "generated"),
                                            ::testing::Range(1, 8), ::testing::Bool()),
                         caseName);

}  // namespace
}  // namespace maplog::test

// MAPLOGR and MAPSCOP on levels in formats their figures are not made for:
// one line on the screen for each Hexen-format and UDMF level, right before
// the entry that shows the format, and not a byte of the report changed. Each
// run is compared with a run on the same WAD whose BEHAVIOR and TEXTMAP
// entries are renamed, so the line is shown to be the only difference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/wadc_levels.h"

namespace maplog::test {
namespace {

constexpr double kTimeout = 30.0;

const std::string kHexenLine = "MAP02 IS A HEXEN-FORMAT LEVEL: ITS FIGURES ARE NOT MADE FOR IT";
const std::string kUdmfLine = "MAP03 IS A UDMF LEVEL: ITS FIGURES ARE NOT MADE FOR IT";

// A Doom-format MAP01, a Hexen-format MAP02 and a UDMF MAP03 whose TEXTMAP is
// followed by a BEHAVIOR entry (one line for the level, not two). With
// `renamed`, the two format entries bear other names and the file is the same
// in every other byte.
Bytes threeFormats(bool renamed) {
  const std::string behavior = renamed ? "BEHAVIOZ" : "BEHAVIOR";
  const std::string textmap = renamed ? "TEXTMAQ" : "TEXTMAP";
  WadBuilder wad;
  wad.level("MAP01", {{1, 7}, {3004, 7}}, {{11}}, {{9}}, 4);
  wad.lump("MAP02")
      .lump("THINGS", hexenThingsLump({{1}, {3001}}))
      .lump("LINEDEFS", hexenLinedefsLump({{243}}))
      .lump("SIDEDEFS")
      .lump("VERTEXES")
      .lump("SECTORS", sectorsLump({{0}}))
      .lump(behavior, Bytes{'A', 'C', 'S', 0});
  wad.lump("MAP03")
      .lump(textmap, Bytes{'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', '=', '"', 'z', 'd', 'o', 'o', 'm', '"', ';'})
      .lump(behavior, Bytes{'A', 'C', 'S', 0})
      .lump("ENDMAP");
  return wad.build();
}

// The screen of the renamed run with `line` before the first line that holds
// `renamed`, and `renamed` turned back into `real` everywhere: the screen the
// real run must show.
std::string withLineBefore(const std::string& screen, const std::string& renamed, const std::string& real,
                           const std::string& line) {
  bool inserted = false;
  std::string out;
  std::size_t at = 0;
  while (at < screen.size()) {
    const std::size_t end = screen.find('\n', at);
    std::string shown = screen.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? screen.size() : end + 1;
    if (const std::size_t hit = shown.find(renamed); hit != std::string::npos) {
      if (!inserted) out += line + "\n";
      inserted = true;
      shown.replace(hit, renamed.size(), real);
    }
    out += shown;
  }
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct ReportRun {
  ProgramRun run;
  std::string report;
};

ReportRun reportOf(const TempDir& dir, const std::string& wadName) {
  const std::string reportName = wadName + ".txt";
  ReportRun r{runProgram(maplogrPath(), reportName + "\nN\n" + wadName + "\n7\nN\nN\n", dir.path(), kTimeout), ""};
  r.report = readFile(dir.file(reportName));
  return r;
}

ProgramRun viewOf(const TempDir& dir, const std::string& wadName, const std::string& speed) {
  return runProgram(mapscopPath(), wadName + "\n7\nN\n" + speed + "\n" + std::string(400, '\n'), dir.path(), kTimeout);
}

// The real and the renamed WAD, each as LEVELS.WAD in a folder of its own,
// so that the reports and screens name the same file.
struct TwoFolders {
  TempDir real;
  TempDir renamed;
  TwoFolders() {
    writeFile(real.file("levels.wad"), threeFormats(false));
    writeFile(renamed.file("levels.wad"), threeFormats(true));
  }
};

TEST(OtherFormatLevels, MaplogrShowsOneLinePerLevelAndTheSameReport) {
  const TwoFolders folders;
  const ReportRun real = reportOf(folders.real, "levels.wad");
  const ReportRun renamed = reportOf(folders.renamed, "levels.wad");
  ASSERT_EQ(real.run.exitStatus, 0) << real.run.out;
  ASSERT_FALSE(real.report.empty());
  EXPECT_EQ(real.report, renamed.report);

  // Entry names show NULs as blanks; MAP03's BEHAVIOR gets no second line.
  std::string expected = withLineBefore(renamed.run.out, "BEHAVIOZ", "BEHAVIOR", kHexenLine);
  expected = withLineBefore(expected, "TEXTMAQ ", "TEXTMAP ", kUdmfLine);
  EXPECT_EQ(real.run.out, expected);
  EXPECT_EQ(occurrences(real.run.out, "IS A HEXEN-FORMAT LEVEL"), 1U);
  EXPECT_EQ(occurrences(real.run.out, "IS A UDMF LEVEL"), 1U);
  EXPECT_EQ(occurrences(real.run.out, "MAP01 IS"), 0U);
}

TEST(OtherFormatLevels, MapscopShowsTheLineBeforeTheEntryLineAtEverySpeed) {
  const TwoFolders folders;
  for (const std::string speed : {"S", "M", "F"}) {
    const ProgramRun real = viewOf(folders.real, "levels.wad", speed);
    const ProgramRun renamed = viewOf(folders.renamed, "levels.wad", speed);
    ASSERT_EQ(real.exitStatus, 0) << real.out;
    EXPECT_EQ(occurrences(real.out, kHexenLine + "\n"), 1U) << speed;
    EXPECT_EQ(occurrences(real.out, kUdmfLine + "\n"), 1U) << speed;
    // Without the two lines, the real run shows what the renamed run shows.
    std::string stripped = real.out;
    for (const std::string& line : {kHexenLine + "\n", kUdmfLine + "\n"}) {
      stripped.erase(stripped.find(line), line.size());
    }
    std::string expected = renamed.out;
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"BEHAVIOZ", "BEHAVIOR"}, {"TEXTMAQ", "TEXTMAP"}}) {
      for (std::size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size())) {
        expected.replace(at, from.size(), to);
      }
    }
    EXPECT_EQ(stripped, expected) << speed;
    if (speed != "F") {
      // With entry lines, the line comes right before the format entry's line.
      const std::size_t line = real.out.find(kHexenLine + "\n");
      const std::size_t next = line + kHexenLine.size() + 1;
      EXPECT_NE(real.out.substr(next, real.out.find('\n', next) - next).find("BEHAVIOR"), std::string::npos) << speed;
    }
  }
}

// Debian's wadc examples: four real Hexen-format levels, each MAP01.
TEST(OtherFormatLevels, WadcHexenExamplesGetTheLineInBothPrograms) {
  TempDir dir;
  for (const char* name : kWadcHexenExamples) {
    const std::optional<std::string> wad = compileWadcExample(name, dir.path());
    if (!wad) GTEST_SKIP() << "wadccli or the example " << name << " is missing: install the Debian package wadc";
    const std::string file = std::string(name) + ".wad";
    const ReportRun r = reportOf(dir, file);
    ASSERT_EQ(r.run.exitStatus, 0) << r.run.out;
    EXPECT_EQ(occurrences(r.run.out, "MAP01 IS A HEXEN-FORMAT LEVEL: ITS FIGURES ARE NOT MADE FOR IT\nBEHAVIOR\n"), 1U)
        << name;
    EXPECT_FALSE(r.report.empty()) << name;
    const ProgramRun v = viewOf(dir, file, "F");
    EXPECT_EQ(occurrences(v.out, "MAP01 IS A HEXEN-FORMAT LEVEL: ITS FIGURES ARE NOT MADE FOR IT\n"), 1U) << name;
  }
}

}  // namespace
}  // namespace maplog::test

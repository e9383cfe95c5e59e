// Batch mode end to end: build/maplogr over DIR /W listings of WAD files made
// in code, with its answers on standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sstream>
#include <utility>

#include "console/console.h"
#include "platform/speaker.h"
#include "report/dialogue.h"
#include "support/recording_speaker.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

Bytes smallWad(std::uint16_t monster, int count) {
  std::vector<ThingRecord> things{{1, 7}, {2, 7}};
  for (int i = 0; i < count; ++i) things.push_back({monster, 7});
  return WadBuilder()
      .level("MAP01", things, {{11}, {39}}, {{9}, {0}}, 12)
      .level("MAP02", {{1, 7}, {2001, 7}}, {{52}}, {{4}}, 0)
      .build();
}

std::string dosListing(const std::string& header, const std::vector<std::string>& names) {
  std::string text = " Volume in drive C has no label\r\n Volume Serial Number is 1234-ABCD\r\n";
  if (!header.empty()) text += " Directory of " + header + "\r\n";
  text += "\r\n[.]            [..]           ";
  for (const std::string& n : names) text += n + std::string(n.size() < 15 ? 15 - n.size() : 1, ' ');
  text += "\r\n        3 file(s)      4096 bytes\r\n";
  return text;
}

// The report a single-file run writes for one WAD at skill 7 with
// multiplayer items: batch mode must write exactly these bytes per file.
std::string singleReport(const TempDir& dir, const std::string& wad) {
  const std::string report = "single-" + wad + ".txt";
  const ProgramRun run = runProgram(maplogrPath(), report + "\nN\n" + wad + "\n7\nY\nN\n", dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string bytes = readFile(dir.file(report));
  std::filesystem::remove(dir.file(report));
  return bytes;
}

std::size_t countOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// DOS upper-case 8.3 names and a DOS folder meet the lower-case files here.
TEST(BatchMode, ReportsListedFilesInOrderAndSkipsTheMissingOne) {
  TempDir dir;
  writeFile(dir.file("alpha.wad"), smallWad(3001, 3));
  writeFile(dir.file("gamma.wad"), smallWad(3004, 5));
  const std::string folder = std::filesystem::path(dir.path()).relative_path().string();
  std::string dosFolder = "C:\\";
  for (char c : folder) dosFolder += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  writeFile(dir.file("list.txt"), dosListing(dosFolder, {"ALPHA.WAD", "BETA.WAD", "SETUP.EXE", "GAMMA.WAD"}));

  const std::string expected = singleReport(dir, "alpha.wad") + singleReport(dir, "gamma.wad");
  const ProgramRun run = runProgram(maplogrPath(), "batch.txt\nY\nlist.txt\n7\nY\nN\n", dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(readFile(dir.file("batch.txt")), expected);

  // Each report opens with the larger gap of a new WAD file.
  EXPECT_EQ(countOf(readFile(dir.file("batch.txt")), "\r\n\r\n\r\n\r\n\r\n* ALPHA.WAD"), 1U);
  EXPECT_EQ(countOf(readFile(dir.file("batch.txt")), "\r\n\r\n\r\n\r\n\r\n* GAMMA.WAD"), 1U);

  // The questions come once, after the first path; every path is shown as it starts.
  EXPECT_EQ(countOf(run.out, "Skill level(s) to examine"), 1U);
  EXPECT_EQ(countOf(run.out, "DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)? "), 1U);
  const std::size_t alpha = run.out.find(dosFolder + "\\ALPHA.WAD\n");
  const std::size_t skill = run.out.find("Skill level(s) to examine");
  const std::size_t beta = run.out.find(dosFolder + "\\BETA.WAD\n\aMISSING FILE\n**LOADING NEXT FILE**\n");
  const std::size_t gamma = run.out.find(dosFolder + "\\GAMMA.WAD\nGAMMA.WAD contains ");
  ASSERT_NE(alpha, std::string::npos) << run.out;
  EXPECT_LT(alpha, skill);
  EXPECT_LT(skill, beta);
  EXPECT_NE(beta, std::string::npos) << run.out;
  EXPECT_LT(beta, gamma);
  EXPECT_NE(gamma, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)? N\n"), std::string::npos);
}

// A first listed file that is missing has had the questions asked already;
// the later names skip them all the same.
TEST(BatchMode, FirstFileMissingStillAsksOnceAndGoesOn) {
  TempDir dir;
  writeFile(dir.file("gamma.wad"), smallWad(3004, 1));
  writeFile(dir.file("list.txt"), dosListing("", {"NONE.WAD", "GAMMA.WAD", "GONE.WAD"}));
  const ProgramRun run = runProgram(maplogrPath(), "batch.txt\nY\nlist.txt\n1\nN\nN\n", dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(countOf(run.out, "Skill level(s) to examine"), 1U);
  EXPECT_EQ(countOf(run.out, "MISSING FILE\n**LOADING NEXT FILE**\n"), 2U);
  EXPECT_LT(run.out.find("NONE.WAD\nSkill level(s)"), run.out.find("GAMMA.WAD contains"));
  EXPECT_EQ(countOf(readFile(dir.file("batch.txt")), "\r\nGAMMA.WAD\r\n"), 2U);  // MAP01 and MAP02, easy only
}

struct ListingRefusal {
  const char* name;
  std::string answers;  // after the listing prompt
  std::string expectedScreen;
};

TEST(BatchMode, ListingNamesThatAreRefused) {
  const ListingRefusal cases[] = {
      {"empty", "\nQUIT\n", "NAME OF DIR /W > *.* FILE? \nOOPS! A FILE NAME THEN ENTER.\n\a\nNAME OF DIR /W > *.* FILE? QUIT\n"},
      {"wad", "x.wad\nquit\n",
       "NAME OF DIR /W > *.* FILE? x.wad\nOOPS! DIRECTORY FILE. NOT WAD FILE!!! TRY AGAIN\n\a\nNAME OF DIR /W > *.* FILE? quit\n"},
      {"bat", "RUN.Bat\nQuit\n",
       "NAME OF DIR /W > *.* FILE? RUN.Bat\nOOPS! DIRECTORY FILE. NOT BAT FILE!!! TRY AGAIN\n\a\nNAME OF DIR /W > *.* FILE? Quit\n"},
      {"missing", "nothing.txt\nQUIT\n",
       "NAME OF DIR /W > *.* FILE? nothing.txt\nWRONG FILE NAME -- TRY AGAIN\n\nNAME OF DIR /W > *.* FILE? QUIT\n"},
      {"empty file", "empty.txt\nQUIT\n",
       "NAME OF DIR /W > *.* FILE? empty.txt\nWRONG FILE NAME -- TRY AGAIN\n\nNAME OF DIR /W > *.* FILE? QUIT\n"},
      {"folder", "sub\nQUIT\n", "NAME OF DIR /W > *.* FILE? sub\nWRONG FILE NAME -- TRY AGAIN\n\nNAME OF DIR /W > *.* FILE? QUIT\n"},
  };
  for (const ListingRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir.file("empty.txt"), std::string_view());
    std::filesystem::create_directory(dir.file("sub"));
    const ProgramRun run = runProgram(maplogrPath(), "batch.txt\nY\n" + c.answers, dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    const std::string afterQuestion = "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? Y\n\n";
    const std::size_t at = run.out.find(afterQuestion);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(at + afterQuestion.size()), c.expectedScreen);
    EXPECT_FALSE(std::filesystem::exists(dir.file("batch.txt")));
  }
}

TEST(BatchMode, ListingWithoutWadNamesGoesStraightToTheLastQuestion) {
  TempDir dir;
  writeFile(dir.file("list.txt"), dosListing("C:\\DOOM", {"SETUP.EXE", "e1.wad", "README.TXT"}));
  const ProgramRun run = runProgram(maplogrPath(), "batch.txt\nY\nlist.txt\nN\n", dir.path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("NAME OF DIR /W > *.* FILE? list.txt\n\f\n\n\nDO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)? N\n"),
            std::string::npos)
      << run.out;
}

// The listing's length is taken when it is opened: a listing that is also
// the report file is not read on into the report being appended to it.
TEST(BatchMode, ListingThatIsAlsoTheReportIsScannedOnlyToItsFirstLength) {
  TempDir dir;
  writeFile(dir.file("alpha.wad"), smallWad(3001, 1));
  const std::string listing = dosListing("", {"ALPHA.WAD"});
  writeFile(dir.file("both.txt"), listing);
  const std::string expected = listing + singleReport(dir, "alpha.wad");
  const ProgramRun run = runProgram(maplogrPath(), "both.txt\nY\nboth.txt\n7\nY\nN\n", dir.path(), 20.0);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(readFile(dir.file("both.txt")), expected);
}

// The listing a Linux user makes with the shipped script, over Debian's
// Freedoom files.
TEST(BatchMode, FreedoomFilesThroughTheShippedListingScript) {
  const std::string doom = "/usr/share/games/doom";
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    if (!std::filesystem::exists(doom + "/" + wad)) GTEST_SKIP() << doom << "/" << wad << " missing: install freedoom and freedm";
  }
  TempDir dir;
  const std::string script = std::string(MAPLOG_SOURCE_DIR) + "/scripts/make-dir-listing";
  ASSERT_EQ(std::system((script + " " + doom + " " + dir.file("list.txt") + " 2>/dev/null").c_str()), 0);
  const ProgramRun run = runProgram(maplogrPath(), "all.txt\nY\nlist.txt\n2\nN\nN\n", dir.path(), 120.0);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string report = readFile(dir.file("all.txt"));
  // freedm.wad and freedoom2.wad hold MAP01 to MAP32, freedoom1.wad E1M1 to E4M9.
  EXPECT_EQ(countOf(report, "REJECT HAS"), 32U + 36U + 32U);
  EXPECT_EQ(countOf(report, "\r\n\r\n\r\n\r\n\r\nFREEDM.WAD\r\n MAP01\r\n"), 1U);
  EXPECT_EQ(countOf(report, "\r\n\r\n\r\n\r\n\r\nFREEDOOM1.WAD\r\n E1M1\r\n"), 1U);
  EXPECT_EQ(countOf(report, "\r\n\r\n\r\n\r\n\r\nFREEDOOM2.WAD\r\n MAP01\r\n"), 1U);
  EXPECT_EQ(countOf(report, "SKILL:  HURT ME PLENTY"), 100U);
  EXPECT_LT(report.find("FREEDM.WAD"), report.find("FREEDOOM1.WAD"));
  EXPECT_LT(report.find("FREEDOOM1.WAD"), report.find("FREEDOOM2.WAD"));
}

}  // namespace
}  // namespace maplog::test

namespace maplog::test {
namespace {

// The pitches themselves: a refused listing name beeps at 100 Hz, a missing
// listed WAD file at 200 Hz, each for 10 ticks.
TEST(BatchMode, TonesOfRefusalsAndMissingFiles) {
  TempDir dir;
  writeFile(dir.file("gamma.wad"), smallWad(3004, 1));
  writeFile(dir.file("list.txt"), dosListing(dir.path(), {"NONE.WAD", "GAMMA.WAD"}));
  std::istringstream in(dir.file("r.txt") + "\nY\nx.exe\n" + dir.file("list.txt") + "\n9\n3\nmaybe\nN\nN\n");
  std::ostringstream out;
  RecordingSpeaker speaker;
  Console console(in, out, speaker, ConsoleMode{});
  ReportRun run;
  run.scratchName = dir.file("BZQVD9EC");
  EXPECT_EQ(runReportDialogue(console, run), 0);
  const std::vector<std::pair<int, int>> expected{{100, 10}, {100, 20}, {100, 10}, {200, 10}};
  EXPECT_EQ(speaker.tones, expected) << out.str();
}

}  // namespace
}  // namespace maplog::test

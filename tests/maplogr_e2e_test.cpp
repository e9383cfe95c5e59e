// End-to-end runs of the report program: answers on standard input, small
// WAD files built in a fresh folder, and the exact screen text and report
// bytes that come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/speaker.h"
#include "report/dialogue.h"
#include "support/recording_speaker.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;

// In seconds, for a single run of the program. A run that asks one question more than its test
// expects meets the end of its input, so this limit matters when the program hangs.
constexpr double kTimeout = 20.0;

// Builds the report's text, whose lines end in CR LF. The last line gets its end too, and an empty
// string gives an empty line, so results can be joined with + and nothing between them.
std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The same for the screen text, which ends its lines with a bare LF. Mixing up the two helpers
// makes a comparison fail on bytes that look alike when printed.
std::string lfLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// ---- screen texts -------------------------------------------------------------

std::string banner(const std::string& textFile = "", const std::string& wad = "") {
  // The two names keep their lines even when empty, so the banner is five lines high in either
  // case. Names appear here on a later pass through the dialogue, after a finished file or a
  // missing one.
  return lfLines({"Doom AND Doom II version of MAPLOGR", "", textFile, wad, ""});
}

// The prompts have no line end: the program echoes the answer right behind the question mark, and
// the expected texts add the answer and its line end themselves.
const std::string kTextFilePrompt = "FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): ? ";
const std::string kDirectoryPrompt = "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? ";
const std::string kWadPrompt = "File to be examined (.WAD): ? ";
const std::string kSkillPrompt = "ENTER A NUMBER (1 to 7)? ";
const std::string kMultiplayerPrompt = "DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)? ";
const std::string kAnotherPrompt = "DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)? ";
const std::string kPressEnterPrompt = "PRESS <enter> TO REDO FROM THE BEGINNING? ";
// The menu's numbers are not the game's skill levels. 1, 2 and 3 pick the easy, medium and hard
// group, 4 to 6 pick two of them, and 7 picks all three, which decides how many sections a level
// gets in the report.
const std::string kSkillMenu = lfLines({
    "Skill level(s) to examine",
    "1) I'M TOO YOUNG TO DIE AND HEY, NOT TOO ROUGH",
    "2) HURT ME PLENTY",
    "3) ULTRA-VIOLENCE AND NIGHTMARE!",
    "4) 1 AND 2",
    "5) 2 AND 3",
    "6) 1 AND 3",
    "7) ALL (1, 2 and 3)",
});
// After a finished file: the screen cleared, three empty lines, the question.
const std::string kAnotherQuestion = "\f\n\n\n" + kAnotherPrompt;

// The answers of one file, from the report question to the multiplayer question.
std::string dialogueUpToWalk(const std::string& textFile, const std::string& wad, const std::string& skill,
                             const std::string& multiplayer) {
  // An accepted answer is followed by an empty line, except the last one: after the multiplayer
  // answer comes either the walk through the WAD or the missing-file message, and the caller
  // appends that. The directory question is answered with n in all tests that use this helper.
  return kTextFilePrompt + textFile + "\n\n" + kDirectoryPrompt + "n\n\n" + kWadPrompt + wad + "\n\n" + kSkillMenu +
         kSkillPrompt + skill + "\n\n" + kMultiplayerPrompt + multiplayer + "\n";
}

// ---- report texts -------------------------------------------------------------

const std::string kMonsterHeading =
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE";
// Close to the heading of the screen summary but not equal to it: the report has PLS where the
// screen has PLM. The OTHER heading differs as well, with three key columns at its end that the
// screen lacks. The screen test therefore spells out its own headings.
const std::string kAmmoHeading = " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK";
const std::string kOtherHeading = " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE";
// The game's five skills share three thing flags, so there are three titles: the two easiest
// skills have one, the two hardest have another.
const std::string kEasyTitle = "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH";
const std::string kMediumTitle = "SKILL:  HURT ME PLENTY";
const std::string kHardTitle = "SKILL:  ULTRA-VIOLENCE  AND  NIGHTMARE!";
// Columns are four characters wide, but the last monster count stands one place closer, under KEE,
// because the BS column of the heading is only three wide. The two spaces at the end belong to the
// line.
const std::string kZeroMonsters = " 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ";
const std::string kZeroAmmo = " 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ";

// The lines of one section that change from case to case: one level at one skill group. The
// strings hold no line ends, since sectionText adds them along with the fixed headings.
struct SectionText {
  std::string title;
  std::string starts;
  std::string monsters;
  std::string ammo;
  std::string other;
  std::string figures;
};

// The section opens with an empty line of its own, so the gaps written by twoWadReportSkill7 come
// on top of it. File and level line are repeated in each section, even when several sections
// belong to the same level.
std::string sectionText(const std::string& fileLine, const std::string& levelLine, const SectionText& s) {
  return crlfLines({"", fileLine, levelLine, s.title, "STARTS", s.starts, "", "MONSTERS", kMonsterHeading, s.monsters,
                    "", "AMMO", kAmmoHeading, s.ammo, "", "OTHER", kOtherHeading, s.other, "", s.figures});
}

// TWO.WAD: E1M1 with things in different groups, E1M2 with one medikit.
Bytes twoLevelWad() {
  // The second number of a thing is its flags: 1 is easy, 2 medium, 4 hard and 16 multiplayer
  // only, so 6 is medium and hard, and 23 is 16 + 7. After the things come the line types, the
  // sector types and the size of REJECT. E1M2's sector type 265 is 256 + 9 and is expected to
  // count as a level secret, just as the plain 9 in E1M1 does.
  return WadBuilder()
      .level("E1M1",
             {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {11, 7}, {11, 7},
              {3004, 1},                    // zombieman, easy only
              {3001, 6},                    // imp, medium and hard
              {3002, 4},                    // demon, hard only
              {84, 23},                     // multiplayer only: left out
              {2001, 7}, {2007, 7}, {2007, 7}, {2011, 7}, {6, 7}, {39, 7},
              {2035, 0},                    // no skill bit: every group
              {89, 7}},                     // in no column
             {{11}, {51}, {6}, {39}, {0}}, {{9}, {7}, {11}, {0}}, 100)
      .level("E1M2", {{2012, 7}}, {}, {{265}}, 0)
      .build();
}

// The four player starts and the two deathmatch starts (type 11) have flags 7, so this line is the
// same in all three groups.
const std::string kStartsE1M1 = " COOP STARTS:  1:  1   2:  1   3:  1   4:  1   DEATHMATCH STARTS:  2  ";
const std::string kStartsNone = " COOP STARTS:  1:  0   2:  0   3:  0   4:  0   DEATHMATCH STARTS:  0  ";
// One shotgun (2001) and two clips (2007), all with flags 7, so the three groups share this row
// too.
const std::string kAmmoE1M1 = " 0   1   0   0   0   0   0   2   0   0   0   0   0   0   0   0  ";
// One stimpack, one barrel and two yellow keys: types 6 and 39, card and skull, fall into the same
// YKE column. The barrel is the thing without a skill bit, so this row also checks that such a
// thing is counted in each group.
const std::string kOtherE1M1 = " 1   0   0   0   0   0   0   0   0   0   0   0   0   0   1   2   0   0  ";

// The zombieman has flag 1 and appears here alone. The next two sections have the imp (flags 6),
// and the hard one adds the demon (flag 4), so a mixed-up group shows at once in the monster row.
const SectionText kE1M1Easy{kEasyTitle, kStartsE1M1,
                            " 1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ",
                            kAmmoE1M1, kOtherE1M1,
                            "HEALTH IN % =  10        ARMOR IN % =  0         RATIO IS :  0.0153"};
const SectionText kE1M1Medium{kMediumTitle, kStartsE1M1,
                              " 0   0   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ",
                              kAmmoE1M1, kOtherE1M1,
                              "HEALTH IN % =  10        ARMOR IN % =  0         RATIO IS :  0.0476"};
const SectionText kE1M1Hard{kHardTitle, kStartsE1M1,
                            " 0   0   0   0   1   1   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ",
                            kAmmoE1M1, kOtherE1M1,
                            "HEALTH IN % =  10        ARMOR IN % =  0         RATIO IS :  0.1587"};
// The single medikit has flags 7, so the three groups differ in nothing but the title. Without
// monsters, the last line says so in place of a ratio.
SectionText e1m2(const std::string& title) {
  return {title, kStartsNone, kZeroMonsters, kZeroAmmo,
          " 0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ",
          "HEALTH IN % =  25        ARMOR IN % =  0         NO MONSTERS"};
}

// These counts belong to the level, not to a skill group, so they come once, after its last
// section. Line types 11, 51, 6 and 39 give the four counts of the first line; sector types 11, 9
// and 7 give those of the second. The REJECT size is left-aligned in seven characters: 100 is
// followed by four spaces, 0 by six.
const std::string kE1M1Lines = crlfLines({
    "EXITS :  1       SECRET EXITS :  1       CRUSHERS :  1       TELEPORTERS :  1  ",
    "ENDS :  1        LEVEL SECRETS :  1        DAMAGE AREAS :  1  ",
    "REJECT HAS   100    BYTES",
});
const std::string kE1M2Lines = crlfLines({
    "EXITS :  0       SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  0  ",
    "ENDS :  0        LEVEL SECRETS :  1        DAMAGE AREAS :  0  ",
    "REJECT HAS   0      BYTES",
});

// The report of TWO.WAD at skill choice 7, multiplayer no.
std::string twoWadReportSkill7(const std::string& name = "TWO.WAD") {
  // Four line ends come before a file's first level and one before the next level. With the empty
  // line that opens each section, that makes gaps of five and two. The name is a parameter because
  // the same WAD is also processed under another file name.
  return "\r\n\r\n\r\n\r\n" + sectionText(name, " E1M1", kE1M1Easy) + sectionText(name, " E1M1", kE1M1Medium) +
         sectionText(name, " E1M1", kE1M1Hard) + kE1M1Lines + "\r\n" + sectionText(name, " E1M2", e1m2(kEasyTitle)) +
         sectionText(name, " E1M2", e1m2(kMediumTitle)) + sectionText(name, " E1M2", e1m2(kHardTitle)) + kE1M2Lines;
}

// ---- running the program ------------------------------------------------------

class Maplogr : public ::testing::Test {
 protected:
  // Each answer becomes one line of standard input, and the input ends after the last. A test must
  // therefore answer up to the question that ends the program, or else expect the end of input
  // there.
  ProgramRun run(std::initializer_list<std::string> answers) {
    std::string input;
    for (const std::string& a : answers) input += a + "\n";
    return runRaw(input);
  }
  // The program starts in the test's own folder, so the short names typed as answers refer to
  // files there.
  ProgramRun runRaw(const std::string& input) {
    ProgramRun r = runProgram(maplogrPath(), input, dir_.path(), kTimeout);
    // An EXPECT and not an ASSERT, because the ASSERT macros can stand only in functions that
    // return void. The text shown so far tells at which question the program hung.
    EXPECT_FALSE(r.timedOut) << "the program did not end; it showed:\n" << r.out;
    return r;
  }
  std::string report(const std::string& name = "r.txt") const { return readFile(dir_.file(name)); }
  bool exists(const std::string& name) const { return fs::exists(dir_.file(name)); }
  // Sorted because directory_iterator gives the entries in no fixed order, while the tests compare
  // whole lists.
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Googletest makes a new fixture object for each test, so no test sees another's files. Several
  // runs inside one test do share the folder, and a report left by one run is appended to by the
  // next.
  TempDir dir_;
};

// ---- whole runs ---------------------------------------------------------------

TEST_F(Maplogr, ShortRunShowsEveryPromptAnswerEntryAndTheSummary) {
  // The length 7 is needed: without it the string would end at the zero byte and the lump would
  // have an empty name. The imp has only the medium flag, so it shows up at skill choice 2, which
  // the run below takes.
  const Bytes wad = WadBuilder()
                        .level("MAP01", {{1, 7}, {3001, 2}, {2001, 7}, {2011, 7}}, {{11}}, {{0}}, 8)
                        .lump(std::string("\0HIDDEN", 7))  // tested, never shown
                        .build();
  writeFile(dir_.file("one.wad"), wad);
  // The answers in order: report name, directory file, WAD name, skill, multiplayer items, another
  // file. Most runs below follow this pattern.
  const ProgramRun r = run({"r.txt", "n", "one.wad", "2", "n", "n"});
  // The level's summary stands between its MAP01 entry and the entries of its lumps, and lump
  // names are padded to eight characters. The summary is not the report's text with other line
  // ends: its STARTS line is spaced differently and its rows have no spaces at the end.
  const std::string expected =
      "\f" + banner() + dialogueUpToWalk("r.txt", "one.wad", "2", "n") +
      lfLines({
          "ONE.WAD contains " + std::to_string(wad.size()) + " bytes.",
          "MAP01   ",
          "",
          "",
          "",
          "",
          "E0M0   MAP 1   SKILL:  HURT ME PLENTY",
          "",
          "STARTS",
          " COOP STARTS:  1:  1  2:  0  3:  0  4:  0  DEATHMATCH STARTS  0 ",
          "",
          "MONSTERS",
          " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE",
          " 0   0   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0",
          "",
          "AMMO",
          " CSW SHT DBL CHG RKL PLM BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
          " 0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0",
          "",
          "OTHER",
          " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR",
          " 1   0   0   0   0   0   0   0   0   0   0   0   0   0   0",
          "THINGS  ",
          "LINEDEFS",
          "SIDEDEFS",
          "VERTEXES",
          "SEGS    ",
          "SSECTORS",
          "NODES   ",
          "SECTORS ",
          "REJECT  ",
          "BLOCKMAP",
      }) +
      kAnotherQuestion + "n\n";
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");

  // The ratio is the monster total over the firepower: the imp counts 6, and 6 / 106 gives 0.0566.
  const std::string expectedReport =
      "\r\n\r\n\r\n\r\n" +
      sectionText("ONE.WAD", " MAP01",
                  {kMediumTitle, " COOP STARTS:  1:  1   2:  0   3:  0   4:  0   DEATHMATCH STARTS:  0  ",
                   " 0   0   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ",
                   " 0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ",
                   " 1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ",
                   "HEALTH IN % =  10        ARMOR IN % =  0         RATIO IS :  0.0566"}) +
      crlfLines({"EXITS :  1       SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  0  ",
                 "ENDS :  0        LEVEL SECRETS :  0        DAMAGE AREAS :  0  ", "REJECT HAS   8      BYTES"});
  EXPECT_EQ(report(), expectedReport);
  // The scratch file of the ratio is gone again.
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"one.wad", "r.txt"}));
}

TEST_F(Maplogr, TwoLevelReportAtSkillSeven) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  // Choice 7 takes all three groups, so the report has three sections for each of the two levels.
  const ProgramRun r = run({"r.txt", "n", "two.wad", "7", "n", "n"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(report(), twoWadReportSkill7());
}

TEST_F(Maplogr, TwoLevelReportAtSkillFiveWithMultiplayerItems) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  // Choice 5 takes medium and hard, so no easy section may appear. The full word yes is taken like
  // y.
  const ProgramRun r = run({"r.txt", "n", "two.wad", "5", "yes", "n"});
  EXPECT_EQ(r.exitStatus, 0);
  // The multiplayer-only SS now counts in medium and hard: monster totals
  // 6 + 5 and 20 + 5 against the same firepower 126.
  const std::string ssImp = " 0   1   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ";
  // The SS has flags 23 and so belongs to all three groups once multiplayer items are counted.
  // Here it joins the imp and the demon, which the hard group has anyway.
  const std::string ssImpDemon = " 0   1   0   0   1   1   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ";
  // 11 / 126 gives 0.0873, where the run without multiplayer items has 6 / 126, or 0.0476.
  const SectionText medium{kMediumTitle, kStartsE1M1, ssImp, kAmmoE1M1, kOtherE1M1,
                           "HEALTH IN % =  10        ARMOR IN % =  0         RATIO IS :  0.0873"};
  const SectionText hard{kHardTitle, kStartsE1M1, ssImpDemon, kAmmoE1M1, kOtherE1M1,
                         "HEALTH IN % =  10        ARMOR IN % =  0         RATIO IS :  0.1984"};
  // The star before the file name marks a section in which multiplayer items are counted.
  const std::string expected = "\r\n\r\n\r\n\r\n" + sectionText("* TWO.WAD", " E1M1", medium) +
                               sectionText("* TWO.WAD", " E1M1", hard) + kE1M1Lines + "\r\n" +
                               sectionText("* TWO.WAD", " E1M2", e1m2(kMediumTitle)) +
                               sectionText("* TWO.WAD", " E1M2", e1m2(kHardTitle)) + kE1M2Lines;
  EXPECT_EQ(report(), expected);
  // Every summary on the screen says multiplayer items are counted.
  std::size_t shown = 0;
  // The search text runs on into the level name, so a match is the head of a level's summary and
  // not the phrase somewhere else. Each search starts one character after the last match, which
  // makes the loop advance.
  for (std::size_t at = r.out.find("MULTIPLAYER ITEMS BEING PROCESSED\n\n\nE1M"); at != std::string::npos;
       at = r.out.find("MULTIPLAYER ITEMS BEING PROCESSED\n\n\nE1M", at + 1)) {
    ++shown;
  }
  // Two levels with two skill groups each.
  EXPECT_EQ(shown, 4U);
}

// A boss on its own level is one more end, counted in the level's sector line.
TEST_F(Maplogr, BossOnItsLevelAddsAnEnd) {
  // The mastermind (type 7) stands on both levels, but only on E3M8 does it add an end. The sector
  // of type 11 there is the other one, so E3M8 has 2 ends and E3M9 has 0.
  writeFile(dir_.file("boss.wad"), WadBuilder()
                                       .level("E3M8", {{7, 4}}, {}, {{11}, {0}}, 0)
                                       .level("E3M9", {{7, 7}}, {}, {{0}}, 0)
                                       .build());
  // Choice 3 is the hard group alone, the one group that the E3M8 boss with its flag 4 belongs to.
  const ProgramRun r = run({"r.txt", "n", "boss.wad", "3", "n", "n"});
  // An ASSERT, since searching the report says nothing useful once the run itself has failed.
  ASSERT_EQ(r.exitStatus, 0);
  const std::string text = report();
  EXPECT_NE(text.find("REJECT HAS   0      BYTES\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nENDS :  2        LEVEL SECRETS :  0        DAMAGE AREAS :  0  \r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nENDS :  0        LEVEL SECRETS :  0        DAMAGE AREAS :  0  \r\n"), std::string::npos);
  EXPECT_NE(text.find("HEALTH IN % =  0         ARMOR IN % =  0         RATIO IS :  6.0000\r\n"), std::string::npos);
}

// ---- refusals -----------------------------------------------------------------

TEST_F(Maplogr, TextFileNamesRefusedWithTheirLinesAndABeep) {
  // The extensions are typed in upper, lower and mixed case, because the refusal must not depend
  // on case. Each refused name brings the whole banner back, still with empty name lines: a
  // refused name is not remembered.
  const ProgramRun r = run({"", "report.wad", "A.SYS", "X.Com", "b.exe", "A.BAT", "SAME", "quit"});
  const std::string expected = "\f" + banner() + kTextFilePrompt + "\n" + "OOPS! A FILE NAME THEN ENTER.\n\a" +
                               banner() + kTextFilePrompt + "report.wad\n" +
                               "OOPS! TEXT FILE. NOT WAD FILE!!! TRY AGAIN\n\a" + banner() + kTextFilePrompt +
                               "A.SYS\n" + "OOPS! TEXT FILE. NOT SYS FILE!!! TRY AGAIN\n\a" + banner() +
                               kTextFilePrompt + "X.Com\n" + "OOPS! TEXT FILE. NOT COM FILE!!! TRY AGAIN\n\a" +
                               banner() + kTextFilePrompt + "b.exe\n" +
                               "OOPS! TEXT FILE. NOT EXE FILE!!! TRY AGAIN\n\a" + banner() + kTextFilePrompt +
                               "A.BAT\n" + "OOPS! TEXT FILE. NOT BAT FILE!!! TRY AGAIN\n\a" + banner() +
                               // SAME with no finished file names no file.
                               kTextFilePrompt + "SAME\n" + "OOPS! A FILE NAME THEN ENTER.\n\a" + banner() +
                               kTextFilePrompt + "quit\n";
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, expected);
}

TEST_F(Maplogr, TextFileNamesWithOtherOrNoExtensionAreTaken) {
  // log.wa stops one letter short of .WAD, so it passes only if the complete extension is
  // compared.
  for (const std::string name : {"REPORT", "report.txt", "log.wa", "x.doc"}) {
    const ProgramRun r = run({name, "quit"});
    EXPECT_EQ(r.out, "\f" + banner() + kTextFilePrompt + name + "\n\n" + kDirectoryPrompt + "quit\n") << name;
  }
}

TEST_F(Maplogr, WadNamesWithoutAWadFileNameAreRefused) {
  // The refused WAD names are a folder with nothing after its backslash, an empty answer, another
  // extension, and a path with .WAD in its folder part alone. The answer maybe belongs to the
  // directory question, which beeps and asks again without going back to the report name.
  const ProgramRun r = run({"r.txt", "maybe", "n", "C:\\DOOM\\", "", "doom.txt", "C:\\DOOM.WAD\\X", "QUIT"});
  const std::string refused = "A WAD (.WAD) FILE\n\a\n";
  const std::string expected = "\f" + banner() + kTextFilePrompt + "r.txt\n\n" + kDirectoryPrompt + "maybe\n\a" +
                               kDirectoryPrompt + "n\n\n" + kWadPrompt + "C:\\DOOM\\\n" + refused + kWadPrompt +
                               "\n" + refused + kWadPrompt + "doom.txt\n" + refused + kWadPrompt +
                               "C:\\DOOM.WAD\\X\n" + refused + kWadPrompt + "QUIT\n";
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, expected);
}

TEST_F(Maplogr, SkillAndMultiplayerRefusals) {
  // Two kinds of refusal meet here. A number outside 1 to 7 gets a message, a beep and the menu
  // again; an answer that is not one usable number gets Redo from start and just the prompt,
  // without a beep. QUIT falls under the second kind, so this question cannot end the program, and
  // the run goes on to the multiplayer question to do so.
  const ProgramRun r = run({"r.txt", "n", "x.wad", "0", "8", "QUIT", "1,2", "99999", "7", "maybe", "QUIT"});
  const std::string notOneToSeven = "THAT IS NOT 1 TO 7\n\a";
  const std::string expected = "\f" + banner() + kTextFilePrompt + "r.txt\n\n" + kDirectoryPrompt + "n\n\n" +
                               kWadPrompt + "x.wad\n\n" + kSkillMenu + kSkillPrompt + "0\n" + notOneToSeven +
                               kSkillMenu + kSkillPrompt + "8\n" + notOneToSeven + kSkillMenu + kSkillPrompt +
                               "QUIT\nRedo from start\n" + kSkillPrompt + "1,2\nRedo from start\n" + kSkillPrompt +
                               "99999\nOverflow\nRedo from start\n" + kSkillPrompt + "7\n\n" + kMultiplayerPrompt +
                               "maybe\n\a" + kMultiplayerPrompt + "QUIT\n";
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, expected);
  // The dialogue ended before any WAD file was opened, and no report may exist by then.
  EXPECT_FALSE(exists("r.txt"));
}

// The beep comes first, then the line, then the Enter prompt (whatever is
// typed there, QUIT included, is ignored), then the dialogue from its
// beginning with the names just typed under the banner.
TEST_F(Maplogr, MissingWadFileStartsTheDialogueAgain) {
  // A file of no bytes is there but is handled like a missing one, which the second round of
  // answers checks.
  writeFile(dir_.file("empty.wad"), Bytes{});
  // Two rounds: gone.wad up to the Enter prompt, then empty.wad up to the same prompt. The QUIT
  // typed there is swallowed, so the last quit is needed to end the program at the report name.
  const ProgramRun r = run({"r.txt", "n", "gone.wad", "3", "y", "typed, ignored", "r.txt", "n", "empty.wad", "1",
                            "n", "QUIT", "quit"});
  const std::string missing = "\aMISSPELLED OR MISSING FILE\n" + kPressEnterPrompt;
  const std::string expected = "\f" + banner() + dialogueUpToWalk("r.txt", "gone.wad", "3", "y") + missing +
                               "typed, ignored\n" + "\f" + banner("r.txt", "gone.wad") +
                               dialogueUpToWalk("r.txt", "empty.wad", "1", "n") + missing + "QUIT\n" + "\f" +
                               banner("r.txt", "empty.wad") + kTextFilePrompt + "quit\n";
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_FALSE(exists("r.txt"));
}

TEST_F(Maplogr, AnotherFileQuestionTakesOnlyYesOrNo) {
  // A WAD without lumps is its 12-byte header alone, so the walk shows the size line and goes
  // straight to the question.
  writeFile(dir_.file("x.wad"), WadBuilder().build());
  // Unlike the earlier questions, this one refuses quit as it refuses maybe: a beep, then the
  // cleared screen and the question again. The N at the end is taken in upper case.
  const ProgramRun r = run({"r.txt", "n", "x.wad", "1", "n", "quit", "maybe", "N"});
  const std::string expected = "\f" + banner() + dialogueUpToWalk("r.txt", "x.wad", "1", "n") +
                               "X.WAD contains 12 bytes.\n" + kAnotherQuestion + "quit\n\a" + kAnotherQuestion +
                               "maybe\n\a" + kAnotherQuestion + "N\n";
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, expected);
}

// ---- ending the program ---------------------------------------------------------

TEST_F(Maplogr, QuitEndsTheProgramAtEachQuestionThatTakesIt) {
  struct Case {
    std::vector<std::string> answers;  // the last one quits
  };
  // The skill question and the question about another file are left out because neither of them
  // takes QUIT as an answer.
  const Case cases[] = {
      {{"QUIT"}},
      {{"quit"}},
      {{"r.txt", "Quit"}},
      {{"r.txt", "n", "QUIT"}},
      {{"r.txt", "n", "quit"}},
      {{"r.txt", "n", "x.wad", "7", "Quit"}},
  };
  for (const Case& c : cases) {
    std::string input;
    for (const std::string& a : c.answers) input += a + "\n";
    const ProgramRun r = runRaw(input);
    // Reaching the end of the input also gives status 0, so the status alone does not prove that
    // the answer was understood. The check of the last shown text does.
    EXPECT_EQ(r.exitStatus, 0) << input;
    // Nothing is asked or shown after the answer that quits.
    EXPECT_TRUE(r.out.ends_with("? " + c.answers.back() + "\n")) << r.out;
    EXPECT_FALSE(exists("r.txt"));
  }
}

TEST_F(Maplogr, EndOfInputAtEachPromptEndsTheProgram) {
  writeFile(dir_.file("x.wad"), WadBuilder().build());
  // Each prefix of these answers stops the input at another prompt: none at the report name, three
  // at the skill, all five at the question about another file, after the WAD has been processed.
  const std::vector<std::string> script = {"r.txt", "n", "x.wad", "1", "n"};
  for (std::size_t given = 0; given <= script.size(); ++given) {
    std::string input;
    for (std::size_t i = 0; i < given; ++i) input += script[i] + "\n";
    const ProgramRun r = runRaw(input);
    EXPECT_EQ(r.exitStatus, 0) << given << " answers";
    // With no answer to echo, the program ends the prompt's line itself.
    EXPECT_TRUE(r.out.ends_with("? \n")) << r.out;
  }
  // At the Enter prompt after a missing file.
  const ProgramRun r = run({"r.txt", "n", "gone.wad", "1", "n"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(r.out.ends_with(kPressEnterPrompt + "\n")) << r.out;
}

// ---- several files and existing reports -----------------------------------------

TEST_F(Maplogr, SameReusesBothNamesOfTheFinishedFile) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  // The first SAME stands for r.txt and the later one, in lower case, for two.wad. Both are echoed
  // as typed and not replaced by the names they stand for.
  const ProgramRun r = run({"r.txt", "n", "two.wad", "7", "n", "y", "SAME", "n", "same", "7", "n", "n"});
  EXPECT_EQ(r.exitStatus, 0);
  // The second pass shows the names of the first under its banner.
  EXPECT_NE(r.out.find(kAnotherQuestion + "y\n\f" + banner("r.txt", "two.wad") + kTextFilePrompt + "SAME\n"),
            std::string::npos);
  EXPECT_NE(r.out.find(kWadPrompt + "same\n\n" + kSkillMenu), std::string::npos);
  // Each file's first level gets the larger gap.
  EXPECT_EQ(report(), twoWadReportSkill7() + twoWadReportSkill7());
}

TEST_F(Maplogr, TwoWadFilesIntoOneReport) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  writeFile(dir_.file("copy.wad"), twoLevelWad());
  // Naming r.txt again in the same run must append to it, just as SAME does.
  const ProgramRun r = run({"r.txt", "n", "two.wad", "7", "n", "y", "r.txt", "n", "copy.wad", "7", "n", "n"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(report(), twoWadReportSkill7("TWO.WAD") + twoWadReportSkill7("COPY.WAD"));
}

TEST_F(Maplogr, ExistingReportIsKeptAndAppendedTo) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  // The second text lacks its final line end. The new text is the same in both cases: the first of
  // its four line ends then closes the old line, and the gap looks one line smaller.
  for (const std::string old : {"OLD REPORT\r\nLAST LINE\r\n", "OLD REPORT\r\nNO LINE END"}) {
    writeFile(dir_.file("r.txt"), old);
    const ProgramRun r = run({"r.txt", "n", "two.wad", "7", "n", "n"});
    EXPECT_EQ(r.exitStatus, 0);
    // Without a final line end the separator ends the last old line.
    EXPECT_EQ(report(), old + twoWadReportSkill7());
  }
}

// ---- DOS names ------------------------------------------------------------------

TEST_F(Maplogr, DosAndHostNamesOpenTheFileAndShowItsLastPart) {
  const Bytes wad = WadBuilder().level("E1M1", {}).build();
  writeFile(dir_.file("doom.wad"), wad);
  fs::create_directory(dir_.file("games"));
  writeFile(dir_.file("games/doom.wad"), wad);
  // Turns the test folder into a full DOS path with a drive letter and backslashes. The host has
  // no drives, so the program must drop the letter to find the file.
  std::string dosFolder = "C:" + dir_.path();
  std::replace(dosFolder.begin(), dosFolder.end(), '/', '\\');
  // The files on disk have lower-case names, so DOOM.WAD and GAMES opens them only if case is
  // ignored on the way. The last name mixes both styles: a host path with a backslash in its final
  // part.
  for (const std::string& typed : {std::string("DOOM.WAD"), std::string("GAMES\\Doom.Wad"), dosFolder + "\\DOOM.WAD",
                                    std::string("games/doom.wad"), dir_.file("doom.wad"), dir_.file("GAMES\\doom.wad")}) {
    // Otherwise the report of the previous name would still be there and be appended to, and the
    // check of its first bytes would look at the old text.
    fs::remove(dir_.file("r.txt"));
    const ProgramRun r = run({"r.txt", "n", typed, "1", "n", "n"});
    EXPECT_EQ(r.exitStatus, 0);
    // The display name is the part after the last backslash or slash,
    // upper-cased; the echo keeps the path as typed.
    EXPECT_NE(r.out.find(kWadPrompt + typed + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nDOOM.WAD contains " + std::to_string(wad.size()) + " bytes.\nE1M1    \n"),
              std::string::npos)
        << typed;
    // 27 bytes are five line ends (10), DOOM.WAD with its line end (10) and the level line with
    // its own (7).
    EXPECT_EQ(report().substr(0, 27), "\r\n\r\n\r\n\r\n\r\nDOOM.WAD\r\n E1M1\r\n") << typed;
  }
}

// ---- the scratch file -------------------------------------------------------------

TEST_F(Maplogr, ScratchFileOfTheSameNameIsLeftAlone) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  // This is the name the scratch file would take. A user's file that already has it must keep its
  // bytes, and the ratios must still come out right.
  writeFile(dir_.file("BZQVD9EC"), std::string("KEEP ME\r\n"));
  const ProgramRun r = run({"r.txt", "n", "two.wad", "7", "n", "n"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(report(), twoWadReportSkill7());
  EXPECT_EQ(readFile(dir_.file("BZQVD9EC")), "KEEP ME\r\n");
  // The folder must hold no leftover under some other name either.
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"BZQVD9EC", "r.txt", "two.wad"}));
}

// ---- a report that cannot be written -----------------------------------------------

TEST_F(Maplogr, UnwritableReportEndsWithStatusOneAndOneLineNamingIt) {
  writeFile(dir_.file("two.wad"), twoLevelWad());
  // The two names fail at different moments: the first has no folder to be created in, while
  // /dev/full opens normally and refuses the bytes written to it. Both must end the same way.
  for (const std::string& name : {std::string("nofolder\\r.txt"), std::string("/dev/full")}) {
    const ProgramRun r = run({name, "n", "two.wad", "7", "n", "n"});
    EXPECT_EQ(r.exitStatus, 1) << name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    // The message gives the name as it was typed, backslash included.
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    // The run ends there: nothing more is asked.
    EXPECT_EQ(r.out.find(kAnotherPrompt), std::string::npos) << name;
  }
  EXPECT_FALSE(exists("nofolder"));
  EXPECT_EQ(folderNames(), std::vector<std::string>{"two.wad"});
}

// ---- the tones behind the bell bytes ---------------------------------------------

// Refused names and numbers beep longer than refused words; the bell bytes
// above cannot show the length, so the dialogue runs here on string streams.
TEST(ReportDialogueTones, PitchAndLengthOfEachRefusal) {
  TempDir dir;
  // The WAD name is a full path because the dialogue runs inside the test process, whose current
  // folder is not the test's own. The empty answer near the end is for the Enter prompt after the
  // missing file; quit then ends the dialogue at the report name.
  std::istringstream in(lfLines({"", "x.wad", "r.txt", "maybe", "n", "", dir.file("gone.wad"), "9", "1", "maybe", "n",
                                 "", "quit"}));
  std::ostringstream out;
  RecordingSpeaker speaker;
  Console console(in, out, speaker, {true, false});
  ReportRun run;
  EXPECT_EQ(runReportDialogue(console, run), 0);
  // Pitch first, then length. The length is 20 after a refused WAD name or skill number and 10
  // after the others, so a swapped pair of questions shows here.
  const std::vector<std::pair<int, int>> expected = {
      {100, 10},  // empty text-file name
      {100, 10},  // .WAD text-file name
      {100, 10},  // directory question: maybe
      {100, 20},  // no WAD file name
      {100, 20},  // skill 9
      {100, 10},  // multiplayer question: maybe
      {100, 10},  // missing WAD file
  };
  EXPECT_EQ(speaker.tones, expected);
  const std::string shown = out.str();
  // One bell byte for each recorded tone: the screen and the speaker must agree on the number of
  // refusals.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\a'), 7);
}

}  // namespace
}  // namespace maplog::test

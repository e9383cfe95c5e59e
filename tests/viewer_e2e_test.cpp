// MAPSCOP run end to end with its answers on standard input: the exact bytes
// it shows (a form feed for each cleared screen, BEL for each tone, answers
// echoed after their prompts) for a small level at each view speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// What a run should show and the answers it is given, prompt by prompt.
class Script {
 public:
  struct Prompt {
    std::string text;
    std::size_t outputEnd;  // just after the prompt's "? "
    std::size_t inputEnd;   // the answers given before this prompt
  };

  Script& line(std::string_view text = {}) {
    out_ += text;
    out_ += '\n';
    return *this;
  }
  Script& lines(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) line(text);
    return *this;
  }
  Script& clear() {
    out_ += '\f';
    return *this;
  }
  Script& tone() {
    out_ += '\a';
    return *this;
  }
  Script& ask(std::string_view prompt, std::string_view answer) {
    out_ += prompt;
    out_ += "? ";
    prompts_.push_back({std::string(prompt), out_.size(), in_.size()});
    out_ += answer;
    out_ += '\n';
    in_ += answer;
    in_ += '\n';
    return *this;
  }
  Script& pause(std::string_view answer = {}) { return ask("<enter>", answer); }

  const std::string& output() const { return out_; }
  const std::string& input() const { return in_; }
  const std::vector<Prompt>& prompts() const { return prompts_; }

 private:
  std::string out_;
  std::string in_;
  std::vector<Prompt> prompts_;
};

constexpr std::string_view kFileQuestion = "WAD File to be examined (.WAD): ";

Script& banner(Script& s, std::string_view typedName) {
  return s.line("Doom AND Doom II version of MAPSCOP").line().line(typedName).line();
}

Script& skillMenu(Script& s) {
  return s.line("Skill level(s) to examine")
      .line(" 1) I'M TOO YOUNG TOO DIE! AND HEY, NOT TOO ROUGH")
      .line(" 2) HURT ME PLENTY")
      .line(" 3) ULTRA-VIOLENCE AND NIGHTMARE!")
      .line(" 4) 1 AND 2")
      .line(" 5) 2 AND 3")
      .line(" 6) 1 AND 3")
      .line(" 7) ALL (1, 2 and 3)");
}

// The skill, multiplayer and view-speed questions, each answered at once.
Script& questions(Script& s, std::string_view skill, std::string_view multiplayer, std::string_view speed) {
  s.line();
  skillMenu(s).ask("TYPE A NUMBER (1 to 7)", skill).line();
  return s.ask("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)", multiplayer)
      .line()
      .ask("DO YOU WISH TO USE (S)LOW, (M)EDIUM OR (F)AST VIEW (S/M/F)", speed);
}

Script& opening(Script& s, std::string_view shownName, std::string_view answer) {
  return banner(s.clear(), shownName).ask(kFileQuestion, answer);
}

Script& closing(Script& s, std::string_view answer) {
  return s.clear().line().line().line().ask("DO YOU WISH TO VIEW ANOTHER FILE? (Y/N)", answer);
}

// The fixture: MAP07, THINGS (5 records), LINEDEFS (2), SIDEDEFS (empty),
// SECTORS (1), REJECT (8 bytes). Lumps follow the 12-byte header in that
// order and the directory follows them: THINGS at 12, LINEDEFS at 62,
// SECTORS at 90, REJECT at 116, directory at 124, 220 bytes in all.
Bytes fixtureWad() {
  return WadBuilder()
      .lump("MAP07")
      .lump("THINGS", thingsLump({
                          {1, 7},     // player 1 start, every skill
                          {3004, 7},  // HUM, every skill
                          {3001, 4},  // IMP, hard only
                          {2011, 1},  // STM, easy only
                          {2015, 23}, // ARM, multiplayer only, every skill
                      }))
      .lump("LINEDEFS", linedefsLump({{11}, {97}}))  // an exit and a teleporter
      .lump("SIDEDEFS")
      .lump("SECTORS", sectorsLump({{9}}))  // a secret
      .lump("REJECT", Bytes(8, 0))
      .build();
}

constexpr std::string_view kSizeLine = "LEVELS.WAD contains 220 bytes.";
constexpr std::string_view kEntryMap07 = " 0    0   MAP07   ";
constexpr std::string_view kEntryThings = " 12    50   THINGS  ";
constexpr std::string_view kEntryLinedefs = " 62    28   LINEDEFS";
constexpr std::string_view kEntrySidedefs = " 0    0   SIDEDEFS";
constexpr std::string_view kEntrySectors = " 90    26   SECTORS ";
constexpr std::string_view kEntryReject = " 116    8   REJECT  ";
constexpr std::string_view kLinedefLine = "EXITS :  1      SECRET EXITS :  0      CRUSHERS :  0      TELEPORTERS :  1 ";
constexpr std::string_view kSectorLine = "ENDS :  0       LEVEL SECRETS :  1       DAMAGE AREAS :  0 ";
constexpr std::string_view kRejectLine = "REJECT HAS  8  BYTES.";

std::string zeroCells(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " 0  ";
  return out;
}

// One skill-group screen of the fixture. Every group has the start and the
// HUM; easy adds the STM, hard the IMP; with multiplayer items the ARM counts
// in every group.
std::vector<std::string> groupScreen(std::string_view title, std::string_view monsters, std::string_view other,
                                     std::string_view figures, bool multiplayer) {
  return {
      multiplayer ? "* LEVELS.WAD" : "LEVELS.WAD",
      "MAP07",
      std::string(title),
      "STARTS",
      " COOP STARTS: 1:  1  2:  0  3:  0  4:  0  DEATHMATCH STARTS  0 ",
      "",
      "MONSTERS",
      " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BOS KEE",
      std::string(monsters),
      "",
      "AMMO",
      " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
      zeroCells(15) + " 0",
      "",
      "OTHER",
      " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE",
      std::string(other),
      "",
      std::string(figures),
  };
}

std::vector<std::string> easyScreen(bool multiplayer = false) {
  // HUM 1: monster total 2, firepower 50 + 5 = 55, ratio 0.03636...
  return groupScreen("SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH", " 1  " + zeroCells(18) + " 0",
                     (multiplayer ? " 1   0   0   1  " + zeroCells(13) : " 1  " + zeroCells(16)) + " 0",
                     multiplayer ? "HEALTH IN % = 10       ARMOR IN % = 1       RATIO IS  0.0364"
                                 : "HEALTH IN % = 10       ARMOR IN % = 0       RATIO IS  0.0364",
                     multiplayer);
}

std::vector<std::string> mediumScreen(bool multiplayer = false) {
  return groupScreen("SKILL:  HURT ME PLENTY", " 1  " + zeroCells(18) + " 0",
                     (multiplayer ? " 0   0   0   1  " + zeroCells(13) : zeroCells(17)) + " 0",
                     multiplayer ? "HEALTH IN % = 0       ARMOR IN % = 1       RATIO IS  0.0364"
                                 : "HEALTH IN % = 0       ARMOR IN % = 0       RATIO IS  0.0364",
                     multiplayer);
}

std::vector<std::string> hardScreen(bool multiplayer = false) {
  // HUM 1 and IMP 1: monster total 8, firepower 55, ratio 0.14545...
  return groupScreen("SKILL:  ULTRA-VIOLENCE  OR  NIGHTMARE!", " 1   0   0   0   1  " + zeroCells(14) + " 0",
                     (multiplayer ? " 0   0   0   1  " + zeroCells(13) : zeroCells(17)) + " 0",
                     multiplayer ? "HEALTH IN % = 0       ARMOR IN % = 1       RATIO IS  0.1455"
                                 : "HEALTH IN % = 0       ARMOR IN % = 0       RATIO IS  0.1455",
                     multiplayer);
}

// Everything up to the pause after the size line, for one pass over the fixture.
Script& upToSizePause(Script& s, std::string_view skill, std::string_view multiplayer, std::string_view speed,
                      std::string_view sizePauseAnswer = {}) {
  opening(s, "", "levels.wad");
  questions(s, skill, multiplayer, speed);
  return s.clear().line(kSizeLine).pause(sizePauseAnswer);
}

Script slowSkill1() {
  Script s;
  upToSizePause(s, "1", "N", "S");
  s.line(kEntryMap07).pause();
  s.line(kEntryThings).clear().lines(easyScreen()).pause();
  s.line(kEntryLinedefs).line(kLinedefLine).pause();
  s.line(kEntrySidedefs).pause();
  s.line(kEntrySectors).line(kSectorLine).pause();
  s.line(kEntryReject).pause();
  return closing(s, "N");
}

Script mediumSkill5Multiplayer() {
  Script s;
  upToSizePause(s, "5", "Y", "M");
  s.line(kEntryMap07);
  s.line(kEntryThings).clear().lines(mediumScreen(true)).pause().clear().lines(hardScreen(true)).pause();
  s.line(kEntryLinedefs).line(kLinedefLine).pause();
  s.line(kEntrySidedefs);
  s.line(kEntrySectors).line(kSectorLine).pause();
  s.line(kEntryReject).pause();
  return closing(s, "N");
}

Script fastSkill6() {
  Script s;
  upToSizePause(s, "6", "N", "F");
  s.clear().lines(easyScreen()).pause().clear().lines(hardScreen()).pause();
  s.line(kLinedefLine).pause();
  s.line(kSectorLine).pause();
  s.line(kRejectLine).pause();
  return closing(s, "N");
}

Script fastSkill7() {
  Script s;
  upToSizePause(s, "7", "n", "f");
  s.clear().lines(easyScreen()).pause().clear().lines(mediumScreen()).pause().clear().lines(hardScreen()).pause();
  s.line(kLinedefLine).pause();
  s.line(kSectorLine).pause();
  s.line(kRejectLine).pause();
  return closing(s, "no");
}

class ViewerRun : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir_.file("levels.wad"), fixtureWad()); }

  ProgramRun run(const std::string& input) const { return runProgram(mapscopPath(), input, dir_.path(), 20.0); }

  void expectRun(const Script& script) const {
    const ProgramRun result = run(script.input());
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, script.output());
    EXPECT_EQ(result.err, "");
  }

  TempDir dir_;
};

struct NamedScript {
  const char* name;
  Script (*make)();
};
const NamedScript kPacedRuns[] = {
    {"slow view, skill 1", slowSkill1},
    {"medium view, skill 5, multiplayer items", mediumSkill5Multiplayer},
    {"fast view, skill 6", fastSkill6},
    {"fast view, skill 7", fastSkill7},
};

TEST_F(ViewerRun, PacedRunsShowExactlyTheirScreensAndPauses) {
  for (const NamedScript& paced : kPacedRuns) {
    SCOPED_TRACE(paced.name);
    expectRun(paced.make());
  }
}

TEST_F(ViewerRun, QuitAtTheSizePauseIsIgnored) {
  Script s;
  upToSizePause(s, "1", "N", "F", "QUIT");
  s.clear().lines(easyScreen()).pause();
  s.line(kLinedefLine).pause().line(kSectorLine).pause().line(kRejectLine).pause();
  expectRun(closing(s, "N"));
}

// QUIT at any later pause ends the program right there: nothing more is shown.
TEST_F(ViewerRun, QuitAtAnyLaterPauseEndsAtOnce) {
  for (const NamedScript& paced : kPacedRuns) {
    const Script script = paced.make();
    bool sizePause = true;
    for (const Script::Prompt& prompt : script.prompts()) {
      if (prompt.text != "<enter>") continue;
      if (sizePause) {
        sizePause = false;
        continue;
      }
      SCOPED_TRACE(std::string(paced.name) + ", pause ending at byte " + std::to_string(prompt.outputEnd));
      const ProgramRun result = run(script.input().substr(0, prompt.inputEnd) + "quit\n");
      EXPECT_FALSE(result.timedOut);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.out, script.output().substr(0, prompt.outputEnd) + "quit\n");
    }
  }
}

// The end of input at any prompt ends the program there with status 0.
TEST_F(ViewerRun, EndOfInputAtEveryPromptEndsTheProgram) {
  for (const NamedScript& paced : kPacedRuns) {
    const Script script = paced.make();
    for (const Script::Prompt& prompt : script.prompts()) {
      SCOPED_TRACE(std::string(paced.name) + ", at " + prompt.text + " ending at byte " +
                   std::to_string(prompt.outputEnd));
      const ProgramRun result = run(script.input().substr(0, prompt.inputEnd));
      EXPECT_FALSE(result.timedOut);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.out, script.output().substr(0, prompt.outputEnd) + "\n");
    }
  }
}

TEST_F(ViewerRun, RefusedFileNamesAndQuitAtTheFileQuestion) {
  writeFile(dir_.file("levels"), fixtureWad());  // exists, but has no .WAD ending
  Script s;
  s.clear();
  // SAME before any file was viewed stands for an empty name.
  banner(s, "").ask(kFileQuestion, "same").line("A WAD (.WAD) FILE").tone();
  banner(s, "").ask(kFileQuestion, "levels").line("A WAD (.WAD) FILE").tone();
  banner(s, "levels").ask(kFileQuestion, "C:\\DOOM\\").line("A WAD (.WAD) FILE").tone();
  banner(s, "C:\\DOOM\\").ask(kFileQuestion, "WAD").line("A WAD (.WAD) FILE").tone();
  banner(s, "WAD").ask(kFileQuestion, "quit");
  expectRun(s);
}

TEST_F(ViewerRun, RefusedSkillMultiplayerAndSpeedAnswers) {
  Script s;
  opening(s, "", "levels.wad").line();
  skillMenu(s).ask("TYPE A NUMBER (1 to 7)", "QUIT").line("Redo from start");
  s.ask("TYPE A NUMBER (1 to 7)", "99999").line("Overflow").line("Redo from start");
  s.ask("TYPE A NUMBER (1 to 7)", "9").line("THAT IS NOT 1 to 7").tone();
  skillMenu(s).ask("TYPE A NUMBER (1 to 7)", "").line("THAT IS NOT 1 to 7").tone();
  skillMenu(s).ask("TYPE A NUMBER (1 to 7)", "1").line();
  s.ask("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)", "maybe").tone();
  s.ask("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)", "no").line();
  s.ask("DO YOU WISH TO USE (S)LOW, (M)EDIUM OR (F)AST VIEW (S/M/F)", "SLOW").tone();
  s.ask("DO YOU WISH TO USE (S)LOW, (M)EDIUM OR (F)AST VIEW (S/M/F)", "Quit");
  expectRun(s);
}

TEST_F(ViewerRun, QuitAtTheMultiplayerQuestionEnds) {
  Script s;
  opening(s, "", "levels.wad").line();
  skillMenu(s).ask("TYPE A NUMBER (1 to 7)", "2").line();
  s.ask("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)", "QUIT");
  expectRun(s);
}

TEST_F(ViewerRun, AnotherFileWithSameAndQuitOnlyBeepsAtTheClosingQuestion) {
  Script s;
  upToSizePause(s, "1", "N", "F");
  s.clear().lines(easyScreen()).pause();
  s.line(kLinedefLine).pause().line(kSectorLine).pause().line(kRejectLine).pause();
  closing(s, "QUIT").tone();
  closing(s, "maybe").tone();
  closing(s, "yes");
  // The second pass shows the name just viewed and asks everything again;
  // SAME stands for it.
  opening(s, "levels.wad", "SAME");
  questions(s, "1", "Y", "F");
  s.clear().line(kSizeLine).pause();
  s.clear().lines(easyScreen(true)).pause();
  s.line(kLinedefLine).pause().line(kSectorLine).pause().line(kRejectLine).pause();
  expectRun(closing(s, "n"));
}

TEST_F(ViewerRun, MissingOrEmptyFileStartsANewPassAndLeavesSameAlone) {
  writeFile(dir_.file("empty.wad"), Bytes{});
  Script s;
  opening(s, "", "nothere.wad");
  questions(s, "3", "N", "M");
  s.clear().tone().line("MISSPELLED OR MISSING FILE").ask("PRESS <enter> TO REDO FROM THE BEGINNING", "QUIT");
  opening(s, "nothere.wad", "empty.wad");
  questions(s, "3", "N", "F");
  s.clear().tone().line("MISSPELLED OR MISSING FILE").ask("PRESS <enter> TO REDO FROM THE BEGINNING", "");
  // Nothing has been viewed to its end, so SAME still names nothing.
  opening(s, "empty.wad", "SAME").line("A WAD (.WAD) FILE").tone();
  banner(s, "").ask(kFileQuestion, "QUIT");
  expectRun(s);
}

TEST_F(ViewerRun, DosOrHostNameOpensTheFileAndShowsItsLastPart) {
  std::filesystem::create_directory(dir_.file("sub"));
  std::filesystem::rename(dir_.file("levels.wad"), dir_.file("sub/levels.wad"));
  for (const std::string& typed : {std::string("Sub\\Levels.Wad"), dir_.file("sub/levels.wad")}) {
    Script s;
    opening(s, "", typed);
    questions(s, "1", "N", "F");
    s.clear().line(kSizeLine).pause();
    s.clear().lines(easyScreen()).pause();
    s.line(kLinedefLine).pause().line(kSectorLine).pause().line(kRejectLine).pause();
    expectRun(closing(s, "N"));
  }
}

// A WAD whose THINGS entry claims 1000 bytes where the file ends after the
// fixture's 50: header, directory (MAP07, THINGS) at 12, THINGS at 44.
Bytes cutThingsWad() {
  Bytes out{'P', 'W', 'A', 'D'};
  appendS32(out, 2);
  appendS32(out, 12);
  for (const char* name : {"MAP07", "THINGS"}) {
    const bool things = std::string_view(name) == "THINGS";
    appendS32(out, things ? 44 : 0);
    appendS32(out, things ? 1000 : 0);
    std::string padded(name);
    padded.resize(8, '\0');
    out.insert(out.end(), padded.begin(), padded.end());
  }
  const Bytes records = thingsLump({{1, 7}, {3004, 7}, {3001, 4}, {2011, 1}, {2015, 23}});
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

// The run's output is the script's with one line put in at `at`; that line
// must begin with `start`.
void expectWithNotice(const ProgramRun& result, const Script& script, std::size_t at, std::string_view start) {
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  const std::string& out = result.out;
  ASSERT_EQ(out.compare(0, at, script.output(), 0, at), 0) << out;
  const std::size_t end = out.find('\n', at);
  ASSERT_NE(end, std::string::npos);
  const std::string notice = out.substr(at, end - at);
  EXPECT_EQ(notice.rfind(start, 0), 0U) << notice;
  EXPECT_EQ(out.substr(0, at) + notice + "\n" + script.output().substr(at), out);
}

TEST_F(ViewerRun, CutLumpIsReadWithinTheFileAfterALineSayingSo) {
  writeFile(dir_.file("cut.wad"), cutThingsWad());
  Script s;
  opening(s, "", "cut.wad");
  questions(s, "1", "N", "F");
  s.clear().line("CUT.WAD contains 94 bytes.").pause();
  // The line stands on top of the first screen, where the clearing cannot wipe it.
  s.clear();
  const std::size_t noticeAt = s.output().size();
  // The counts are those of the five records inside the file.
  std::vector<std::string> screen = easyScreen();
  screen[0] = "CUT.WAD";
  s.lines(screen).pause();
  closing(s, "N");
  expectWithNotice(run(s.input()), s, noticeAt, "THINGS LUMP CUT");
}

TEST_F(ViewerRun, HeaderCutShortShowsALineAndGoesToTheClosingQuestion) {
  writeFile(dir_.file("short.wad"), Bytes{'P', 'W', 'A', 'D', 1});
  Script s;
  opening(s, "", "short.wad");
  questions(s, "7", "N", "S");
  s.clear().line("SHORT.WAD contains 5 bytes.").pause();
  const std::size_t noticeAt = s.output().size();
  closing(s, "N");
  expectWithNotice(run(s.input()), s, noticeAt, "WAD HEADER CUT");
}

}  // namespace
}  // namespace maplog::test

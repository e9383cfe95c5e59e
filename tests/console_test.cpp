// The console layer: how an answer line becomes a text or a number, number
// texts and screen cells, and what a scripted console shows.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ios>
#include <streambuf>
#include <system_error>

#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/answers.h"
#include "console/console.h"
#include "console/line_input.h"
#include "console/number_text.h"
#include "console/program_end.h"
#include "platform/speaker.h"
#include "support/recording_speaker.h"

namespace maplog::test {
namespace {

// ---- text answers -----------------------------------------------------------

struct TextCase {
  const char* line;
  std::optional<std::string> answer;  // none: "Redo from start"
};

TEST(TextAnswer, LineInputRules) {
  const TextCase cases[] = {
      {"report.txt", "report.txt"},
      {"   \t report.txt", "report.txt"},     // leading blanks and tabs skipped
      {"report.txt    ", "report.txt"},       // trailing blanks dropped
      {"my report.txt", "my report.txt"},     // inner blanks kept
      {"", ""},
      {"    ", ""},
      {"a,b", std::nullopt},                  // an unquoted comma is refused
      {"report.txt,", std::nullopt},
      {"\"a,b\"", "a,b"},                     // a quoted answer may hold one
      {"  \"  padded  \"", "  padded  "},     // taken up to the next quote as it is
      {"\"unclosed, to the end", "unclosed, to the end"},
      {"Quit", "Quit"},                       // stored as typed
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(parseTextAnswer(c.line), c.answer) << "line \"" << c.line << "\"";
  }
}

// ---- number answers ---------------------------------------------------------

struct NumberCase {
  std::string line;
  NumberStatus status;
  int value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << (c.line.size() > 20 ? c.line.substr(0, 20) + "..." : c.line) << '"';
}

class NumberAnswerRules : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberAnswerRules, Parse) {
  const NumberCase& c = GetParam();
  const NumberAnswer a = parseNumberAnswer(c.line);
  EXPECT_EQ(a.status, c.status);
  if (c.status == NumberStatus::Ok) {
    EXPECT_EQ(a.value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NumberAnswerRules,
    ::testing::Values(NumberCase{"", NumberStatus::Ok, 0}, NumberCase{"   ", NumberStatus::Ok, 0},
                      NumberCase{"7", NumberStatus::Ok, 7}, NumberCase{"  7  ", NumberStatus::Ok, 7},
                      NumberCase{"+7", NumberStatus::Ok, 7}, NumberCase{"-3", NumberStatus::Ok, -3},
                      NumberCase{"007", NumberStatus::Ok, 7},
                      // Fractions are rounded half away from zero.
                      NumberCase{"2.5", NumberStatus::Ok, 3}, NumberCase{"2.49", NumberStatus::Ok, 2},
                      NumberCase{"-2.5", NumberStatus::Ok, -3}, NumberCase{"-2.49", NumberStatus::Ok, -2},
                      NumberCase{".5", NumberStatus::Ok, 1}, NumberCase{"6.", NumberStatus::Ok, 6},
                      // The signed 16-bit range.
                      NumberCase{"32767", NumberStatus::Ok, 32767}, NumberCase{"32768", NumberStatus::Overflow, 0},
                      NumberCase{"-32768", NumberStatus::Ok, -32768},
                      NumberCase{"-32769", NumberStatus::Overflow, 0},
                      NumberCase{"32767.5", NumberStatus::Overflow, 0},
                      NumberCase{std::string(1000, '9'), NumberStatus::Overflow, 0},
                      NumberCase{std::string(1000, '0') + "7", NumberStatus::Ok, 7},
                      // Not a number at all.
                      NumberCase{"abc", NumberStatus::Redo, 0}, NumberCase{"QUIT", NumberStatus::Redo, 0},
                      NumberCase{"1,2", NumberStatus::Redo, 0}, NumberCase{".", NumberStatus::Redo, 0},
                      NumberCase{"-", NumberStatus::Redo, 0}, NumberCase{"7x", NumberStatus::Redo, 0},
                      NumberCase{"1 2", NumberStatus::Redo, 0}));

// ---- answer words and names -------------------------------------------------

TEST(AnswerWords, ComparedInUpperCase) {
  for (const char* yes : {"Y", "y", "YES", "yes", "Yes"}) EXPECT_TRUE(isYes(yes)) << yes;
  for (const char* no : {"N", "n", "NO", "No"}) EXPECT_TRUE(isNo(no)) << no;
  for (const char* neither : {"", "maybe", "YE", "NOPE", "Y Y"}) {
    EXPECT_FALSE(isYes(neither) || isNo(neither)) << neither;
  }
  EXPECT_TRUE(isQuit("Quit"));
  EXPECT_TRUE(isSame("same"));
  EXPECT_FALSE(isQuit("QUIT!"));
}

TEST(AnswerWords, DisplayNameIsThePartAfterTheLastBackslashOrSlashInUpperCase) {
  EXPECT_EQ(displayNameOf("C:\\DOOM\\DOOM.WAD"), "DOOM.WAD");
  EXPECT_EQ(displayNameOf("doom.wad"), "DOOM.WAD");
  EXPECT_EQ(displayNameOf("C:\\DOOM\\"), "");
  EXPECT_EQ(displayNameOf("/usr/share/games/doom/freedoom2.wad"), "FREEDOOM2.WAD");
  EXPECT_EQ(displayNameOf("games/doom\\Doom2.wad"), "DOOM2.WAD");
  EXPECT_EQ(displayNameOf("games\\doom/Doom2.wad"), "DOOM2.WAD");
  EXPECT_EQ(displayNameOf("/games/"), "");
  EXPECT_EQ(displayNameOf(""), "");
  EXPECT_EQ(upperExtension("X.Com"), ".COM");
  EXPECT_EQ(upperExtension("COM"), "");
}

// ---- number texts and cells -------------------------------------------------

TEST(NumberText, SignPlaceThenDigits) {
  EXPECT_EQ(NumberChars(7).text(), " 7");
  EXPECT_EQ(NumberChars(345).text(), " 345");
  EXPECT_EQ(NumberChars(0).text(), " 0");
  EXPECT_EQ(NumberChars(-3).text(), "-3");
  EXPECT_EQ(printedNumber(7), " 7 ");
}

TEST(NumberText, CellsKeepTheLastCharacters) {
  EXPECT_EQ(cellText(7, 4), " 7");
  EXPECT_EQ(cellText(999, 4), " 999");
  EXPECT_EQ(cellText(1000, 4), "1000");
  EXPECT_EQ(cellText(12345, 4), "2345");
  EXPECT_EQ(cellText(99, 3), " 99");
  EXPECT_EQ(cellText(100, 3), "100");
  EXPECT_EQ(cellText(1234, 3), "234");
}

TEST(NumberText, CellRowPutsCellKAtColumnFourKPlusOne) {
  const std::vector<Cell> cells{{7, 4}, {1000, 4}, {12345, 4}, {5, 3}, {0, 4}};
  //                          col 1   5   9   13  17
  EXPECT_EQ(cellRow(cells), " 7  10002345 5   0");
  EXPECT_EQ(cellRow(std::vector<Cell>{}), "");
}

// ---- the console itself -----------------------------------------------------

struct ScriptedConsole {
  explicit ScriptedConsole(const std::string& input, ConsoleMode mode = {true, false})
      : in(input), console(in, out, speaker, mode) {}
  std::istringstream in;
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console;
};

TEST(ConsoleScript, PromptShowsQuestionMarkAndEchoesTheAnswer) {
  ScriptedConsole s("  report.txt  \n");
  EXPECT_EQ(s.console.askText("NAME"), "report.txt");
  // The echo is the line as typed; the answer is what the rules make of it.
  EXPECT_EQ(s.out.str(), "NAME?   report.txt  \n");
}

TEST(ConsoleScript, CommaGivesRedoFromStartAndTheSamePrompt) {
  ScriptedConsole s("a,b\nok\n");
  EXPECT_EQ(s.console.askText("NAME"), "ok");
  EXPECT_EQ(s.out.str(), "NAME? a,b\nRedo from start\nNAME? ok\n");
}

TEST(ConsoleScript, NumberPromptRefusesUntilANumberIsGiven) {
  ScriptedConsole s("QUIT\n32768\n2.5\n");
  EXPECT_EQ(s.console.askNumber("N"), 3);
  EXPECT_EQ(s.out.str(), "N? QUIT\nRedo from start\nN? 32768\nOverflow\nRedo from start\nN? 2.5\n");
}

TEST(ConsoleScript, EndOfInputReturnsNoneAndEndsThePromptLine) {
  {
    ScriptedConsole s("");
    EXPECT_EQ(s.console.askText("NAME"), std::nullopt);
    EXPECT_EQ(s.out.str(), "NAME? \n");
  }
  {
    ScriptedConsole s("abc\n");
    EXPECT_EQ(s.console.askNumber("N"), std::nullopt);
    EXPECT_EQ(s.out.str(), "N? abc\nRedo from start\nN? \n");
  }
  {
    // A last line without its line end is still an answer.
    ScriptedConsole s("last");
    EXPECT_EQ(s.console.promptLine("P"), "last");
  }
}

TEST(ConsoleScript, CarriageReturnOfACrLfAnswerIsNotPartOfIt) {
  ScriptedConsole s("yes\r\n");
  EXPECT_EQ(s.console.askText("Q"), "yes");
  EXPECT_EQ(s.out.str(), "Q? yes\n");
}

TEST(ConsoleScript, NoEchoWhenATerminalHasEchoedAlready) {
  ScriptedConsole s("abc\n", {false, false});
  EXPECT_EQ(s.console.askText("NAME"), "abc");
  EXPECT_EQ(s.out.str(), "NAME? ");
}

TEST(ConsoleScript, ClearScreenBeepAndControlBytes) {
  ScriptedConsole s("");
  s.console.print("A\x01" "B");
  s.console.line();
  s.console.clearScreen();
  s.console.beep(100, 10);
  s.console.print("ab");
  s.console.moveToColumn(5);
  s.console.print("c");
  EXPECT_EQ(s.out.str(), "A?B\n\f\aab  c");

  ScriptedConsole terminal("", {false, true});
  terminal.console.clearScreen();
  EXPECT_EQ(terminal.out.str(), "\x1b[H\x1b[2J");
}

// A block of lines shows what line() shows for each of them, and the column
// goes on from the last piece that has no line end.
struct BlockCase {
  const char* before;  // printed first, on the same line
  std::string block;
  std::string shown;
  int column;
};

TEST(ConsoleScript, BlockOfLinesIsShownAsItsLinesWouldBe) {
  const BlockCase cases[] = {
      {"", "AB\nCD\n", "AB\nCD\n", 1},
      {"xy", "", "xy", 3},
      {"xy", "z", "xyz", 4},
      {"xy", "z\n", "xyz\n", 1},
      {"", "\n\nEND\n", "\n\nEND\n", 1},
      {"", "AB\nCDE", "AB\nCDE", 4},
      // Control bytes read from a file show as "?"; a CR of a CR LF is one too.
      {"", std::string("A\x01" "B\n\x7f\r\n\0\n", 9), "A?B\n??\n?\n", 1},
      {"", "\x1b[2J", "?[2J", 5},
      // The 8-bit controls too (155 alone starts a control sequence); 160
      // to 255 are shown as they are.
      {"", "\x9b" "2J\x80\x9f\n", "?2J??\n", 1},
      {"", "\x7f\xa0\xe9\xff\n", "?\xa0\xe9\xff\n", 1},
  };
  for (const BlockCase& c : cases) {
    ScriptedConsole s("");
    s.console.print(c.before);
    s.console.lines(c.block);
    EXPECT_EQ(s.out.str(), c.shown) << "block \"" << c.block << "\"";
    EXPECT_EQ(s.console.column(), c.column) << "block \"" << c.block << "\"";
  }
}

// A stream buffer that hands out its bytes and then fails to read, as a file
// stream's does on a read error: by throwing, with the system's error.
class FailingInput : public std::streambuf {
 public:
  explicit FailingInput(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 protected:
  int_type underflow() override {
    throw std::ios_base::failure("read error", std::error_code(EIO, std::system_category()));
  }

 private:
  std::string bytes_;
};

TEST(ConsoleScript, ReadErrorEndsTheInputAtOnceAndDropsTheUnfinishedLine) {
  FailingInput buffer("report.txt\nTINY.W");
  std::istream in(&buffer);
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {true, false});
  EXPECT_EQ(console.askText("NAME"), "report.txt");
  EXPECT_EQ(console.askText("WAD"), std::nullopt);
  EXPECT_EQ(console.askNumber("N"), std::nullopt);  // and nothing is read after it
  EXPECT_EQ(out.str(), "NAME? report.txt\nWAD? \nN? \n");
  EXPECT_EQ(console.inputFailure(), std::strerror(EIO));
  EXPECT_FALSE(console.outputFailed());
}

// Screen output that cannot be written: no question is asked any more.
TEST(ConsoleScript, FailedScreenOutputEndsTheQuestions) {
  std::istringstream in("report.txt\n");
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  SilentSpeaker speaker;
  Console console(in, out, speaker, {true, false});
  EXPECT_EQ(console.askText("NAME"), std::nullopt);
  EXPECT_TRUE(console.outputFailed());
  EXPECT_EQ(console.inputFailure(), "");
}

// The end of a run: the one standard-error line, its control bytes as "?",
// and the exit status.
TEST(ProgramEnd, OneLineAndTheStatus) {
  struct Case {
    const char* name;
    std::string input;
    bool outputGone;
    std::string failure;
    int dialogueStatus;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"normal_end", "", false, "", 0, "", 0},
      {"report_failure", "", false, "CANNOT WRITE REPORT FILE r\x1b[2J\x9b.txt: No space left on device", 1,
       "MAPLOGR: CANNOT WRITE REPORT FILE r?[2J?.txt: No space left on device\n", 1},
      {"input_read_error", "x", false, "", 0, "MAPLOGR: CANNOT READ STANDARD INPUT: Input/output error\n", 1},
      {"screen_gone", "x\n", true, "", 0, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingInput buffer(c.input);
    std::istream in(&buffer);
    std::ostringstream out;
    if (c.outputGone) out.setstate(std::ios::badbit);
    SilentSpeaker speaker;
    Console console(in, out, speaker, {true, false});
    if (!c.input.empty()) console.promptLine("Q");
    std::ostringstream err;
    EXPECT_EQ(endRun(console, "MAPLOGR", c.failure, c.dialogueStatus, err), c.status);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(ConsoleScript, BeepSoundsTheToneAfterTheBellByte) {
  std::istringstream in;
  std::ostringstream out;
  RecordingSpeaker speaker;
  Console console(in, out, speaker, {true, false});
  console.beep(100, 20);
  EXPECT_EQ(out.str(), "\a");
  ASSERT_EQ(speaker.tones.size(), 1U);
  EXPECT_EQ(speaker.tones[0], std::make_pair(100, 20));
}

}  // namespace
}  // namespace maplog::test

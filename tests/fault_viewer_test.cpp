// MAPSCOP under injected faults, end to end on the real program: damaged and
// odd WAD files, odd answers at the pauses, and the end of input where the
// pauses and refusals meet it. The viewer writes nothing, so what counts is
// that it ends, within bounded memory, and shows the well-formed part of a
// damaged file exactly as it shows the same part of a sound one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/fault_fixture.h"
#include "support/live_program.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

Bytes patched(Bytes wad, std::size_t at, std::int32_t value) {
  putS32(wad, at, value);
  return wad;
}

// Skill 1, no multiplayer, fast view: one pause after the size line and one
// after each lump's output. Empty lines answer the pauses; the input then
// ends, which ends the program wherever it is.
std::string fastAnswers(const std::string& wad = "TINY.WAD") { return wad + "\n1\nN\nF\n" + std::string(40, '\n'); }

// Where a line of text stands on the screen: at the start of a line, or
// right after the form feed that cleared the screen.
std::size_t findLine(const std::string& screen, const std::string& line, std::size_t from = 0) {
  for (std::size_t at = screen.find(line + "\n", from); at != std::string::npos; at = screen.find(line + "\n", at + 1)) {
    if (at == 0 || screen[at - 1] == '\n' || screen[at - 1] == '\f') return at;
  }
  return std::string::npos;
}

// The screen with one line taken out; the screen unchanged when the line is
// not there, so a missing line shows as a difference.
std::string withoutLine(const std::string& screen, const std::string& line) {
  const std::size_t at = findLine(screen, line);
  if (at == std::string::npos) return screen;
  return screen.substr(0, at) + screen.substr(at + line.size() + 1);
}

std::size_t occurrences(const std::string& screen, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = findLine(screen, line); at != std::string::npos; at = findLine(screen, line, at + 1)) ++n;
  return n;
}

ProgramRun viewFast(const TempDir& dir, const Bytes& wad) {
  writeFile(dir.file("TINY.WAD"), wad);
  return runProgram(mapscopPath(), fastAnswers(), dir.path(), kRunLimitSeconds);
}

// ---------------------------------------------------------------------------
// A damaged WAD file shows exactly what a sound file with the same
// well-formed part shows, and one line saying what was cut.

struct DamagedWad {
  const char* name;
  Bytes damaged;
  Bytes soundEquivalent;  // the same file with only its well-formed part
  std::string cutLine;
};

void PrintTo(const DamagedWad& c, std::ostream* os) { *os << c.name; }

const std::vector<DamagedWad>& damagedWads() {
  const Bytes wad = tinyWad();
  const Bytes noDirectory = patched(wad, 4, 0);
  // E1M2's THINGS lump read as if it were empty.
  const Bytes emptyThings = patched(patched(wad, entryField(wad, 12, 0), 0), entryField(wad, 12, 4), 0);
  static const std::vector<DamagedWad> cases = {
      {"lump_count_max", patched(wad, 4, 0x7FFFFFFF), wad,
       "DIRECTORY CUT: ONLY 22 OF 2147483647 ENTRIES LIE INSIDE THE FILE"},
      {"negative_lump_count", patched(wad, 4, -7), noDirectory, "BAD LUMP COUNT -7: NO DIRECTORY ENTRY READ"},
      {"negative_directory_offset", patched(wad, 8, -16), noDirectory,
       "BAD DIRECTORY OFFSET -16: NO DIRECTORY ENTRY READ"},
      {"directory_past_the_end", patched(wad, 8, 0x7FFFFFF0), noDirectory,
       "DIRECTORY CUT: ONLY 0 OF 22 ENTRIES LIE INSIDE THE FILE"},
      {"things_past_the_end", patched(wad, entryField(wad, 12, 0), 0x7FFFFFF0), emptyThings,
       "THINGS LUMP CUT: ONLY 0 OF 10 BYTES LIE INSIDE THE FILE"},
      {"things_of_negative_size", patched(wad, entryField(wad, 12, 4), -10), emptyThings,
       "THINGS LUMP HAS A NEGATIVE SIZE (-10): NOTHING READ"},
      {"things_at_a_negative_offset", patched(wad, entryField(wad, 12, 0), -5), emptyThings,
       "THINGS LUMP HAS A NEGATIVE OFFSET (-5): NOTHING READ"},
  };
  return cases;
}

class DamagedWadViewTest : public testing::TestWithParam<DamagedWad> {};

TEST_P(DamagedWadViewTest, ShowsTheWellFormedPartExactlyAndOneCutLine) {
  const DamagedWad& c = GetParam();
  TempDir damagedDir;
  TempDir soundDir;
  const ProgramRun damaged = viewFast(damagedDir, c.damaged);
  const ProgramRun sound = viewFast(soundDir, c.soundEquivalent);

  EXPECT_FALSE(damaged.timedOut);
  EXPECT_EQ(damaged.exitStatus, 0);
  EXPECT_EQ(damaged.err, "");
  EXPECT_LT(peakChildMemoryKiB(), kPeakMemoryLimitKiB);
  EXPECT_EQ(occurrences(damaged.out, c.cutLine), 1U) << damaged.out;
  EXPECT_EQ(withoutLine(damaged.out, c.cutLine), sound.out);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedWadViewTest, testing::ValuesIn(damagedWads()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedWadViewTest, OneToElevenBytesGiveTheHeaderLineThenTheClosingQuestion) {
  const Bytes wad = tinyWad();
  for (std::size_t length = 1; length <= 11; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    TempDir dir;
    writeFile(dir.file("TINY.WAD"), Bytes(wad.begin(), wad.begin() + static_cast<std::ptrdiff_t>(length)));
    const ProgramRun run = runProgram(mapscopPath(), "TINY.WAD\n1\nN\nF\n\nN\n", dir.path(), kRunLimitSeconds);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string n = std::to_string(length);
    EXPECT_NE(run.out.find("\fTINY.WAD contains " + n + " bytes.\n<enter>? \nWAD HEADER CUT: THE FILE HOLDS ONLY " +
                           n + " BYTES, NO DIRECTORY READ\n\f\n\n\nDO YOU WISH TO VIEW ANOTHER FILE? (Y/N)? N\n"),
              std::string::npos)
        << run.out;
  }
}

// A name that cannot be read as a file is a missing file, whatever it is.
struct UnreadableWad {
  const char* name;
  std::function<void(const TempDir&)> make;
};

void PrintTo(const UnreadableWad& c, std::ostream* os) { *os << c.name; }

class UnreadableWadViewTest : public testing::TestWithParam<UnreadableWad> {};

TEST_P(UnreadableWadViewTest, IsAMissingFile) {
  TempDir dir;
  GetParam().make(dir);
  if (IsSkipped()) return;
  // Past the missing file a new pass starts; QUIT at its file question ends it.
  const ProgramRun run = runProgram(mapscopPath(), "TINY.WAD\n1\nN\nF\n\nQUIT\n", dir.path(), kRunLimitSeconds);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("\f\aMISSPELLED OR MISSING FILE\nPRESS <enter> TO REDO FROM THE BEGINNING? \n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("contains"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableWadViewTest,
    testing::Values(
        UnreadableWad{"empty", [](const TempDir& d) { writeFile(d.file("TINY.WAD"), Bytes{}); }},
        UnreadableWad{"a_folder", [](const TempDir& d) { fs::create_directory(d.file("TINY.WAD")); }},
        UnreadableWad{"a_link_to_nothing",
                      [](const TempDir& d) { fs::create_symlink(d.file("gone.wad"), d.file("TINY.WAD")); }},
        // Reading a FIFO with no writer, or a device without end, never ends.
        UnreadableWad{"a_fifo", [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("TINY.WAD").c_str(), 0644), 0); }},
        UnreadableWad{"an_endless_device", [](const TempDir& d) { fs::create_symlink("/dev/zero", d.file("TINY.WAD")); }},
        UnreadableWad{"no_read_permission",
                      [](const TempDir& d) {
                        if (geteuid() == 0) GTEST_SKIP() << "running as root, where permissions do not stop reads";
                        writeFile(d.file("TINY.WAD"), tinyWad());
                        fs::permissions(d.file("TINY.WAD"), fs::perms::none);
                      }},
        UnreadableWad{"a_link_to_itself",
                      [](const TempDir& d) { fs::create_symlink(d.file("TINY.WAD"), d.file("TINY.WAD")); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnreadableWadViewTest, NulInsideTheTypedNameOpensNothing) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const ProgramRun run = runProgram(mapscopPath(), "TINY.WAD\0.WAD\n1\nN\nF\n\nQUIT\n"s, dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("\aMISSPELLED OR MISSING FILE\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("contains"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Odd answers at the pauses and questions, and the end of input right after
// them: each is taken as the line-input rules say, and the program ends.

struct OddAnswer {
  const char* name;
  std::string answers;
  std::string screenHas;   // a piece of screen the answers must lead to
  std::string screenEnds;  // how the screen ends: mostly the prompt that met the end of input
};

void PrintTo(const OddAnswer& c, std::ostream* os) { *os << c.name; }

class OddViewerAnswerTest : public testing::TestWithParam<OddAnswer> {};

TEST_P(OddViewerAnswerTest, TakenByTheRulesThenTheEndOfInputEnds) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  writeFile(dir.file("\xff\xfe.wad"), tinyWad());
  const ProgramRun run = runProgram(mapscopPath(), GetParam().answers, dir.path(), kRunLimitSeconds);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(GetParam().screenHas), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with(GetParam().screenEnds))
      << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
}

const std::string kUpToSizePause = "TINY.WAD\n1\nN\nF\n";
const std::string kSizeLine = "\fTINY.WAD contains " + std::to_string(tinyWad().size()) + " bytes.\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, OddViewerAnswerTest,
    testing::Values(
        OddAnswer{"quit_at_the_size_pause_means_nothing", kUpToSizePause + "QUIT\n",
                  kSizeLine + "<enter>? QUIT\n\fTINY.WAD\n", "<enter>? \n"},
        OddAnswer{"comma_at_a_pause_is_redone", kUpToSizePause + "a,b\n",
                  kSizeLine + "<enter>? a,b\nRedo from start\n<enter>? \n", "<enter>? \n"},
        OddAnswer{"quoted_quit_at_a_pause_ends", kUpToSizePause + "\n\"quit\", and more\n", "<enter>? \"quit\", and more\n",
                  "<enter>? \"quit\", and more\n"},
        OddAnswer{"megabyte_at_a_pause_goes_on", kUpToSizePause + "\n" + std::string(1 << 20, 'x') + "\n",
                  "xxxx\nEXITS :  1 ", "<enter>? \n"},
        OddAnswer{"nul_at_a_pause_goes_on", kUpToSizePause + "\nQUIT\0\n"s, "<enter>? QUIT?\nEXITS :  1 ", "<enter>? \n"},
        OddAnswer{"end_at_the_missing_file_prompt", "NOPE.WAD\n1\nN\nF\n", "\aMISSPELLED OR MISSING FILE\n",
                  "PRESS <enter> TO REDO FROM THE BEGINNING? \n"},
        OddAnswer{"end_at_the_file_question_after_a_missing_file", "NOPE.WAD\n1\nN\nF\n\n",
                  "\fDoom AND Doom II version of MAPSCOP\n\nNOPE.WAD\n", "WAD File to be examined (.WAD): ? \n"},
        OddAnswer{"end_at_the_skill_after_overflow", "TINY.WAD\n" + std::string(1 << 20, '9') + "\n", "Overflow\nRedo from start\n",
                  "TYPE A NUMBER (1 to 7)? \n"},
        OddAnswer{"end_at_the_closing_question_after_quit", kUpToSizePause + std::string(9, '\n') + "QUIT\n",
                  "\a\f\n\n\nDO YOU WISH TO VIEW ANOTHER FILE? (Y/N)? \n", "DO YOU WISH TO VIEW ANOTHER FILE? (Y/N)? \n"},
        OddAnswer{"invalid_utf8_in_the_file_name", "\xff\xfe.wad\n1\nN\nF\n",
                  "\f\xff\xfe.WAD contains " + std::to_string(tinyWad().size()) + " bytes.\n", "<enter>? \n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The end of input at each kind of pause: the program ends at once, with
// status 0, the pause being the last thing it shows.

struct PauseEnd {
  const char* name;
  std::string answers;
  std::string screenEnds;
};

void PrintTo(const PauseEnd& c, std::ostream* os) { *os << c.name; }

class PauseEndTest : public testing::TestWithParam<PauseEnd> {};

TEST_P(PauseEndTest, EndsAtOnceWithStatusZero) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const ProgramRun run = runProgram(mapscopPath(), GetParam().answers, dir.path(), kRunLimitSeconds);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.ends_with(GetParam().screenEnds)) << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PauseEndTest,
    testing::Values(
        PauseEnd{"after_the_size_line", "TINY.WAD\n1\nN\nS\n", " bytes.\n<enter>? \n"},
        PauseEnd{"slow_after_an_entry", "TINY.WAD\n1\nN\nS\n\n", "E1M1    \n<enter>? \n"},
        PauseEnd{"between_two_group_screens", "TINY.WAD\n7\nN\nF\n\n", "RATIO IS  0.0364\n<enter>? \n"},
        PauseEnd{"medium_after_the_things_screens", "TINY.WAD\n1\nN\nM\n\n", "RATIO IS  0.0364\n<enter>? \n"},
        PauseEnd{"medium_at_a_reject_entry", "TINY.WAD\n1\nN\nM\n\n\n\n\n", "REJECT  \n<enter>? \n"},
        PauseEnd{"fast_after_the_reject_line", "TINY.WAD\n1\nN\nF\n\n\n\n\n", "REJECT HAS  3  BYTES.\n<enter>? \n"},
        PauseEnd{"after_a_redone_pause", "TINY.WAD\n1\nN\nF\n,\n", "<enter>? ,\nRedo from start\n<enter>? \n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bytes a terminal could take as controls, 8-bit ones included, in entry
// names, file names and echoed answers: shown as "?", 160 to 255 as they are.

struct ScreenControls {
  const char* name;
  std::string wadName;  // in the folder, and as typed
  Bytes wad;
  std::string screenHas;
};

void PrintTo(const ScreenControls& c, std::ostream* os) { *os << c.name; }

class ViewerScreenControlsTest : public testing::TestWithParam<ScreenControls> {};

TEST_P(ViewerScreenControlsTest, ShownAsQuery) {
  const ScreenControls& c = GetParam();
  TempDir dir;
  writeFile(dir.file(c.wadName), c.wad);
  // Slow view: every entry is listed.
  const ProgramRun run = runProgram(mapscopPath(), c.wadName + "\n1\nN\nS\n" + std::string(60, '\n'), dir.path(),
                                    kRunLimitSeconds);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find(c.screenHas), std::string::npos) << run.out.substr(0, 800);
  for (std::size_t i = 0; i < run.out.size(); ++i) {
    const auto b = static_cast<unsigned char>(run.out[i]);
    const bool control = b < 32 || b == 127 || (b >= 128 && b < 160);
    EXPECT_TRUE(!control || b == '\n' || b == '\a' || b == '\f') << "control byte " << int{b} << " at " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ViewerScreenControlsTest,
    testing::Values(
        ScreenControls{"entry_name", "TINY.WAD",
                       WadBuilder().lump("\x9b" "2J\x85\xa0", Bytes(5)).level("E1M1", {{1}, {3004}}).build(),
                       " 5   ?2J?\xa0   \n<enter>? \n"},
        ScreenControls{"echoed_name", "\x9bX\xa0.wad", tinyWad(),
                       "(.WAD): ? ?X\xa0.wad\n"},
        ScreenControls{"size_line", "\x9bX\xa0.wad", tinyWad(),
                       "\f?X\xa0.WAD contains " + std::to_string(tinyWad().size()) + " bytes.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The environment failing under the viewer.

// Standard input that cannot be read ends the viewer at its first prompt,
// with one error line and status 1: never an abort.
struct UnreadableInput {
  const char* name;
  std::string redirection;
  int error;
};

void PrintTo(const UnreadableInput& c, std::ostream* os) { *os << c.name; }

class ViewerUnreadableInputTest : public testing::TestWithParam<UnreadableInput> {};

TEST_P(ViewerUnreadableInputTest, OneErrorLineAndStatusOne) {
  TempDir dir;
  const ProgramRun run =
      runProgram("/bin/sh", "", dir.path(), kRunLimitSeconds, {"-c", mapscopPath() + " " + GetParam().redirection});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "MAPSCOP: CANNOT READ STANDARD INPUT: "s + std::strerror(GetParam().error) + "\n");
  EXPECT_TRUE(run.out.ends_with("WAD File to be examined (.WAD): ? \n")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, ViewerUnreadableInputTest,
                         testing::Values(UnreadableInput{"closed", "<&-", EBADF},
                                         UnreadableInput{"a_folder", "< /tmp", EISDIR},
                                         UnreadableInput{"open_for_writing_only", "0>/dev/null", EBADF}),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal hangs up at a pause of the walk: under nohup the read fails
// (the error line, status 1); otherwise SIGHUP ends the viewer. No core.
TEST(ViewerHungUpTerminalTest, EndsWithTheErrorLineOrBySighup) {
  for (const bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP by default");
    TempDir dir;
    writeFile(dir.file("TINY.WAD"), tinyWad());
    const ProgramEnd end =
        runUntilHangUp(mapscopPath(), "TINY.WAD\r1\rN\rF\r", dir.path(), "bytes.\r\n<enter>? ", ignored, kRunLimitSeconds);
    EXPECT_FALSE(end.timedOut);
    EXPECT_FALSE(end.coreDumped);
    if (ignored) {
      EXPECT_EQ(end.exitStatus, 1);
      EXPECT_EQ(end.err, "MAPSCOP: CANNOT READ STANDARD INPUT: "s + std::strerror(EIO) + "\n");
    } else {
      EXPECT_EQ(end.signal, SIGHUP);
      EXPECT_EQ(end.err, "");
    }
  }
}

// Screen output into a pipe whose reader has gone: the viewer ends quietly
// with status 1, never by SIGPIPE.
TEST(ViewerScreenGoneTest, EndsQuietlyWithStatusOne) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  LiveProgram program(mapscopPath(), fastAnswers(), dir.path(), true);
  const ProgramEnd end = program.finish(kRunLimitSeconds);
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitStatus, 1);
  EXPECT_EQ(end.err, "");
}

}  // namespace
}  // namespace maplog::test

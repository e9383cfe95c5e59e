// MAPLOGR under injected faults, end to end on the real program: report files
// that cannot be written, report files that already hold bytes, a scratch
// name that is taken, the end of input at every prompt, odd answer lines and
// damaged WAD files. Whatever happens, nothing already in a report changes,
// no file the user did not name is touched, and the program ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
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

std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string repeated(const std::string& cell, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += cell;
  return out;
}

// One easy-group things section of TINY.WAD at skill choice 1.
std::string tinySection(const std::string& level, const std::string& starts, const std::string& monsters,
                        const std::string& ratioPart) {
  return crlf({"", "TINY.WAD", " " + level, "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH", "STARTS",
               starts, "", "MONSTERS",
               " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE", monsters, "",
               "AMMO", " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK", repeated(" 0  ", 16), "",
               "OTHER", " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE",
               repeated(" 0  ", 18), "", "HEALTH IN % =  0" + std::string(9, ' ') + "ARMOR IN % =  0" + std::string(9, ' ') + ratioPart});
}

const std::string kNoStarts = " COOP STARTS:  1:  0   2:  0   3:  0   4:  0   DEATHMATCH STARTS:  0  ";

std::string tinyLevel1() {
  return tinySection("E1M1", " COOP STARTS:  1:  1   2:  1   3:  0   4:  0   DEATHMATCH STARTS:  0  ",
                     " 1  " + repeated(" 0  ", 17) + " 0 " + " 0  ", "RATIO IS :  0.0364") +
         crlf({"EXITS :  1       SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  0  ",
               "ENDS :  0        LEVEL SECRETS :  1        DAMAGE AREAS :  0  ", "REJECT HAS   3      BYTES"});
}

std::string tinyLevel2() {
  return tinySection("E1M2", kNoStarts, repeated(" 0  ", 18) + " 1 " + " 0  ", "BOSS RATIO = TIME BASED") +
         crlf({"EXITS :  0       SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  0  ",
               "ENDS :  0        LEVEL SECRETS :  0        DAMAGE AREAS :  0  ", "REJECT HAS   0      BYTES"});
}

// What one walk of TINY.WAD at skill choice 1 without multiplayer appends:
// the four line ends before a file's first level, one before each later one.
std::string tinyReport() { return "\r\n\r\n\r\n\r\n" + tinyLevel1() + "\r\n" + tinyLevel2(); }

// The whole dialogue for one file: report name, no listing, the WAD name,
// skill 1, no multiplayer, and no other file.
std::string oneFileAnswers(const std::string& report, const std::string& wad = "TINY.WAD") {
  return report + "\nN\n" + wad + "\n1\nN\nN\n";
}

// The end of a long screen, for failure messages.
std::string tail(const std::string& screen) { return screen.substr(screen.size() > 300 ? screen.size() - 300 : 0); }

bool runningAsRoot() { return geteuid() == 0; }

bool hasLine(const std::string& screen, const std::string& line) {
  return ("\n" + screen).find("\n" + line + "\n") != std::string::npos;
}

// Undo steps run when a case ends, before its folder is removed: an
// immutable file or a mount would otherwise outlive the test.
class Undo {
 public:
  ~Undo() {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)();
  }
  void add(std::function<void()> step) { steps_.push_back(std::move(step)); }

 private:
  std::vector<std::function<void()>> steps_;
};

// Makes a file or folder refuse writes: the immutable attribute for root,
// whom permissions do not stop, and plain permissions for anyone else. The
// reason the system then gives, or none when neither can be had here.
std::optional<std::string> writeProtect(const std::string& path, Undo& undo) {
  if (!runningAsRoot()) {
    const bool folder = fs::is_directory(path);
    fs::permissions(path, folder ? fs::perms(0555) : fs::perms(0444));
    undo.add([path, folder] { fs::permissions(path, folder ? fs::perms(0755) : fs::perms(0644)); });
    return std::strerror(EACCES);
  }
  const std::string on = "chattr +i '" + path + "' 2>/dev/null";
  if (std::system(on.c_str()) != 0) return std::nullopt;
  undo.add([path] { std::system(("chattr -i '" + path + "' 2>/dev/null").c_str()); });
  return std::strerror(EPERM);
}

// A name as standard error shows it: every byte a terminal could take as a
// control (0 to 31, 127, 128 to 159) as "?".
std::string shownOnTerminal(std::string name) {
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || (b >= 128 && b < 160)) c = '?';
  }
  return name;
}

// The one error line: the program's name, the file, the system's reason.
void expectOneErrorLine(const ProgramRun& run, const std::string& file, const std::string& reason) {
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
  EXPECT_TRUE(run.err.starts_with("MAPLOGR: ")) << run.err;
  EXPECT_NE(run.err.find(shownOnTerminal(file)), std::string::npos) << run.err;
  EXPECT_EQ(shownOnTerminal(run.err.substr(0, run.err.size() - 1)), run.err.substr(0, run.err.size() - 1))
      << "a control byte on standard error";
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  // The run ends there: the another-file question is never put.
  EXPECT_EQ(run.out.find("DO YOU WISH TO PROCESS ANOTHER FILE"), std::string::npos);
}

// Cases print as their names: their lambdas say nothing when a case fails.
template <typename Case>
void printCaseName(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---------------------------------------------------------------------------
// A report file that cannot be opened or written.

struct ReportFileSetup {
  std::string typedName;
  std::string reason;                  // the system's reason the error line must give
  std::optional<std::string> earlier;  // bytes already in the report file
  std::optional<std::string> skipWhy;  // set when this machine cannot stage the fault
};

ReportFileSetup failsWith(std::string typedName, int error, std::optional<std::string> earlier = std::nullopt) {
  return {std::move(typedName), std::strerror(error), std::move(earlier), std::nullopt};
}

ReportFileSetup cannotStage(std::string why) { return {{}, {}, std::nullopt, std::move(why)}; }

struct ReportFileFault {
  const char* name;
  std::function<ReportFileSetup(const TempDir&, Undo&)> setup;
};

const std::vector<ReportFileFault>& reportFileFaults() {
  static const std::vector<ReportFileFault> faults = {
      {"typed_dev_full", [](const TempDir&, Undo&) { return failsWith("/dev/full", ENOSPC); }},
      {"small_tmpfs_fills_up",
       [](const TempDir& dir, Undo& undo) {
         // One page of room, nearly all of it taken by an earlier report:
         // the new one fills the disk part way through its first section.
         const std::string mountPoint = dir.file("small");
         fs::create_directory(mountPoint);
         if (mount("maplog-fault", mountPoint.c_str(), "tmpfs", 0, "size=4k") != 0) {
           return cannotStage("cannot mount a small tmpfs here: "s + std::strerror(errno));
         }
         undo.add([mountPoint] { umount2(mountPoint.c_str(), MNT_DETACH); });
         const std::string earlier = repeated("EARLIER REPORT LINE\r\n", 190);
         writeFile(mountPoint + "/report.txt", earlier);
         return failsWith(mountPoint + "/report.txt", ENOSPC, earlier);
       }},
      {"write_protected",
       [](const TempDir& dir, Undo& undo) {
         const std::string earlier = "EARLIER REPORT\r\n";
         writeFile(dir.file("report.txt"), earlier);
         std::optional<std::string> reason = writeProtect(dir.file("report.txt"), undo);
         if (!reason) {
           return cannotStage(
               "running as root, where permissions do not stop writes, and chattr +i is not available here");
         }
         return ReportFileSetup{"report.txt", *reason, earlier, std::nullopt};
       }},
      {"in_a_missing_folder",
       [](const TempDir&, Undo&) { return failsWith("nofolder\\report.txt", ENOENT); }},
      {"names_a_folder",
       [](const TempDir& dir, Undo&) {
         fs::create_directory(dir.file("reports"));
         return failsWith("reports", EISDIR);
       }},
      // Opening a FIFO nobody reads would wait for ever.
      {"a_fifo_nobody_reads",
       [](const TempDir& dir, Undo&) {
         mkfifo(dir.file("report.fifo").c_str(), 0644);
         return failsWith("report.fifo", ENXIO);
       }},
      // Escape sequences and 8-bit controls in the name reach standard error
      // as "?", not as commands to the terminal.
      {"named_with_terminal_controls",
       [](const TempDir&, Undo&) { return failsWith("no\x1b]0;X\x07\x9b" "1m\\report.txt", ENOENT); }},
      // The system would see only the part before the NUL, another file.
      {"holds_a_nul_byte",
       [](const TempDir& dir, Undo&) {
         writeFile(dir.file("report.txt"), "EARLIER\r\n"s);
         return failsWith("report.txt\0.old"s, EINVAL);
       }},
  };
  return faults;
}

void PrintTo(const ReportFileFault& c, std::ostream* os) { printCaseName(c, os); }

class ReportFileFaultTest : public testing::TestWithParam<ReportFileFault> {};

TEST_P(ReportFileFaultTest, OneErrorLineStatusOneAndEarlierBytesIntact) {
  TempDir dir;
  Undo undo;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const ReportFileSetup setup = GetParam().setup(dir, undo);
  if (setup.skipWhy) GTEST_SKIP() << *setup.skipWhy;
  const std::string before = readFile(dir.file("report.txt"));

  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers(setup.typedName), dir.path(), kRunLimitSeconds);

  expectOneErrorLine(run, setup.typedName, setup.reason);
  EXPECT_TRUE(hasLine(run.out, "TINY.WAD contains " + std::to_string(tinyWad().size()) + " bytes."));
  if (setup.earlier) {
    const std::string path = setup.typedName.starts_with("/") ? setup.typedName : dir.file(setup.typedName);
    EXPECT_TRUE(readFile(path).starts_with(*setup.earlier));
  }
  // A report file the user did not name is never made or changed.
  EXPECT_EQ(readFile(dir.file("report.txt")), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReportFileFaultTest, testing::ValuesIn(reportFileFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

// In batch mode the first failing write ends the batch: no later name of the
// listing is walked.
TEST(BatchFaultTest, ReportFileFailureEndsTheBatchWithTheErrorLine) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  writeFile(dir.file("list.txt"), "TINY.WAD ONCE.WAD\r\n"s);
  fs::copy_file(dir.file("TINY.WAD"), dir.file("ONCE.WAD"));
  const ProgramRun run = runProgram(maplogrPath(), "/dev/full\nY\nlist.txt\n1\nN\nN\n", dir.path(), kRunLimitSeconds);
  expectOneErrorLine(run, "/dev/full", std::strerror(ENOSPC));
  EXPECT_TRUE(hasLine(run.out, "TINY.WAD"));
  EXPECT_FALSE(hasLine(run.out, "ONCE.WAD"));
}

// A listed word longer than any path (here 160 MiB of NUL bytes
// ending in ".WAD") names no file: a missing file, and the batch goes on.
// The scan keeps only a bounded part of it.
TEST(BatchFaultTest, ListedWordLongerThanAnyPathIsAMissingFileInBoundedMemory) {
  constexpr long kLimitKiB = 128 * 1024;
  constexpr off_t kWordBytes = off_t{160} << 20;
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  {
    // Sparse: the NUL bytes take no room on the disk.
    const int fd = open(dir.file("list.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string rest = ".WAD\r\nTINY.WAD\r\n";
    ASSERT_EQ(pwrite(fd, rest.data(), rest.size(), kWordBytes), static_cast<ssize_t>(rest.size()));
    close(fd);
  }
  const ProgramRun run = runProgram(maplogrPath(), "report.txt\nY\nlist.txt\n1\nN\nN\n", dir.path(), 60.0);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\aMISSING FILE\n**LOADING NEXT FILE**\nTINY.WAD\n"), std::string::npos) << tail(run.out);
  EXPECT_EQ(readFile(dir.file("report.txt")), tinyReport());
  EXPECT_LT(peakChildMemoryKiB(), kLimitKiB);
}

// A listed name holding a NUL byte names no file, though the part before
// the NUL does.
TEST(BatchFaultTest, ListedNameWithANulByteIsAMissingFile) {
  TempDir dir;
  writeFile(dir.file("TINY"), tinyWad());
  writeFile(dir.file("list.txt"), "TINY\0.WAD\r\n"s);
  const ProgramRun run = runProgram(maplogrPath(), "report.txt\nY\nlist.txt\n1\nN\nN\n", dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("\aMISSING FILE\n**LOADING NEXT FILE**\n"), std::string::npos) << tail(run.out);
  EXPECT_FALSE(fs::exists(dir.file("report.txt")));
}

// ---------------------------------------------------------------------------
// A report file that already holds bytes: the new report follows its last
// byte, whatever that is, and nothing before it changes.

struct EarlierContent {
  const char* name;
  std::string bytes;
};

void PrintTo(const EarlierContent& c, std::ostream* os) { printCaseName(c, os); }

class EarlierContentTest : public testing::TestWithParam<EarlierContent> {};

TEST_P(EarlierContentTest, NewReportFollowsTheLastByte) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  writeFile(dir.file("report.txt"), GetParam().bytes);

  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers("report.txt"), dir.path(), kRunLimitSeconds);

  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file("report.txt")), GetParam().bytes + tinyReport());
}

INSTANTIATE_TEST_SUITE_P(Faults, EarlierContentTest,
                         testing::Values(EarlierContent{"ends_with_a_line_end", "OLD REPORT\r\n"},
                                         EarlierContent{"no_final_line_end", "OLD REPORT"},
                                         EarlierContent{"unix_line_ends", "old\nreport\n"},
                                         EarlierContent{"binary_bytes", "\0\xff\x1a\r"s},
                                         EarlierContent{"an_earlier_run", tinyReport()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportFileTest, TwoRunsIntoOneReportKeepTheFirst) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const std::string twoFiles = "report.txt\nN\nTINY.WAD\n1\nN\nY\nSAME\nN\nSAME\n1\nN\nN\n";
  const ProgramRun run = runProgram(maplogrPath(), twoFiles, dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(readFile(dir.file("report.txt")), tinyReport() + tinyReport());
}

// ---------------------------------------------------------------------------
// The scratch name taken: by a file, links, a folder, a FIFO. None of them is
// opened, written or removed; a fresh name beside it is used and removed.

struct Snapshot {
  bool exists = false;
  struct stat st {};
  std::string contents;  // a regular file's bytes, or a link's target text

  bool operator==(const Snapshot& other) const {
    return exists == other.exists && contents == other.contents && st.st_ino == other.st.st_ino &&
           st.st_mode == other.st.st_mode && st.st_size == other.st.st_size &&
           st.st_mtim.tv_sec == other.st.st_mtim.tv_sec && st.st_mtim.tv_nsec == other.st.st_mtim.tv_nsec &&
           st.st_ctim.tv_sec == other.st.st_ctim.tv_sec && st.st_ctim.tv_nsec == other.st.st_ctim.tv_nsec;
  }
};

Snapshot snapshot(const std::string& path) {
  Snapshot s;
  if (lstat(path.c_str(), &s.st) != 0) return s;
  s.exists = true;
  if (S_ISLNK(s.st.st_mode)) s.contents = fs::read_symlink(path).string();
  if (S_ISREG(s.st.st_mode)) s.contents = readFile(path);
  return s;
}

struct TakenScratch {
  const char* name;
  std::function<void(const TempDir&)> take;
};

void PrintTo(const TakenScratch& c, std::ostream* os) { printCaseName(c, os); }

class TakenScratchTest : public testing::TestWithParam<TakenScratch> {};

TEST_P(TakenScratchTest, LeftUntouchedAndReportStillRight) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  fs::create_directory(dir.file("elsewhere"));
  writeFile(dir.file("elsewhere/target.txt"), "TARGET\r\n"s);
  GetParam().take(dir);
  // Everything that could be reached through the taken name.
  const std::vector<std::string> watched = {dir.file("BZQVD9EC"), dir.file("BZQVD9EC/inside.txt"),
                                            dir.file("elsewhere/target.txt"), dir.file("elsewhere/nothing")};
  std::vector<Snapshot> before;
  for (const std::string& path : watched) before.push_back(snapshot(path));

  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers("report.txt"), dir.path(), kRunLimitSeconds);

  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file("report.txt")), tinyReport());
  for (std::size_t i = 0; i < watched.size(); ++i) EXPECT_TRUE(snapshot(watched[i]) == before[i]) << watched[i];
  // No scratch file of a fresh name is left behind either.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"BZQVD9EC", "TINY.WAD", "elsewhere", "report.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TakenScratchTest,
    testing::Values(
        TakenScratch{"by_a_file", [](const TempDir& d) { writeFile(d.file("BZQVD9EC"), "KEEP ME\r\n"s); }},
        TakenScratch{"by_a_link_to_a_file_elsewhere",
                     [](const TempDir& d) { fs::create_symlink(d.file("elsewhere/target.txt"), d.file("BZQVD9EC")); }},
        TakenScratch{"by_a_link_to_nothing",
                     [](const TempDir& d) { fs::create_symlink(d.file("elsewhere/nothing"), d.file("BZQVD9EC")); }},
        TakenScratch{"by_a_folder",
                     [](const TempDir& d) {
                       fs::create_directory(d.file("BZQVD9EC"));
                       writeFile(d.file("BZQVD9EC/inside.txt"), "INSIDE\r\n"s);
                     }},
        // Opening a FIFO with no writer would wait for ever.
        TakenScratch{"by_a_fifo", [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("BZQVD9EC").c_str(), 0644), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScratchFileTest, UncreatableInTheCurrentFolderEndsWithTheErrorLineAndLosesNothing) {
  TempDir dir;
  Undo undo;
  fs::create_directory(dir.file("run"));
  writeFile(dir.file("run/TINY.WAD"), tinyWad());
  const std::string earlier = "EARLIER REPORT\r\n";
  writeFile(dir.file("report.txt"), earlier);
  const std::optional<std::string> reason = writeProtect(dir.file("run"), undo);
  if (!reason) GTEST_SKIP() << "running as root and chattr +i is not available: the folder cannot be protected";

  const ProgramRun run =
      runProgram(maplogrPath(), oneFileAnswers(dir.file("report.txt")), dir.file("run"), kRunLimitSeconds);

  expectOneErrorLine(run, "BZQVD9EC", *reason);
  EXPECT_NE(run.err.find("SCRATCH"), std::string::npos) << run.err;
  // The separator went in before the ratio was needed; the earlier bytes stay.
  EXPECT_EQ(readFile(dir.file("report.txt")), earlier + "\r\n\r\n\r\n\r\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.file("run"))) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"TINY.WAD"});
}

// A full disk under the current folder: the scratch file is made but cannot
// be written; it is deleted again and the run ends with the error line.
TEST(ScratchFileTest, FullDiskInTheCurrentFolderLeavesNoScratchFileBehind) {
  TempDir dir;
  Undo undo;
  const std::string run = dir.file("run");
  fs::create_directory(run);
  if (mount("maplog-fault", run.c_str(), "tmpfs", 0, "size=4k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  undo.add([run] { umount2(run.c_str(), MNT_DETACH); });
  writeFile(run + "/filler", std::string(4096, 'F'));
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const std::string earlier = "EARLIER REPORT\r\n";
  writeFile(dir.file("report.txt"), earlier);

  const ProgramRun result =
      runProgram(maplogrPath(), oneFileAnswers(dir.file("report.txt"), dir.file("TINY.WAD")), run, kRunLimitSeconds);

  expectOneErrorLine(result, "BZQVD9EC", std::strerror(ENOSPC));
  EXPECT_EQ(readFile(dir.file("report.txt")), earlier + "\r\n\r\n\r\n\r\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(run)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"filler"});
}

// ---------------------------------------------------------------------------
// The end of input at every prompt, pauses and refusals included: the
// program ends at once with status 0, the prompt being the last it shows.

struct EndOfInput {
  const char* name;
  std::string answers;     // everything typed before the input ends
  std::string lastPrompt;  // the prompt that meets the end
};

const std::string kListing = " Directory of .\r\n\r\nTINY.WAD       NOPE.WAD\r\n";

void PrintTo(const EndOfInput& c, std::ostream* os) { printCaseName(c, os); }

class EndOfInputTest : public testing::TestWithParam<EndOfInput> {};

TEST_P(EndOfInputTest, EndsAtOnceWithStatusZero) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  writeFile(dir.file("list.txt"), kListing);

  const ProgramRun run = runProgram(maplogrPath(), GetParam().answers, dir.path(), kRunLimitSeconds);

  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.ends_with(GetParam().lastPrompt + "? \n")) << tail(run.out);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EndOfInputTest,
    testing::Values(
        EndOfInput{"report_name", "", "FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): "},
        EndOfInput{"report_name_after_a_refusal", "report.wad\n", "FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): "},
        EndOfInput{"report_name_after_redo", "a,b\n", "FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): "},
        EndOfInput{"directory_question", "report.txt\n", "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)"},
        EndOfInput{"wad_name", "report.txt\nN\n", "File to be examined (.WAD): "},
        EndOfInput{"wad_name_after_a_refusal", "report.txt\nN\nTINY.TXT\n", "File to be examined (.WAD): "},
        EndOfInput{"skill", "report.txt\nN\nTINY.WAD\n", "ENTER A NUMBER (1 to 7)"},
        EndOfInput{"skill_after_overflow", "report.txt\nN\nTINY.WAD\n99999\n", "ENTER A NUMBER (1 to 7)"},
        EndOfInput{"skill_after_out_of_range", "report.txt\nN\nTINY.WAD\n8\n", "ENTER A NUMBER (1 to 7)"},
        EndOfInput{"multiplayer", "report.txt\nN\nTINY.WAD\n1\n", "DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)"},
        EndOfInput{"missing_file_pause", "report.txt\nN\nNOPE.WAD\n1\nN\n", "PRESS <enter> TO REDO FROM THE BEGINNING"},
        EndOfInput{"another_file", "report.txt\nN\nTINY.WAD\n1\nN\n", "DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)"},
        EndOfInput{"another_file_after_quit", "report.txt\nN\nTINY.WAD\n1\nN\nQUIT\n",
                   "DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)"},
        EndOfInput{"listing_name", "report.txt\nY\n", "NAME OF DIR /W > *.* FILE"},
        EndOfInput{"listing_name_after_a_wrong_one", "report.txt\nY\nnolist.txt\n", "NAME OF DIR /W > *.* FILE"},
        EndOfInput{"listing_skill", "report.txt\nY\nlist.txt\n", "ENTER A NUMBER (1 to 7)"},
        EndOfInput{"listing_multiplayer", "report.txt\nY\nlist.txt\n1\n",
                   "DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)"},
        EndOfInput{"after_the_listing", "report.txt\nY\nlist.txt\n1\nN\n", "DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)"},
        // A last line without its line end is still an answer.
        EndOfInput{"unended_last_answer", "report.txt\nN\nTINY.WAD\n1\nN", "DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Odd answer lines: they are refused or taken as the line-input rules say,
// and the report ends up exactly where the answer names it.

struct OddAnswer {
  const char* name;
  std::string answers;
  std::string reportFile;  // where the report must be, relative to the folder
  std::string seen;        // a line the screen must show
};

void PrintTo(const OddAnswer& c, std::ostream* os) { printCaseName(c, os); }

class OddAnswerTest : public testing::TestWithParam<OddAnswer> {};

TEST_P(OddAnswerTest, TakenAsTheLineInputRulesSay) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());

  const ProgramRun run = runProgram(maplogrPath(), GetParam().answers, dir.path(), kRunLimitSeconds);

  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file(GetParam().reportFile)), tinyReport());
  EXPECT_TRUE(hasLine(run.out, GetParam().seen));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"TINY.WAD", GetParam().reportFile}));
}

const std::string kMegabyte(1 << 20, 'Y');

INSTANTIATE_TEST_SUITE_P(
    Faults, OddAnswerTest,
    testing::Values(
        OddAnswer{"megabyte_at_a_yes_no_question", "report.txt\n" + kMegabyte + "\nN\nTINY.WAD\n1\nN\nN\n",
                  "report.txt", "\aDO YOU WISH TO USE A DIRECTORY FILE (Y/N)? N"},
        OddAnswer{"megabyte_number_overflows", "report.txt\nN\nTINY.WAD\n" + std::string(1 << 20, '7') + "\n1\nN\nN\n",
                  "report.txt", "Overflow"},
        OddAnswer{"megabyte_of_blanks_after_the_name",
                  "report.txt" + std::string(1 << 20, ' ') + "\nN\nTINY.WAD\n1\nN\nN\n", "report.txt",
                  "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? N"},
        OddAnswer{"nul_byte_in_a_yes_no_answer", "report.txt\nN\0\nN\nTINY.WAD\n1\nN\nN\n"s, "report.txt",
                  "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? N?"},
        OddAnswer{"nul_byte_in_the_skill", "report.txt\nN\nTINY.WAD\n1\0\n1\nN\nN\n"s, "report.txt", "Redo from start"},
        OddAnswer{"invalid_utf8_report_name", oneFileAnswers("\xff\xfe\xc3(.txt"), "\xff\xfe\xc3(.txt",
                  "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? N"},
        OddAnswer{"quoted_name_with_a_comma", oneFileAnswers("  \"my, report.txt\" and more"), "my, report.txt",
                  "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? N"},
        OddAnswer{"unquoted_comma_is_redone", "a,b.txt\nreport.txt\nN\nTINY.WAD\n1\nN\nN\n", "report.txt",
                  "Redo from start"},
        OddAnswer{"quoted_wad_name", oneFileAnswers("report.txt", "\"TINY.WAD\""), "report.txt",
                  "TINY.WAD contains " + std::to_string(tinyWad().size()) + " bytes."},
        OddAnswer{"lower_case_and_blanks", oneFileAnswers("\t  report.txt   ", "  tiny.wad"), "report.txt",
                  "TINY.WAD contains " + std::to_string(tinyWad().size()) + " bytes."}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer line without end, such as standard input from /dev/zero, is read
// to its end in bounded memory and taken like any other answer.
TEST(OddAnswerTest, EndlessAnswerLineKeepsMemoryBounded) {
  constexpr long kLimitKiB = 128 * 1024;
  TempDir dir;
  const ProgramRun run = runProgram("/bin/sh", "", dir.path(), kRunLimitSeconds,
                                    {"-c", "head -c 300000000 /dev/zero | " + maplogrPath()});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.out.ends_with("DO YOU WISH TO USE A DIRECTORY FILE (Y/N)? \n")) << tail(run.out);
  EXPECT_LT(peakChildMemoryKiB(), kLimitKiB);
}

// A NUL inside a WAD name names no file: the part before it must not be read.
TEST(OddAnswerTest, NulByteInTheWadNameIsAMissingFile) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const ProgramRun run =
      runProgram(maplogrPath(), "report.txt\nN\nTINY.WAD\0.WAD\n1\nN\n\nQUIT\n"s, dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(hasLine(run.out, "\aMISSPELLED OR MISSING FILE"));
  EXPECT_FALSE(fs::exists(dir.file("report.txt")));
}

// ---------------------------------------------------------------------------
// Damaged and odd WAD files: no crash, bounded time and memory, one clear
// line on the screen, and the well-formed part reported exactly.

struct DamagedWad {
  const char* name;
  std::function<void(const TempDir&)> make;  // puts the damage at TINY.WAD
  std::vector<std::string> screenLines;      // in this order on the screen
  std::optional<std::string> report;         // none: no report file is made
};

// TINY.WAD with one 32-bit field patched.
std::function<void(const TempDir&)> patched(std::function<std::size_t(const Bytes&)> at, std::int32_t value) {
  return [at, value](const TempDir& dir) {
    Bytes wad = tinyWad();
    putS32(wad, at(wad), value);
    writeFile(dir.file("TINY.WAD"), wad);
  };
}

const std::string kMissing = "\aMISSPELLED OR MISSING FILE";

// E1M2's things section when its THINGS lump yields nothing: no monsters.
std::string tinyLevel2WithoutThings() {
  return tinySection("E1M2", kNoStarts, repeated(" 0  ", 18) + " 0 " + " 0  ", "NO MONSTERS") +
         crlf({"EXITS :  0       SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  0  ",
               "ENDS :  0        LEVEL SECRETS :  0        DAMAGE AREAS :  0  ", "REJECT HAS   0      BYTES"});
}

const std::vector<DamagedWad>& damagedWads() {
  const std::string size = std::to_string(tinyWad().size());
  static const std::vector<DamagedWad> cases = {
      {"empty", [](const TempDir& d) { writeFile(d.file("TINY.WAD"), Bytes{}); }, {kMissing}, std::nullopt},
      {"a_folder", [](const TempDir& d) { fs::create_directory(d.file("TINY.WAD")); }, {kMissing}, std::nullopt},
      {"a_link_to_nothing", [](const TempDir& d) { fs::create_symlink(d.file("gone.wad"), d.file("TINY.WAD")); },
       {kMissing},
       std::nullopt},
      // Reading a FIFO with no writer, or a device without end, never ends.
      {"a_fifo", [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("TINY.WAD").c_str(), 0644), 0); }, {kMissing},
       std::nullopt},
      {"an_endless_device", [](const TempDir& d) { fs::create_symlink("/dev/zero", d.file("TINY.WAD")); }, {kMissing},
       std::nullopt},
      {"lump_count_max",
       patched([](const Bytes&) { return 4; }, 0x7FFFFFFF),
       {"TINY.WAD contains " + size + " bytes.", "DIRECTORY CUT: ONLY 22 OF 2147483647 ENTRIES LIE INSIDE THE FILE"},
       tinyReport()},
      {"negative_lump_count",
       patched([](const Bytes&) { return 4; }, -1),
       {"TINY.WAD contains " + size + " bytes.", "BAD LUMP COUNT -1: NO DIRECTORY ENTRY READ"},
       std::nullopt},
      {"negative_directory_offset",
       patched([](const Bytes&) { return 8; }, -16),
       {"TINY.WAD contains " + size + " bytes.", "BAD DIRECTORY OFFSET -16: NO DIRECTORY ENTRY READ"},
       std::nullopt},
      {"directory_past_the_end",
       patched([](const Bytes&) { return 8; }, 0x7FFFFFF0),
       {"TINY.WAD contains " + size + " bytes.", "DIRECTORY CUT: ONLY 0 OF 22 ENTRIES LIE INSIDE THE FILE"},
       std::nullopt},
      {"last_level_things_past_the_end",
       patched([](const Bytes& w) { return entryField(w, 12, 0); }, 0x7FFFFFF0),
       {"TINY.WAD contains " + size + " bytes.", "THINGS LUMP CUT: ONLY 0 OF 10 BYTES LIE INSIDE THE FILE"},
       "\r\n\r\n\r\n\r\n" + tinyLevel1() + "\r\n" + tinyLevel2WithoutThings()},
      {"last_level_things_of_negative_size",
       patched([](const Bytes& w) { return entryField(w, 12, 4); }, -10),
       {"TINY.WAD contains " + size + " bytes.", "THINGS LUMP HAS A NEGATIVE SIZE (-10): NOTHING READ"},
       "\r\n\r\n\r\n\r\n" + tinyLevel1() + "\r\n" + tinyLevel2WithoutThings()},
      {"last_level_things_at_a_negative_offset",
       patched([](const Bytes& w) { return entryField(w, 12, 0); }, -5),
       {"TINY.WAD contains " + size + " bytes.", "THINGS LUMP HAS A NEGATIVE OFFSET (-5): NOTHING READ"},
       "\r\n\r\n\r\n\r\n" + tinyLevel1() + "\r\n" + tinyLevel2WithoutThings()},
  };
  return cases;
}

void PrintTo(const DamagedWad& c, std::ostream* os) { printCaseName(c, os); }

class DamagedWadTest : public testing::TestWithParam<DamagedWad> {};

TEST_P(DamagedWadTest, ClearLineAndTheWellFormedPartExactly) {
  TempDir dir;
  GetParam().make(dir);
  // Past a missing file the dialogue starts again; QUIT then ends it.
  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers("report.txt") + "QUIT\n", dir.path(), kRunLimitSeconds);

  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  std::size_t at = 0;
  for (const std::string& line : GetParam().screenLines) {
    const std::size_t found = ("\n" + run.out).find("\n" + line + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out.substr(0, 600);
    at = found + line.size();
  }
  if (GetParam().report) {
    EXPECT_EQ(readFile(dir.file("report.txt")), *GetParam().report);
  } else {
    EXPECT_FALSE(fs::exists(dir.file("report.txt")));
  }
  EXPECT_LT(peakChildMemoryKiB(), kPeakMemoryLimitKiB);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedWadTest, testing::ValuesIn(damagedWads()),
                         [](const auto& info) { return std::string(info.param.name); });

// The SECTORS lump of E1M1 claiming 2 GB: whatever lies inside the file is
// read (the rest of the file), and the walk goes on to the next level.
TEST(DamagedWadTest, HugeLumpIsReadOnlyWithinTheFile) {
  TempDir dir;
  Bytes wad = tinyWad();
  putS32(wad, entryField(wad, 8, 4), 0x7FFFFFFF);
  writeFile(dir.file("TINY.WAD"), wad);
  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers("report.txt"), dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  const std::int64_t sectorsAt = wad[entryField(wad, 8, 0)] | wad[entryField(wad, 8, 0) + 1] << 8;
  const std::int64_t inside = static_cast<std::int64_t>(wad.size()) - sectorsAt;
  EXPECT_TRUE(hasLine(run.out, "SECTORS LUMP CUT: ONLY " + std::to_string(inside) + " OF 2147483647 BYTES LIE INSIDE THE FILE"));
  const std::string report = readFile(dir.file("report.txt"));
  EXPECT_TRUE(report.ends_with("\r\n" + tinyLevel2())) << report;
  EXPECT_LT(peakChildMemoryKiB(), kPeakMemoryLimitKiB);
}

TEST(DamagedWadTest, OneToElevenBytesGiveTheHeaderLineAndNoReport) {
  for (std::size_t length = 1; length <= 11; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    TempDir dir;
    const Bytes wad = tinyWad();
    writeFile(dir.file("TINY.WAD"), Bytes(wad.begin(), wad.begin() + static_cast<std::ptrdiff_t>(length)));
    const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers("report.txt"), dir.path(), kRunLimitSeconds);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string n = std::to_string(length);
    EXPECT_TRUE(hasLine(run.out, "TINY.WAD contains " + n + " bytes."));
    EXPECT_TRUE(hasLine(run.out, "WAD HEADER CUT: THE FILE HOLDS ONLY " + n + " BYTES, NO DIRECTORY READ"));
    EXPECT_TRUE(run.out.ends_with("DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)? N\n"));
    EXPECT_FALSE(fs::exists(dir.file("report.txt")));
  }
}

TEST(DamagedWadTest, UnreadableFileIsMissing) {
  if (runningAsRoot()) GTEST_SKIP() << "running as root, where permissions do not stop reads";
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  fs::permissions(dir.file("TINY.WAD"), fs::perms::none);
  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers("report.txt") + "QUIT\n", dir.path(), kRunLimitSeconds);
  fs::permissions(dir.file("TINY.WAD"), fs::perms(0644));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(hasLine(run.out, kMissing));
  EXPECT_FALSE(fs::exists(dir.file("report.txt")));
}

// ---------------------------------------------------------------------------
// Bytes a terminal could take as controls, 8-bit ones included (155 alone
// starts a control sequence), in what the screen shows of files and
// answers: each is shown as "?", bytes 160 to 255 as they are, and the
// report keeps every byte as it is.

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct ScreenControls {
  const char* name;
  std::string wadName;     // the WAD file's name in the folder, as typed
  Bytes wad;
  std::string reportName;  // as typed
  std::string screenHas;
  std::string report;      // what the report file must hold
};

void PrintTo(const ScreenControls& c, std::ostream* os) { printCaseName(c, os); }

const std::vector<ScreenControls>& screenControls() {
  const std::string size = std::to_string(tinyWad().size());
  const Bytes namedEntry = WadBuilder()
                               .lump("\x9b" "2J\x85\xa0")
                               .level("E1M1", {{1}, {2}, {3004}}, {{11}, {0}}, {{9}, {0}}, 3)
                               .level("E1M2", {{88}})
                               .build();
  static const std::vector<ScreenControls> cases = {
      {"entry_name", "TINY.WAD", namedEntry, "report.txt", "\n?2J?\xa0   \nE1M1    \n", tinyReport()},
      {"wad_file_name", "\x9bX\xa0.WAD", tinyWad(), "report.txt",
       "File to be examined (.WAD): ? ?X\xa0.WAD\n\n" + std::string("Skill level(s) to examine\n"),
       replacedAll(tinyReport(), "TINY.WAD", "\x9bX\xa0.WAD")},
      {"size_line", "\x9bX\xa0.WAD", tinyWad(), "report.txt", "\n?X\xa0.WAD contains " + size + " bytes.\n",
       replacedAll(tinyReport(), "TINY.WAD", "\x9bX\xa0.WAD")},
      {"report_name", "TINY.WAD", tinyWad(), "r\x9b" "1m\x80\xff.txt",
       "(.TXT): ? r?1m?\xff.txt\n", tinyReport()},
  };
  return cases;
}

class ScreenControlsTest : public testing::TestWithParam<ScreenControls> {};

TEST_P(ScreenControlsTest, ShownAsQueryOnTheScreenKeptInTheReport) {
  const ScreenControls& c = GetParam();
  TempDir dir;
  writeFile(dir.file(c.wadName), c.wad);
  const ProgramRun run = runProgram(maplogrPath(), oneFileAnswers(c.reportName, c.wadName), dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(c.screenHas), std::string::npos) << run.out.substr(0, 800);
  for (std::size_t i = 0; i < run.out.size(); ++i) {
    const auto b = static_cast<unsigned char>(run.out[i]);
    const bool ownControl = b == '\n' || b == '\a' || b == '\f';
    EXPECT_TRUE(ownControl || shownOnTerminal(std::string(1, run.out[i])) == std::string(1, run.out[i]))
        << "control byte " << int{b} << " at " << i;
  }
  EXPECT_EQ(readFile(dir.file(c.reportName)), c.report);
}

INSTANTIATE_TEST_SUITE_P(Faults, ScreenControlsTest, testing::ValuesIn(screenControls()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The environment failing under the program: standard input that cannot be
// read, a report reader or a screen that goes away, signals, and another
// process playing with the scratch name.

// Standard input that cannot be read ends the program as its end does, at
// the first prompt, with one error line and status 1: never an abort.
struct UnreadableInput {
  const char* name;
  std::string redirection;  // what the shell does to standard input
  int error;
};

void PrintTo(const UnreadableInput& c, std::ostream* os) { printCaseName(c, os); }

class UnreadableInputTest : public testing::TestWithParam<UnreadableInput> {};

TEST_P(UnreadableInputTest, OneErrorLineAndStatusOne) {
  TempDir dir;
  const ProgramRun run =
      runProgram("/bin/sh", "", dir.path(), kRunLimitSeconds, {"-c", maplogrPath() + " " + GetParam().redirection});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "MAPLOGR: CANNOT READ STANDARD INPUT: "s + std::strerror(GetParam().error) + "\n");
  EXPECT_TRUE(run.out.ends_with("FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): ? \n")) << tail(run.out);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Faults, UnreadableInputTest,
                         testing::Values(UnreadableInput{"closed", "<&-", EBADF},
                                         UnreadableInput{"a_folder", "< .", EISDIR},
                                         // What nohup puts in place of a terminal.
                                         UnreadableInput{"open_for_writing_only", "0>/dev/null", EBADF}),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal hangs up at the WAD question. Under nohup (SIGHUP ignored)
// the read fails with EIO: the error line, status 1, no report. Otherwise
// SIGHUP ends the program, as it ends any program, and nothing is left
// behind.
TEST(HungUpTerminalTest, EndsWithTheErrorLineOrBySighup) {
  for (const bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP by default");
    TempDir dir;
    writeFile(dir.file("TINY.WAD"), tinyWad());
    const ProgramEnd end = runUntilHangUp(maplogrPath(), "report.txt\rN\r", dir.path(),
                                          "File to be examined (.WAD): ? ", ignored, kRunLimitSeconds);
    EXPECT_FALSE(end.timedOut);
    EXPECT_FALSE(end.coreDumped);
    if (ignored) {
      EXPECT_EQ(end.exitStatus, 1);
      EXPECT_EQ(end.err, "MAPLOGR: CANNOT READ STANDARD INPUT: "s + std::strerror(EIO) + "\n");
    } else {
      EXPECT_EQ(end.signal, SIGHUP);
      EXPECT_EQ(end.err, "");
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"TINY.WAD"});
  }
}

// A FIFO as the report file whose reader goes away while the program waits
// to write: a failed write like any other, never SIGPIPE.
TEST(ReportFifoTest, ReaderGoneWhileWritingGivesTheErrorLine) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  const std::string fifo = dir.file("report.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // The FIFO full before the program starts, so that its first write must
  // wait, and the reader can go while it does.
  const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'F');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);

  LiveProgram program(maplogrPath(), oneFileAnswers("report.fifo"), dir.path());
  EXPECT_TRUE(program.waitUntilHolding(fifo, kRunLimitSeconds));
  close(reader);
  const ProgramEnd end = program.finish(kRunLimitSeconds);

  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitStatus, 1);
  EXPECT_EQ(end.err, "MAPLOGR: CANNOT WRITE REPORT FILE report.fifo: "s + std::strerror(EPIPE) + "\n");
}

// Screen output into a pipe whose reader has gone (`maplogr | head` after
// head has ended): the program ends quietly with status 1, never by SIGPIPE,
// and asks nothing more.
TEST(ScreenGoneTest, EndsQuietlyWithStatusOne) {
  TempDir dir;
  writeFile(dir.file("TINY.WAD"), tinyWad());
  LiveProgram program(maplogrPath(), oneFileAnswers("report.txt"), dir.path(), true);
  const ProgramEnd end = program.finish(kRunLimitSeconds);
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitStatus, 1);
  EXPECT_EQ(end.err, "");
  EXPECT_FALSE(fs::exists(dir.file("report.txt")));
}

// MANY.WAD: twenty levels, each with a start and a trooper, so that every
// skill group of every level takes its ratio through the scratch file.
Bytes manyWad() {
  WadBuilder wad;
  for (int map = 1; map <= 20; ++map) {
    wad.level("MAP" + std::string(map < 10 ? "0" : "") + std::to_string(map), {{1}, {3004}}, {{11}}, {{9}}, 3);
  }
  return wad.build();
}

const std::string kManyAnswers = "report.txt\nN\nMANY.WAD\n7\nN\nN\n";

// The report of MANY.WAD, from a run that nothing disturbs.
std::string undisturbedManyReport() {
  TempDir dir;
  writeFile(dir.file("MANY.WAD"), manyWad());
  const ProgramRun run = runProgram(maplogrPath(), kManyAnswers, dir.path(), kRunLimitSeconds);
  EXPECT_EQ(run.exitStatus, 0);
  return readFile(dir.file("report.txt"));
}

// Follows the scratch file through the stops of a traced run: which making
// of it this is, and how many stops ago it appeared.
struct ScratchWatch {
  std::string path;
  int made = 0;
  int stopsSinceMade = -1;  // -1 while there is none

  void step() {
    const bool there = fs::exists(path);
    if (there && stopsSinceMade < 0) {
      ++made;
      stopsSinceMade = 0;
    } else if (there) {
      ++stopsSinceMade;
    } else {
      stopsSinceMade = -1;
    }
  }
};

// An ending signal while the scratch file exists, at several points of a
// long report and at several steps of the scratch file's life (the first,
// right after it is made, falls where the signals are held back). The
// program must end by that signal, with the scratch file gone and the
// report a clean prefix of the undisturbed one.
TEST(EndingSignalTest, ScratchFileRemovedAndReportACleanPrefix) {
  const std::string whole = undisturbedManyReport();
  struct Point {
    int signal;
    int scratchFile;  // which making of the scratch file
    int stop;         // how many system-call stops after it appeared
  };
  const Point points[] = {{SIGINT, 1, 0},  {SIGTERM, 1, 3}, {SIGHUP, 1, 6},   {SIGINT, 5, 1}, {SIGTERM, 12, 4},
                          {SIGHUP, 20, 2}, {SIGINT, 30, 5}, {SIGTERM, 45, 0}, {SIGHUP, 60, 3}};
  for (const Point& point : points) {
    SCOPED_TRACE("signal " + std::to_string(point.signal) + " at scratch file " + std::to_string(point.scratchFile) +
                 ", stop " + std::to_string(point.stop));
    TempDir dir;
    writeFile(dir.file("MANY.WAD"), manyWad());
    ScratchWatch scratch{dir.file("BZQVD9EC")};
    bool sent = false;
    const ProgramEnd end = runTraced(
        maplogrPath(), kManyAnswers, dir.path(),
        [&](pid_t pid) {
          scratch.step();
          sent = scratch.made == point.scratchFile && scratch.stopsSinceMade == point.stop;
          if (sent) kill(pid, point.signal);
          return sent;
        },
        kRunLimitSeconds);
    ASSERT_TRUE(sent) << "the point was never reached";
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, point.signal);
    EXPECT_FALSE(end.coreDumped);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    names.erase("report.txt");
    EXPECT_EQ(names, std::set<std::string>{"MANY.WAD"});
    const std::string report = fs::exists(dir.file("report.txt")) ? readFile(dir.file("report.txt")) : "";
    EXPECT_TRUE(whole.starts_with(report)) << "report of " << report.size() << " bytes is no prefix";
  }
}

// Another process that can write the folder renames its own file onto the
// scratch name while each scratch file is in use: the ratio is still the one
// written, since it is read back through the file's own descriptor.
TEST(ScratchFileTest, FileRenamedOverTheScratchNameCannotReachTheReport) {
  const std::string whole = undisturbedManyReport();
  TempDir dir;
  writeFile(dir.file("MANY.WAD"), manyWad());
  ScratchWatch scratch{dir.file("BZQVD9EC")};
  int renamed = 0;
  const ProgramEnd end = runTraced(
      maplogrPath(), kManyAnswers, dir.path(),
      [&](pid_t) {
        scratch.step();
        // A few system calls in: the text is being written or has been.
        if (scratch.stopsSinceMade == 3) {
          writeFile(dir.file("planted"), "RATIO IS : HACKED!\r\n"s);
          if (rename(dir.file("planted").c_str(), scratch.path.c_str()) == 0) ++renamed;
        }
        // Past the last scratch file the program ends untraced (a leak check
        // at its end cannot run traced).
        return renamed == 60 && scratch.stopsSinceMade < 0;
      },
      kRunLimitSeconds);
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(renamed, 60);
  EXPECT_EQ(readFile(dir.file("report.txt")), whole);
}

}  // namespace
}  // namespace maplog::test

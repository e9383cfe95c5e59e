// Whole maplog runs: the command line and its usage errors, exit statuses,
// the same bytes for every number of jobs, hashes against the system's own
// tools, --map, and no temporary file left behind, even after SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/archive_builder.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
const std::string kHint = "Try 'maplog --help' for more information.\n";

ProgramRun maplog(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}) {
  ProgramRun run = runProgram(maplogPath(), "", dir, 60.0, args, environment);
  EXPECT_FALSE(run.timedOut);
  return run;
}

std::vector<std::string> folderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// ---- the command line ----------------------------------------------------------------

struct UsageCase {
  std::vector<std::string> args;
  std::string reason;  // the first line after "maplog: "
};

TEST(MaplogCommandLine, UsageErrorsGiveOneLineAndTheHintWithStatusTwo) {
  const UsageCase cases[] = {
      {{}, "no PATH or --list given"},
      {{"--skill", "0", "x.wad"}, "--skill: Value 0 not in range 1 to 5"},
      {{"--skill", "6", "x.wad"}, "--skill: Value 6 not in range 1 to 5"},
      {{"--skill", "2", "--groups", "easy", "x.wad"}, "--skill excludes --groups"},
      {{"--groups", "easy,nightmare", "x.wad"}, "--groups: not a list of easy, medium and hard: easy,nightmare"},
      {{"--format", "xml", "x.wad"}, "--format: xml not in {text,json,csv,html}"},
      {{"-j", "0", "x.wad"}, "--jobs: Value 0 not in range 1 to 1024"},
      {{"--max-member-size", "12X", "x.wad"}, "--max-member-size: not a size: 12X"},
      {{"--max-member-size", "0", "x.wad"}, "--max-member-size: not a size: 0"},
      {{"--bogus", "x.wad"}, "The following argument was not expected: --bogus"},
  };
  TempDir dir;
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.reason);
    const ProgramRun run = maplog(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "maplog: " + c.reason + "\n" + kHint);
  }
}

TEST(MaplogCommandLine, HelpAndVersion) {
  TempDir dir;
  const ProgramRun version = maplog(dir.path(), {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "maplog 0.9.0\n");
  const ProgramRun help = maplog(dir.path(), {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"Usage: maplog [OPTIONS] [PATH...]", "--list FILE", "-j,--jobs N", "--multiplayer",
                             "--quiet", "--max-member-size SIZE", "--format FORMAT", "--skill N", "--groups LIST",
                             "--map PATTERN", "--wide", "--hash", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

// ---- exit statuses --------------------------------------------------------------------

TEST(MaplogExitStatus, OneWhenAnyFileFailsAndTheRestIsStillRead) {
  TempDir dir;
  writeFile(dir.file("good.wad"), WadBuilder().level("MAP01", {{1, 7}}).build());
  writeFile(dir.file("bad\x1b[2J.wad"), "JUNK");
  const ProgramRun good = maplog(dir.path(), {"--format", "json", "good.wad"});
  EXPECT_EQ(good.exitStatus, 0);
  EXPECT_EQ(good.err, "");
  const ProgramRun mixed = maplog(dir.path(), {"--format", "json", "missing.wad", "good.wad", "bad\x1b[2J.wad"});
  EXPECT_EQ(mixed.exitStatus, 1);
  const std::vector<json> records = parseJsonLines(mixed.out);
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(records[0]["kind"], "error");
  EXPECT_EQ(records[1]["kind"], "file");
  EXPECT_EQ(records[2]["kind"], "level");
  EXPECT_EQ(records[3]["kind"], "error");
  // Control bytes of a name never reach the terminal.
  EXPECT_EQ(mixed.err,
            "maplog: missing.wad: No such file or directory\n"
            "maplog: bad?[2J.wad: not a WAD file or an archive\n");
}

TEST(MaplogExitStatus, OneWhenStandardOutputCannotBeWritten) {
  TempDir dir;
  writeFile(dir.file("good.wad"), WadBuilder().level("MAP01", {{1, 7}}).build());
  const ProgramRun run =
      runProgram("/bin/sh", "", dir.path(), 30.0, {"-c", maplogPath() + " --format json good.wad > /dev/full"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "maplog: standard output: No space left on device\n");
}

// `maplog DIR | head` on a terminal: the reader goes away while the progress
// line shows. The program ends as a broken pipe ends it, with nothing said,
// and the progress line is cleared, not left standing before the prompt.
TEST(MaplogExitStatus, AReaderGoneAwayEndsQuietlyWithTheProgressLineCleared) {
  TempDir dir;
  for (const char* name : {"a.wad", "b.wad", "c.wad"}) {
    writeFile(dir.file(name), WadBuilder().level("MAP01", {{1, 7}, {3001, 7}}).build());
  }
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string side = ptsname(terminal);
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  close(output[0]);  // nobody reads standard output: the first write finds the reader gone
  const std::string program = maplogPath();
  const std::string folder = dir.path();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int err = open(side.c_str(), O_RDWR | O_NOCTTY);
    const int in = open("/dev/null", O_RDONLY);
    if (err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(output[1], 1) < 0 || dup2(err, 2) < 0) _exit(127);
    signal(SIGPIPE, SIG_DFL);
    execl(program.c_str(), program.c_str(), "-j", "1", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  std::string shown;
  char block[4096];
  for (;;) {
    const ssize_t n = read(terminal, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has ended and its side is closed
    shown.append(block, static_cast<std::size_t>(n));
  }
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  ASSERT_NE(shown.find(" of 3 files"), std::string::npos) << shown;  // the progress line was shown
  const std::string clear = "\r\x1b[K";
  ASSERT_GE(shown.size(), clear.size());
  EXPECT_EQ(shown.substr(shown.size() - clear.size()), clear) << shown;
  EXPECT_EQ(shown.find("maplog:"), std::string::npos) << shown;
}

// ---- the same bytes for every number of jobs -------------------------------------------------

TEST(MaplogJobs, SameBytesForEveryNumberOfJobs) {
  TempDir dir;
  fs::create_directories(dir.file("set/sub"));
  for (int i = 0; i < 40; ++i) {
    // Sizes differ a lot, so that later files are often done first.
    std::vector<ThingRecord> things(static_cast<std::size_t>((i * 7919) % 20000 + 1), ThingRecord{3001, 7});
    things.push_back({static_cast<std::uint16_t>(2001 + i % 5), 7});
    const std::string name = (i % 3 == 0 ? "set/sub/" : "set/") + std::to_string(i) + ".wad";
    writeFile(dir.file(name), WadBuilder().level("MAP01", things, {{11}}, {{9}}, 10).level("MAP02", {{1, 7}}).build());
  }
  writeArchive(dir.file("set/pack.zip"), ArchiveKind::Zip,
               {{"one.wad", WadBuilder().level("E1M1", {{3004, 7}}).build()}, {"no.wad", Bytes{'x'}}});
  writeFile(dir.file("set/broken.wad"), "PWAD");
  // Archives of many members, one before the plain files and one after:
  // their members come out in order while the other jobs wait their turn.
  std::vector<ArchiveMember> many;
  for (int m = 0; m < 30; ++m) {
    many.push_back(
        {"m" + std::to_string(m) + ".wad",
         WadBuilder()
             .level("MAP01", std::vector<ThingRecord>(static_cast<std::size_t>(m * 300 + 1), ThingRecord{3002, 7}))
             .build()});
  }
  writeArchive(dir.file("set/0many.zip"), ArchiveKind::Zip, many);
  writeArchive(dir.file("set/zmany.tar.gz"), ArchiveKind::TarGz, many);
  for (const char* format : {"json", "text", "csv"}) {
    SCOPED_TRACE(format);
    const ProgramRun one = maplog(dir.path(), {"--format", format, "-j", "1", "set", kFreedoom2});
    EXPECT_EQ(one.exitStatus, 1);  // no.wad is not a WAD
    for (const char* jobs : {"2", "8", "33"}) {
      const ProgramRun many = maplog(dir.path(), {"--format", format, "-j", jobs, "set", kFreedoom2});
      EXPECT_EQ(many.exitStatus, 1);
      EXPECT_EQ(many.out, one.out) << "-j " << jobs;
      EXPECT_EQ(many.err, one.err) << "-j " << jobs;
    }
  }
}

// The writer's buffers go round from file to file: a small file's bytes after
// a large one's (freedoom2.wad's 32 levels, then a level of one thing, a file
// without levels, an unreadable one) are the bytes it gives alone, nothing
// left over from the buffer's earlier use.
TEST(MaplogJobs, EachFilesBytesAreTheFilesAlone) {
  TempDir dir;
  writeFile(dir.file("small.wad"), WadBuilder().level("E1M1", {{3004, 7}}).build());
  writeFile(dir.file("none.wad"), WadBuilder().build());
  writeFile(dir.file("broken.wad"), "PWAD");
  const std::vector<std::string> files = {kFreedoom2, "small.wad", kFreedoom2, "none.wad", "broken.wad", "small.wad"};
  for (const char* format : {"json", "text", "csv"}) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(format) + " -j " + jobs);
      std::string alone;
      for (const std::string& file : files) {
        std::string out = maplog(dir.path(), {"--format", format, "-j", jobs, file}).out;
        // The CSV header row comes once, before the first file.
        if (format == std::string("csv") && !alone.empty()) out.erase(0, out.find('\n') + 1);
        alone += out;
      }
      std::vector<std::string> args = {"--format", format, "-j", jobs};
      args.insert(args.end(), files.begin(), files.end());
      EXPECT_EQ(maplog(dir.path(), args).out, alone);
    }
  }
}

// ---- hashes and level patterns ----------------------------------------------------------------

std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

TEST(MaplogHashes, Md5AndSha1OfTheWholeFileAndOfAMember) {
  TempDir dir;
  const Bytes wad = WadBuilder().level("MAP01", {{1, 7}, {3001, 7}}).lump("DATA", Bytes(3 << 20, 7)).build();
  writeFile(dir.file("h.wad"), wad);
  writeArchive(dir.file("h.zip"), ArchiveKind::Zip, {{"h.wad", wad}});
  const std::string md5 = commandOutput("md5sum '" + dir.file("h.wad") + "'").substr(0, 32);
  const std::string sha1 = commandOutput("sha1sum '" + dir.file("h.wad") + "'").substr(0, 40);
  ASSERT_EQ(md5.size(), 32U);
  const ProgramRun run = maplog(dir.path(), {"--format", "json", "--hash", "h.wad", "h.zip"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<json> files = recordsOfKind(parseJsonLines(run.out), "file");
  ASSERT_EQ(files.size(), 2U);
  for (const json& file : files) {
    EXPECT_EQ(file["md5"], md5);
    EXPECT_EQ(file["sha1"], sha1);
  }
  const ProgramRun plain = maplog(dir.path(), {"--format", "json", "h.wad"});
  EXPECT_FALSE(parseJsonLines(plain.out).at(0).contains("md5"));
}

TEST(MaplogLevels, MapPatternPicksLevelsByNameInEitherCase) {
  TempDir dir;
  struct Case {
    std::string pattern;
    std::vector<std::string> levels;
  };
  const Case cases[] = {
      {"MAP0[135]", {"MAP01", "MAP03", "MAP05"}},
      {"map3*", {"MAP30", "MAP31", "MAP32"}},
      {"E1M*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const ProgramRun run = maplog(dir.path(), {"--format", "json", "--map", c.pattern, kFreedoom2});
    EXPECT_EQ(run.exitStatus, 0);
    std::vector<std::string> names;
    for (const json& level : recordsOfKind(parseJsonLines(run.out), "level")) names.push_back(level["level"]);
    EXPECT_EQ(names, c.levels);
  }
}

// ---- progress ---------------------------------------------------------------------------

// Standard error on a terminal (util-linux's script gives the program one):
// the progress line is shown there, rewritten in place and cleared at the
// end, and never reaches the data.
TEST(MaplogProgress, OnATerminalOnlyAndNeverInTheData) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no /usr/bin/script to give the program a terminal";
  TempDir dir;
  const Bytes wad = WadBuilder().level("MAP01", {{1, 7}, {3001, 7}}).build();
  for (const char* name : {"a.wad", "b.wad", "c.wad"}) writeFile(dir.file(name), wad);
  const ProgramRun plain = maplog(dir.path(), {"--format", "json", "a.wad", "b.wad", "c.wad"});
  EXPECT_EQ(plain.err, "");
  struct Case {
    std::string options;
    bool shown;
  };
  for (const Case& c : {Case{"a.wad b.wad c.wad", true}, Case{"--quiet a.wad b.wad c.wad", false},
                        Case{"-q a.wad b.wad c.wad", false}, Case{"a.wad", false}}) {
    SCOPED_TRACE(c.options);
    const std::string command = maplogPath() + " --format json " + c.options + " > out.json";
    const ProgramRun terminal = runProgram("/usr/bin/script", "", dir.path(), 30.0, {"-qec", command, "/dev/null"});
    EXPECT_EQ(terminal.exitStatus, 0);
    const std::string screen = terminal.out;
    if (c.shown) {
      EXPECT_NE(screen.find("\r\x1b[K0 of 3 files, "), std::string::npos) << screen;
      EXPECT_NE(screen.find("\r\x1b[K3 of 3 files, "), std::string::npos) << screen;
      EXPECT_EQ(screen.substr(screen.size() - 4), "\r\x1b[K") << "the line is cleared at the end";
      EXPECT_EQ(readFile(dir.file("out.json")), plain.out);
    } else {
      EXPECT_EQ(screen.find("files, "), std::string::npos) << screen;
    }
  }
}

// ---- temporary files ---------------------------------------------------------------------

TEST(MaplogTemporaryFiles, NoneLeftAfterARunOrAfterSigkillMidArchive) {
  TempDir dir;
  TempDir tmp;
  const Bytes wad = WadBuilder().level("MAP01", {{1, 7}}).build();
  writeArchive(dir.file("small.zip"), ArchiveKind::Zip, {{"a.wad", wad}, {"b.wad", wad}});
  const ProgramRun run = maplog(dir.path(), {"small.zip"}, {"TMPDIR=" + tmp.path()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(folderNames(tmp.path()).empty());

  // Without a temporary folder every member is an error of its own.
  const ProgramRun noFolder = maplog(dir.path(), {"--format", "json", "small.zip"}, {"TMPDIR=" + tmp.file("gone")});
  EXPECT_EQ(noFolder.exitStatus, 1);
  const std::string reason = "cannot make a temporary file in " + tmp.file("gone") + ": No such file or directory";
  EXPECT_EQ(noFolder.err, "maplog: small.zip:a.wad: " + reason + "\nmaplog: small.zip:b.wad: " + reason + "\n");

  // A member big enough to be caught while it is unpacked.
  writeZipOfZeros(dir.file("big.zip"), "big.wad", Bytes(wad.begin(), wad.begin() + 12), std::int64_t{256} << 20);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TMPDIR", tmp.path().c_str(), 1);
    freopen("/dev/null", "w", stdout);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(maplogPath().c_str(), "maplog", "big.zip", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait until the program holds an unnamed file of the temporary folder
  // open. Only such a file counts: a sanitizer's runtime makes a named file
  // of its own there at start-up and removes it at once, and a kill inside
  // that moment would leave the runtime's name, not maplog's.
  bool caught = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!caught && std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
      const std::string target = fs::read_symlink(fd.path(), ignored).string();
      const std::string deleted = " (deleted)";
      const bool unnamed = target.size() > deleted.size() &&
                           target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0;
      if (target.rfind(tmp.path() + "/", 0) == 0 && unnamed) caught = true;
    }
    if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(caught) << "the member was never seen being unpacked";
  EXPECT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = folderNames(tmp.path());
  std::string shown;
  for (const std::string& name : left) {
    std::error_code ignored;
    shown += " " + name + " (" + std::to_string(fs::file_size(tmp.path() + "/" + name, ignored)) + " bytes)";
  }
  EXPECT_TRUE(left.empty()) << "left in the temporary folder:" << shown;
}

}  // namespace
}  // namespace maplog::test

// maplog's modules: libarchive and libcrypto are loaded only by a run that
// reads an archive or hashes a file, and a module that cannot be loaded (or
// is not the program's) makes each input that needs it one error record,
// naming the module and the loader's reason, while the rest is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class MaplogModules : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes wad = WadBuilder().level("MAP01", {{1, 7}, {3001, 7}}).build();
    writeFile(dir_.file("a.wad"), wad);
    writeFile(dir_.file("c.wad"), wad);
    writeArchive(dir_.file("b.zip"), ArchiveKind::Zip, {{"x.wad", wad}});
  }
  ProgramRun run(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {}) {
    ProgramRun result = runProgram(program, "", dir_.path(), 60.0, args, environment);
    EXPECT_FALSE(result.timedOut);
    return result;
  }
  // A copy of the built maplog alone in a folder of its own, and the
  // folder, for what the case puts beside it.
  std::string lonelyMaplog() {
    fs::create_directories(dir_.file("bin"));
    const std::string program = dir_.file("bin/maplog");
    fs::copy_file(maplogPath(), program, fs::copy_options::overwrite_existing);
    return program;
  }
  TempDir dir_;
};

struct LoadCase {
  std::vector<std::string> args;
  bool archive;  // the archive module and libarchive are loaded
  bool hash;     // the hash module and libcrypto are loaded
};

TEST_F(MaplogModules, EachLibraryIsLoadedOnlyByARunThatNeedsIt) {
  const LoadCase cases[] = {
      {{"a.wad"}, false, false},
      {{"--format", "json", "a.wad", "c.wad"}, false, false},
      {{"--format", "json", "a.wad", "b.zip"}, true, false},
      {{"--hash", "a.wad"}, false, true},
      {{"--hash", "--format", "csv", "b.zip"}, true, true},
  };
  for (const LoadCase& c : cases) {
    // The dynamic loader's own account of every object it loads, on
    // standard error.
    const ProgramRun loaded = run(maplogPath(), c.args, {"LD_DEBUG=libs"});
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(loaded.exitStatus, 0) << what;
    EXPECT_EQ(mentions(loaded.err, "maplog-archive.so"), c.archive) << what;
    EXPECT_EQ(mentions(loaded.err, "libarchive.so"), c.archive) << what;
    EXPECT_EQ(mentions(loaded.err, "libxml2.so"), c.archive) << what;
    EXPECT_EQ(mentions(loaded.err, "maplog-hash.so"), c.hash) << what;
    EXPECT_EQ(mentions(loaded.err, "libcrypto.so"), c.hash) << what;
    // What is read is the same as without the loader's account.
    EXPECT_EQ(loaded.out, run(maplogPath(), c.args).out) << what;
  }
}

struct MissingCase {
  std::string beside;  // what lies beside the program as maplog-archive.so: nothing, text, another module
  std::string reason;  // in the loader's words, after "<folder>/maplog-archive.so"
};

TEST_F(MaplogModules, WithoutTheArchiveModuleAnArchiveIsOneErrorAndTheRestIsRead) {
  const std::string program = lonelyMaplog();
  const std::string module = dir_.file("bin/maplog-archive.so");
  const std::string failure = "cannot load the archive module maplog-archive.so: ";
  const MissingCase cases[] = {
      {"", failure + module + ": cannot open shared object file: No such file or directory; "},
      {"text", failure + module + ": invalid ELF header"},
      {MAPLOG_HASH_MODULE, failure + module + ": undefined symbol: maplog_archive_module"},
      {MAPLOG_WRONG_VERSION_MODULE, failure + module + " has interface version 999, this maplog needs 1"},
  };
  const std::vector<std::string> inputs = {"--format", "json", "a.wad", "b.zip", "c.wad"};
  const std::string expectedOut = run(maplogPath(), {"--format", "json", "a.wad", "c.wad"}).out;
  for (const MissingCase& c : cases) {
    fs::remove(module);
    if (c.beside == "text") {
      writeFile(module, std::string(200, 'x'));
    } else if (!c.beside.empty()) {
      fs::copy_file(c.beside, module);
    }
    const ProgramRun lonely = run(program, inputs);
    EXPECT_EQ(lonely.exitStatus, 1) << c.beside;
    const std::vector<json> records = parseJsonLines(lonely.out);
    const std::vector<json> errors = recordsOfKind(records, "error");
    ASSERT_EQ(errors.size(), 1U) << c.beside << "\n" << lonely.out;
    EXPECT_EQ(errors[0]["path"], "b.zip");
    EXPECT_EQ(errors[0]["member"], nullptr);
    const std::string error = errors[0]["error"];
    EXPECT_EQ(error.substr(0, c.reason.size()), c.reason) << c.beside;
    EXPECT_EQ(lonely.err, "maplog: b.zip: " + error + "\n");
    // The plain WADs around it: the same bytes as a run without the archive.
    std::string withoutError;
    for (std::size_t start = 0; start < lonely.out.size();) {
      const std::size_t end = lonely.out.find('\n', start) + 1;
      const std::string line = lonely.out.substr(start, end - start);
      if (!line.starts_with("{\"kind\":\"error\"")) withoutError += line;
      start = end;
    }
    EXPECT_TRUE(withoutError == expectedOut) << c.beside;
  }
}

TEST_F(MaplogModules, WithoutTheHashModuleEachHashedFileIsAnErrorAndPlainRunsWork) {
  const std::string program = lonelyMaplog();
  const ProgramRun plain = run(program, {"--format", "json", "a.wad", "c.wad"});
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.out, run(maplogPath(), {"--format", "json", "a.wad", "c.wad"}).out);

  const ProgramRun hashed = run(program, {"--format", "json", "--hash", "a.wad", "c.wad"});
  EXPECT_EQ(hashed.exitStatus, 1);
  const std::vector<json> records = parseJsonLines(hashed.out);
  ASSERT_EQ(records.size(), 2U);
  const std::string reason = "cannot load the hash module maplog-hash.so: " + dir_.file("bin/maplog-hash.so") +
                             ": cannot open shared object file: No such file or directory; ";
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(records[i]["kind"], "error");
    EXPECT_EQ(records[i]["path"], i == 0 ? "a.wad" : "c.wad");
    EXPECT_EQ(records[i]["error"].get<std::string>().substr(0, reason.size()), reason);
  }
}

}  // namespace
}  // namespace maplog::test

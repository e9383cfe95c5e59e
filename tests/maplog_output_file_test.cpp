// maplog -o FILE: the bytes standard output would have had, in a file that is
// created or emptied; a file that cannot be made is one error line and
// status 1, before anything is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_.file("level.wad"), WadBuilder().level("MAP01", {{3001, 7}, {3001, 4}}, {{11}}, {{9}}, 32).build());
  }
  ProgramRun maplog(std::vector<std::string> args) const {
    return runProgram(maplogPath(), "", dir_.path(), 30.0, args);
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
};

TEST_F(OutputFile, HoldsWhatStandardOutputWouldInEveryFormat) {
  for (const char* format : {"text", "json", "csv", "html"}) {
    const ProgramRun plain = maplog({"--format", format, "level.wad"});
    ASSERT_EQ(plain.exitStatus, 0) << format << ": " << plain.err;
    // A longer file already there is emptied first.
    writeFile(file("out"), std::string(1 << 20, 'x'));
    const ProgramRun toFile = maplog({"--format", format, "-o", "out", "level.wad"});
    EXPECT_EQ(toFile.exitStatus, 0) << format << ": " << toFile.err;
    EXPECT_EQ(toFile.out, "") << format;
    EXPECT_EQ(readFile(file("out")), plain.out) << format;
  }
}

TEST_F(OutputFile, ThatCannotBeMadeIsOneErrorLineAndStatusOne) {
  const ProgramRun run = maplog({"--format", "html", "--output", "no/such/folder/page.html", "level.wad"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "maplog: no/such/folder/page.html: No such file or directory\n");
}

TEST_F(OutputFile, PageIsWholeWhenAnInputIsMissing) {
  const ProgramRun run = maplog({"--format", "html", "-o", "page.html", "missing.wad", "level.wad"});
  EXPECT_EQ(run.exitStatus, 1);  // one input could not be read
  const std::string page = readFile(file("page.html"));
  EXPECT_NE(page.find("<h2>missing.wad</h2><p class=\"nt\">Could not be read: "), std::string::npos);
  EXPECT_NE(page.find("<h2>level.wad</h2>"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 15), "</body></html>\n");
}

// A page lets its reader switch groups and answers, so it holds them all;
// --groups and --multiplayer choose only what each panel opens with.
TEST_F(OutputFile, PageHoldsEveryGroupUnderBothAnswersWhateverTheChoice) {
  const ProgramRun run = maplog({"--format", "html", "--groups", "easy", "--multiplayer", "level.wad"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("<article class=\"lv\" id=\"f0-l0\" data-level=\"MAP01\" data-g=\"e\" data-mp=\"1\">"),
            std::string::npos);
  EXPECT_EQ(run.out.find("not examined"), std::string::npos);
  // Hard's row shows the hard-only imp: two monsters, under either answer.
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = run.out.find("<tr data-g=\"h\"><td>MAP01</td><td>hard</td><td>2</td>", at)) !=
                           std::string::npos;
       ++at) {
    ++rows;
  }
  EXPECT_EQ(rows, 2U);
}

}  // namespace
}  // namespace maplog::test

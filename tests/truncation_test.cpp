// A WAD file of several levels cut at every length from its full size down to
// 0, walked in-process: each walk ends, nothing crashes, a handler never
// counts more than it did in the whole file, and a count that shrank was
// announced by a line saying what was cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/level_tally.h"
#include "console/console.h"
#include "platform/files.h"
#include "platform/speaker.h"
#include "report/report_handlers.h"
#include "scanner/wad_walk.h"
#include "support/kept_tallies.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// A hang in one walk kills the whole sweep instead of stalling the suite.
constexpr unsigned kSweepLimitSeconds = 300;

// Four levels that reach every handler, boss flags included: the spider
// mastermind ends E3M8 and the boss brain MAP30.
Bytes fourLevels() {
  return WadBuilder()
      .level("E1M1", {{1}, {2}, {11}, {3004}, {3004, 1}, {9, 6}, {2001}, {2007}, {2011}, {2018}, {3001, 16}},
             {{11}, {51}, {56}, {39}}, {{9}, {7}, {11}}, 17)
      .level("E1M2", {{1}, {3005}, {69, 4}, {2003}, {2010}, {2046}, {83}}, {{52}, {97}, {141}}, {{5}, {16}, {9}}, 8)
      .level("E3M8", {{1}, {7}, {3001}, {2004}, {2047}}, {{124}}, {{0}, {4}}, 30)
      .level("MAP30", {{1}, {88}, {2006}, {17}, {8}}, {{11}}, {{0}}, 2)
      .build();
}

// The same file with its directory moved right behind the header, as some
// tools write it: then a cut falls inside the lumps rather than the directory.
Bytes directoryFirst(const Bytes& wad) {
  const std::size_t directory = static_cast<std::size_t>(wad[8] | wad[9] << 8 | wad[10] << 16 | wad[11] << 24);
  const std::size_t directorySize = wad.size() - directory;
  Bytes out(wad.begin(), wad.begin() + 12);
  putS32(out, 8, 12);
  out.insert(out.end(), wad.begin() + static_cast<std::ptrdiff_t>(directory), wad.end());
  out.insert(out.end(), wad.begin() + 12, wad.begin() + static_cast<std::ptrdiff_t>(directory));
  for (std::size_t entry = 12; entry < 12 + directorySize; entry += 16) {
    const std::int32_t offset = out[entry] | out[entry + 1] << 8 | out[entry + 2] << 16 | out[entry + 3] << 24;
    const std::int32_t size = out[entry + 4] | out[entry + 5] << 8 | out[entry + 6] << 16 | out[entry + 7] << 24;
    if (size > 0) putS32(out, entry, offset + static_cast<std::int32_t>(directorySize));
  }
  return out;
}

bool noLarger(const GroupTally& cut, const GroupTally& whole) {
  for (std::size_t i = 0; i < cut.counts.size(); ++i) {
    if (cut.counts[i] > whole.counts[i]) return false;
  }
  return true;
}

// Whether every count of a handler call on the cut file stays within the
// same call's counts on the whole file.
bool noLarger(const LumpCounts& cut, const LumpCounts& whole) {
  if (cut.kind != whole.kind || cut.rejectSize != whole.rejectSize) return false;
  for (Group g : kGroups) {
    if (!noLarger(cut.things[g], whole.things[g])) return false;
  }
  return cut.lines.exits <= whole.lines.exits && cut.lines.secretExits <= whole.lines.secretExits &&
         cut.lines.crushers <= whole.lines.crushers && cut.lines.teleporters <= whole.lines.teleporters &&
         cut.sectors.ends <= whole.sectors.ends && cut.sectors.secrets <= whole.sectors.secrets &&
         cut.sectors.damageAreas <= whole.sectors.damageAreas;
}

bool same(const LumpCounts& a, const LumpCounts& b) { return noLarger(a, b) && noLarger(b, a); }

// All groups at once and with multiplayer things, so that every record is looked at.
KeptTallies countWalk(const std::string& path) {
  KeptTallies handlers(Choices{7, true});
  const WalkOutcome outcome = walkWad(path, "CUT.WAD", handlers);
  EXPECT_NE(outcome, WalkOutcome::Stopped);
  return handlers;
}

// The report program's own handlers over the file, its report and scratch
// file kept in the test's folder.
std::string reportWalk(const TempDir& dir, const std::string& path, std::string& screen) {
  std::remove(dir.file("report.txt").c_str());
  std::istringstream in;
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {.echoAnswers = true, .terminalClear = false});
  ReportRun run;
  run.textFileName = dir.file("report.txt");
  run.textFilePath = run.textFileName;
  run.scratchName = dir.file("BZQVD9EC");
  run.wadName = path;
  run.wadFilePath = path;
  run.displayName = "CUT.WAD";
  run.choices = {7, true};
  ReportHandlers handlers(console, run);
  const WalkOutcome outcome = walkWad(path, run.displayName, handlers);
  EXPECT_NE(outcome, WalkOutcome::Stopped) << run.failure;
  EXPECT_EQ(run.failure, "");
  screen = out.str();
  return readFile(dir.file("report.txt"));
}

class TruncationTest : public testing::TestWithParam<bool> {};

TEST_P(TruncationTest, EveryPrefixWalksWithinTheWholeFilesCounts) {
  alarm(kSweepLimitSeconds);
  const Bytes whole = GetParam() ? directoryFirst(fourLevels()) : fourLevels();
  TempDir dir;
  const std::string path = dir.file("CUT.WAD");
  writeFile(path, whole);
  const KeptTallies full = countWalk(path);
  std::string fullScreen;
  const std::string fullReport = reportWalk(dir, path, fullScreen);
  ASSERT_EQ(full.lumps.size(), 16U);
  ASSERT_TRUE(full.notices.empty());
  // The boss flags of E3M8 and MAP30 end up as ends in their own levels.
  ASSERT_EQ(full.lumps[10].sectors.ends, 1);
  ASSERT_EQ(full.lumps[14].sectors.ends, 1);

  for (std::size_t length = whole.size(); length-- > 0;) {
    SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(whole.size()) + " bytes");
    writeFile(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));

    const KeptTallies cut = countWalk(path);
    ASSERT_LE(cut.lumps.size(), full.lumps.size());
    ASSERT_LE(cut.entries, full.entries);
    bool shrank = cut.lumps.size() < full.lumps.size();
    for (std::size_t i = 0; i < cut.lumps.size(); ++i) {
      ASSERT_TRUE(noLarger(cut.lumps[i], full.lumps[i])) << "handler call " << i;
      shrank = shrank || !same(cut.lumps[i], full.lumps[i]);
    }
    if (shrank && length > 0) {
      EXPECT_FALSE(cut.notices.empty()) << "counts shrank without a line saying so";
    }

    // The report of a cut file never outgrows the whole file's: every line
    // has fixed fields, and a cut only ever turns a ratio into "NO MONSTERS"
    // or a boss brain's "TIME BASED" into a ratio, both shorter.
    std::string screen;
    const std::string report = reportWalk(dir, path, screen);
    ASSERT_LE(report.size(), fullReport.size());
    for (char c : report) {
      ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
    }
    if (length == 0) {
      EXPECT_EQ(screen, "");  // an empty file is a missing one
    } else {
      EXPECT_TRUE(screen.starts_with("CUT.WAD contains " + std::to_string(length) + " bytes.\n"));
    }
  }
  alarm(0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TruncationTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "directory_first" : "directory_last"; });

}  // namespace
}  // namespace maplog::test

// maplog index interrupted: killed at random moments (SIGKILL, SIGINT,
// SIGTERM), out of disk space, and two runs on one catalogue at once. After
// each, the catalogue is sound, holds only whole WADs, and the next run ends
// with exactly the rows of a run that was never interrupted.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/catalogue_fixture.h"
#include "support/run_program.h"
#include "support/small_disk.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each WAD's rows in files, levels and groups, by "path_bytes|member_bytes".
std::map<std::string, std::string> rowsByWad(const std::string& dump) {
  std::map<std::string, std::string> rows;
  std::istringstream lines(dump);
  std::string line;
  std::string table;
  while (std::getline(lines, line)) {
    if (line.rfind("## ", 0) == 0) {
      table = line;
      continue;
    }
    if (table == "## sources") continue;
    const std::size_t second = line.find('|', line.find('|') + 1);
    rows[line.substr(0, second)] += table + "\n" + line + "\n";
  }
  return rows;
}

class CatalogueSafetyTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string root = dir.file("wads");
  std::string db = dir.file("c.db");

  void SetUp() override {
    CollectionShape shape;
    shape.wads = 300;
    shape.levelsPerWad = 4;
    shape.thingsPerLevel = 200;
    writeCollection(root, shape);
  }

  std::vector<std::string> indexArgs(const std::string& database) const {
    return {"index", "--db", database, "-j", "2", "--quiet", root};
  }

  // Indexes the collection into a catalogue of its own, uninterrupted; its
  // rows, and how long it took (to spread the interruptions over a run).
  std::string reference(double& seconds) {
    const std::string path = dir.file("reference.db");
    fs::remove(path);
    const auto start = Clock::now();
    EXPECT_EQ(waitFor(startMaplog(indexArgs(path))), 1);  // broken.wad
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return dumpCatalogue(path);
  }

  // What must hold of a catalogue however its run ended: SQLite finds it
  // sound, and every WAD in it has exactly its rows of one of the complete
  // catalogues (the one before the run, or the one the run makes).
  void expectSoundAndWhole(const std::string& database, const std::vector<std::string>& wholeDumps) {
    EXPECT_EQ(sqliteQuery(database, "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(sqliteQuery(database, "PRAGMA foreign_key_check;"), "");
    std::vector<std::map<std::string, std::string>> whole;
    for (const std::string& dump : wholeDumps) whole.push_back(rowsByWad(dump));
    for (const auto& [wad, rows] : rowsByWad(dumpCatalogue(database))) {
      bool matches = false;
      for (const auto& complete : whole) {
        const auto it = complete.find(wad);
        matches = matches || (it != complete.end() && it->second == rows);
      }
      EXPECT_TRUE(matches) << wad << " is not whole:\n" << rows.substr(0, 2000);
    }
  }

  // Interrupts index runs with `signal` at `points` moments drawn over the
  // length of a run, half of them on an empty catalogue and half on one that
  // holds an earlier state of the collection, so that both the first filling
  // and the replacing of rows are cut. Returns how many runs were stopped
  // after storing some but not all of the files.
  int interruptAtRandomPoints(int signal, int points, unsigned seed) {
    // The earlier state: the same folders, a third of the files different.
    const std::string earlier = dir.file("earlier.db");
    CollectionShape other;
    other.wads = 100;
    other.levelsPerWad = 4;
    other.thingsPerLevel = 150;
    other.seed = 99;
    writeCollection(root, other);  // rewrites w1000..w1099 and the extra files
    EXPECT_EQ(waitFor(startMaplog(indexArgs(earlier))), 1);
    const std::string earlierDump = dumpCatalogue(earlier);
    // The collection as it was: the same bytes, written again.
    CollectionShape shape;
    shape.wads = 300;
    shape.levelsPerWad = 4;
    shape.thingsPerLevel = 200;
    writeCollection(root, shape);

    double seconds = 0;
    const std::string complete = reference(seconds);
    const std::size_t allWads = rowsByWad(complete).size();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, seconds);
    int cutInTheMiddle = 0;
    for (int point = 0; point < points; ++point) {
      const bool update = point % 2 == 1;
      fs::remove(db);
      fs::remove(db + "-wal");
      fs::remove(db + "-shm");
      if (update) fs::copy_file(earlier, db);
      const double at = moment(random);
      SCOPED_TRACE("point " + std::to_string(point) + (update ? " (update)" : " (first run)") + " at " +
                   std::to_string(at) + " s");
      const pid_t pid = startMaplog(indexArgs(db));
      std::this_thread::sleep_for(std::chrono::duration<double>(at));
      kill(pid, signal);
      const int status = waitFor(pid);
      expectSoundAndWhole(db, {complete, earlierDump});
      if (status == 128 + signal) {
        const std::size_t stored = rowsByWad(dumpCatalogue(db)).size();
        if (!update && stored > 0 && stored < allWads) ++cutInTheMiddle;
      }
      // The next run finishes the job.
      EXPECT_EQ(waitFor(startMaplog(indexArgs(db))), 1);
      EXPECT_EQ(dumpCatalogue(db), complete);
      EXPECT_EQ(rowsByWad(dumpCatalogue(db)).size(), allWads);
      if (HasFailure()) break;
    }
    return cutInTheMiddle;
  }
};

TEST_F(CatalogueSafetyTest, KilledAtRandomMomentsTheCatalogueStaysWholeAndTheNextRunFinishes) {
  EXPECT_GT(interruptAtRandomPoints(SIGKILL, 24, 14), 0);
}

TEST_F(CatalogueSafetyTest, InterruptedOrTerminatedTheSameHolds) {
  EXPECT_GT(interruptAtRandomPoints(SIGINT, 6, 2) + interruptAtRandomPoints(SIGTERM, 6, 3), 0);
}

TEST_F(CatalogueSafetyTest, AFullDiskStopsTheRunWithWholeFilesAndALaterRunFinishes) {
  const std::string small = dir.file("small");
  SmallDisk disk(small, "320k");
  if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
  double seconds = 0;
  const std::string complete = reference(seconds);
  const std::string full = small + "/c.db";
  const std::string err = dir.file("err.txt");
  EXPECT_EQ(waitFor(startMaplog(indexArgs(full), "/dev/null", err)), 1);
  const std::string message = readFile(err);
  EXPECT_NE(
      message.find("maplog: the catalogue " + full + ": database or disk is full; the files stored before are kept\n"),
      std::string::npos)
      << message;
  expectSoundAndWhole(full, {complete});
  EXPECT_LT(rowsByWad(dumpCatalogue(full)).size(), rowsByWad(complete).size());
  // The summary counts what the catalogue holds, not the WADs of the batch
  // rolled back.
  const std::string stored = sqliteQuery(full, "SELECT count(*) FROM files WHERE error IS NULL;");
  const std::string failed = sqliteQuery(full, "SELECT count(*) FROM files WHERE error IS NOT NULL;");
  const std::string summary = "maplog index: " + stored.substr(0, stored.size() - 1) +
                              " new, 0 changed, 0 unchanged, 0 removed, " + failed.substr(0, failed.size() - 1) +
                              " failed\n";
  EXPECT_NE(message.find(summary), std::string::npos) << message;
  // With room again, the next run finishes the job.
  ASSERT_TRUE(disk.grow("64m")) << std::strerror(errno);
  EXPECT_EQ(waitFor(startMaplog(indexArgs(full))), 1);
  EXPECT_EQ(dumpCatalogue(full), complete);
}

// A WAD whose row values wait in a temporary file (some 17 MB of them, past
// the bound kept in memory), killed at moments spread over its run: the
// catalogue holds all of its rows or none, nothing is left in TMPDIR, and
// the next run finishes the job.
TEST_F(CatalogueSafetyTest, KilledWhileAWadsRowsAreReadBackItIsStoredWholeOrNotAtAll) {
  const std::string many = dir.file("many");
  fs::create_directories(many);
  WadBuilder wad;
  for (int l = 0; l < 5000; ++l) {
    wad.lump("MAP" + std::to_string(10 + l % 90));
    wad.lump("THINGS", thingsLump({{3004, static_cast<std::uint16_t>(1 + l % 7)}, {2001, 7}}));
  }
  writeFile(many + "/a.wad", wad.build());
  writeFile(many + "/b.wad", WadBuilder().level("MAP01", {{3004}}).build());
  ageFile(many + "/a.wad");
  ageFile(many + "/b.wad");
  TempDir tmp;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("TMPDIR"); }
  } unset;
  const std::vector<std::string> args = {"index", "--db", db, "--quiet", many};
  const auto start = Clock::now();
  const std::string reference = dir.file("reference.db");
  ASSERT_EQ(waitFor(startMaplog({"index", "--db", reference, "--quiet", many})), 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string complete = dumpCatalogue(reference);
  for (int point = 1; point <= 4; ++point) {
    const double at = seconds * point / 5;
    SCOPED_TRACE("killed at " + std::to_string(at) + " s");
    fs::remove(db);
    fs::remove(db + "-wal");
    fs::remove(db + "-shm");
    const pid_t pid = startMaplog(args);
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    kill(pid, SIGKILL);
    waitFor(pid);
    expectSoundAndWhole(db, {complete});
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    EXPECT_EQ(waitFor(startMaplog(args)), 0);
    EXPECT_EQ(dumpCatalogue(db), complete);
  }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(CatalogueSafetyTest, TwoRunsAtOnceTakeTurns) {
  double seconds = 0;
  const std::string complete = reference(seconds);
  std::vector<std::string> args = indexArgs(db);
  args.insert(args.end() - 1, {"--wait", "120"});
  const std::string err1 = dir.file("err1.txt");
  const std::string err2 = dir.file("err2.txt");
  const pid_t first = startMaplog(args, "/dev/null", err1);
  const pid_t second = startMaplog(args, "/dev/null", err2);
  EXPECT_EQ(waitFor(first), 1);
  EXPECT_EQ(waitFor(second), 1);
  const std::string failed = "maplog: " + root + "/misc/broken.wad: not a WAD file\n";
  const std::string filled = failed + "maplog index: 305 new, 0 changed, 0 unchanged, 0 removed, 1 failed\n";
  const std::string kept = failed + "maplog index: 0 new, 0 changed, 305 unchanged, 0 removed, 1 failed\n";
  const std::string one = readFile(err1);
  const std::string two = readFile(err2);
  EXPECT_TRUE((one == filled && two == kept) || (one == kept && two == filled)) << one << two;
  EXPECT_EQ(sqliteQuery(db, "PRAGMA integrity_check;"), "ok\n");
  EXPECT_EQ(dumpCatalogue(db), complete);
}

}  // namespace
}  // namespace maplog::test

// The catalogue store against real SQLite files: the schema it makes, the
// figures it keeps (read back with SQL), what a later run leaves unopened,
// and what it refuses.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/thing_table.h"
#include "maplog/catalogue_rows.h"
#include "maplog/catalogue_schema.h"
#include "maplog/catalogue_store.h"
#include "maplog/figure_fields.h"
#include "maplog/sqlite_db.h"
#include "platform/file_lock.h"
#include "support/catalogue_fixture.h"
#include "support/run_program.h"
#include "support/small_disk.h"
#include "support/wad_builder.h"
#include "support/writer_figures.h"

namespace maplog {
namespace {

using test::fileOf;
using test::groupOf;
using test::levelOf;

// Each test drives a CatalogueStore as an index run would: beginSource, storeFile for each WAD,
// endSource, then finish. It then reads the file back over an SQL connection of its own, or opens
// a second store with a later start and asks isUnchanged. Start times, stats and figures are all
// handed in, so a test can move a file's mtime by one nanosecond without touching the disk. Where
// a second store opens the same path, the first sits in an inner block, because its destructor
// must have let the catalogue go before.
constexpr std::int64_t kSecond = 1'000'000'000;
// Runs start at made-up moments, a day apart; files were modified long before.
constexpr std::int64_t kRun1 = 1'700'000'000 * kSecond;
constexpr std::int64_t kRun2 = kRun1 + 86'400 * kSecond;
constexpr std::int64_t kRun3 = kRun2 + 86'400 * kSecond;
constexpr std::int64_t kOldMtime = kRun1 - 3600 * kSecond;

// Gives the first column of each row with a newline after it, so no rows gives an empty string
// while one NULL gives "NULL\n". Queries that join columns with || wrap those that can be NULL in
// quote(), since one NULL operand would turn the whole row into NULL.
std::string queryText(Database& db, const std::string& sql) {
  Statement s = db.prepare(sql);
  std::string out;
  while (s.step()) {
    out += s.isNull(0) ? "NULL" : s.text(0);
    out += "\n";
  }
  return out;
}

std::int64_t queryInt(Database& db, const std::string& sql) { return db.integerOf(sql); }

// Both answers of a level with two groups, as the reader fills them.
LevelFigures levelWithBothAnswers(std::string name, std::int64_t imps) {
  // The counts tell the groups of the two answers apart: with imps = 3 the easy and hard groups
  // hold 3 and 6 imps, those of the other answer 4 and 7. A group stored under the wrong skill or
  // answer therefore shows up as a wrong number.
  LevelFigures level = levelOf(std::move(name), {groupOf(Group::Easy, {{Column::IMP, imps}, {Column::SHT, 1}}),
                                                 groupOf(Group::Hard, {{Column::IMP, imps * 2}, {Column::SHT, 1}})});
  level.otherAnswerGroups = {groupOf(Group::Easy, {{Column::IMP, imps + 1}, {Column::SHT, 1}}),
                             groupOf(Group::Hard, {{Column::IMP, imps * 2 + 1}, {Column::SH4, 3}})};
  // The digits differ from one another, so that a figure read from the wrong column is noticed
  // when the test prints them side by side.
  level.linedefs = {1, 2, 3, 4};
  level.sectors = {5, 6, 7};
  level.otherAnswerSectors = {9, 6, 7};  // a boss that counts only in multiplayer games makes more ends
  level.rejectBytes = 8;
  return level;
}

// The sha1 is a label rather than a real digest, and the md5 follows it. Giving a WAD a new label
// with the same levels is how a test says that its bytes changed, and keeping the label says that
// they did not.
WadFigures wadOf(std::string path, std::string sha1, std::vector<LevelFigures> levels) {
  WadFigures wad = fileOf(std::move(path), std::move(levels));
  wad.md5 = "md5-" + sha1;
  wad.sha1 = sha1;
  return wad;
}

// The stat is made up and need not match the file on disk, which present() fills with one byte.
// The default mtime lies an hour before the first run, far enough back that only the tests that
// move it meet the margin for recently modified files.
SourceStat statOf(std::string path, std::int64_t size = 4096, std::int64_t mtime = kOldMtime, bool archive = false) {
  return {std::move(path), archive, size, mtime};
}

// Stores one plain WAD file as one run would.
void storeWad(CatalogueStore& store, const SourceStat& stat, const WadFigures& wad) {
  store.beginSource(stat);
  store.storeFile(wad, false);
  // Closes the source after its last WAD. An archive calls storeFile once per member before this;
  // a source whose run ends without getting here is the half-done case tested further down.
  store.endSource();
}

class CatalogueStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Built from dir, so it must stay declared after it. This is only a path: the file does not
  // exist until a store or a test makes it.
  std::string db = dir.file("collection.db");
  // A real file for each source that must not be taken as gone.
  std::string present(const std::string& name) {
    test::writeFile(dir.file(name), std::string_view("x"));
    return dir.file(name);
  }
};

TEST_F(CatalogueStoreTest, MakesTheSchemaWithVersionWalAndTheCountsNamedAsInJson) {
  { CatalogueStore(db, kRun1).finish(false, kRun1 + kSecond); }
  Database check(db);
  EXPECT_EQ(queryInt(check, "PRAGMA user_version"), kCatalogueSchemaVersion);
  EXPECT_EQ(queryInt(check, "PRAGMA application_id"), kCatalogueApplicationId);
  // WAL mode is recorded in the database file itself, so a fresh connection reports it without
  // having set it.
  EXPECT_EQ(queryText(check, "PRAGMA journal_mode"), "wal\n");
  EXPECT_EQ(queryText(check, "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name"),
            "extended_groups\nextended_groups_differing\nfiles\ngroups\nlevel_stats\nlevels\nruns\nsources\n");
  // The groups tables' columns after the fixed ones are the 59 JSON names, in order.
  std::string expected;
  for (const ThingColumn& c : kThingColumns) expected += std::string(c.name) + "\n";
  for (const char* table : {"groups", "extended_groups_differing", "extended_groups"}) {
    // cid counts columns from 0, so starting at the number of fixed columns skips exactly those.
    // The same number must hold for all three tables, or the list of names would be shifted.
    EXPECT_EQ(queryText(check, "SELECT name FROM pragma_table_info('" + std::string(table) +
                                   "') WHERE cid >= " + std::to_string(groupsFixedColumns().size()) + " ORDER BY cid"),
              expected)
        << table;
  }
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM runs WHERE finished_ns IS NOT NULL"), 1);
}

// Three kinds of level go in: one with both answers, one that is not counted, and one without a
// name that has a single group. The finish call passes true because /wads/a.wad is not expected on
// disk and must not be taken out as gone.
TEST_F(CatalogueStoreTest, KeepsEveryFigureOfBothAnswersAsTheJsonGivesThem) {
  WadFigures wad = wadOf("/wads/a.wad", "aa11", {levelWithBothAnswers("MAP01", 3)});
  LevelFigures hexen = levelOf("MAP02", {});
  hexen.format = LevelFormat::Hexen;
  hexen.counted = false;
  hexen.uncountedReason = "Hexen-format level";
  wad.levels.push_back(hexen);
  wad.levels.push_back(levelOf(std::nullopt, {groupOf(Group::Medium, {{Column::BS, 1}})}));
  // The second notice holds quotation marks, so the stored JSON array is right only if they are
  // escaped.
  wad.notices = {"lump 3 runs past the end", "cut \"here\""};
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, statOf("/wads/a.wad"), wad);
    const CatalogueSummary s = store.finish(true, kRun1 + kSecond);
    EXPECT_EQ(s.newFiles, 1);
  }
  Database check(db);
  EXPECT_EQ(queryText(check,
                      "SELECT path || '|' || quote(member) || '|' || size || '|' || mtime_ns || '|' || md5 || '|' || "
                      "sha1 || '|' || wad_type || '|' || lumps || '|' || notices || '|' || quote(error) FROM files"),
            "/wads/a.wad|NULL|4096|" + std::to_string(kOldMtime) +
                "|md5-aa11|aa11|PWAD|11|[\"lump 3 runs past the end\",\"cut \\\"here\\\"\"]|NULL\n");
  // The eight figures are printed without separators: 1234 are the linedefs, then 5 ends, 9 ends
  // in multiplayer, 6 secrets and 7 damage areas. A level that is not counted has NULL for each of
  // them, while a counted level in which nothing was found has 0; the two must not be mixed up.
  EXPECT_EQ(
      queryText(
          check,
          "SELECT position || '|' || quote(name) || '|' || format || '|' || counted || '|' || "
          "quote(uncounted_reason) || '|' || quote(exits) || quote(secret_exits) || quote(crushers) || "
          "quote(teleporters) || quote(ends) || quote(ends_multiplayer) || quote(secrets) || quote(damage_areas) || "
          "'|' || "
          "quote(reject_bytes) FROM levels ORDER BY position"),
      "1|'MAP01'|doom|1|NULL|12345967|8\n"
      "2|'MAP02'|hexen|0|'Hexen-format level'|NULLNULLNULLNULLNULLNULLNULLNULL|NULL\n"
      "3|NULL|doom|1|NULL|00000000|NULL\n");
  // Every group of both answers, each count in the column of its JSON name.
  struct Expected {
    int position;
    const GroupFigures* group;
    int multiplayer;
  };
  // These point into the vectors inside wad, so wad.levels must not grow or be reassigned from
  // here on. The Hexen level has no entry because it has no groups, which leaves 2 + 2 + 1 = 5
  // rows.
  const std::vector<Expected> groups = {
      {1, &wad.levels[0].groups[0], 0},
      {1, &wad.levels[0].groups[1], 0},
      {1, &wad.levels[0].otherAnswerGroups[0], 1},
      {1, &wad.levels[0].otherAnswerGroups[1], 1},
      {3, &wad.levels[2].groups[0], 0},
  };
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), static_cast<std::int64_t>(groups.size()));
  for (const Expected& e : groups) {
    const GroupFigures& g = *e.group;
    const std::string where =
        " FROM groups JOIN levels l ON l.id = level WHERE l.position = " + std::to_string(e.position) +
        " AND skill_group = '" + std::string(groupName(g.group)) +
        "' AND multiplayer = " + std::to_string(e.multiplayer);
    SCOPED_TRACE(where);
    // Goes through every column and not only the ones set above, so a count that lands in a
    // neighbouring column fails there too.
    for (const ThingColumn& c : kThingColumns) {
      EXPECT_EQ(queryInt(check, "SELECT " + quotedName(c.name) + where), g.tally[c.column]) << c.name;
    }
    const auto orNull = [](const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "NULL"; };
    EXPECT_EQ(queryText(check,
                        "SELECT monsters || '|' || health_percent || '|' || armor_percent || '|' || "
                        "quote(monster_total) || '|' || quote(firepower_total) || '|' || ratio_kind" +
                            where),
              std::to_string(monsterCount(g.tally)) + "|" + std::to_string(g.derived.health) + "|" +
                  std::to_string(g.derived.armour) + "|" + orNull(monsterTotalOf(g.derived)) + "|" +
                  orNull(firepowerTotalOf(g.derived)) + "|" + std::string(ratioKindName(g.derived.kind)) + "\n");
    // The ratio reads back as the JSON's digits do.
    const std::optional<std::string> digits = ratioDigits(g.derived);
    // SQLite turns the JSON's digits into a REAL and prints both sides itself. Comparing its two
    // texts keeps differences between C++ and SQL number formatting out of the result. Without
    // digits the column must be NULL.
    EXPECT_EQ(queryText(check, "SELECT ratio" + where),
              digits ? queryText(check, "SELECT CAST('" + *digits + "' AS REAL)") : "NULL\n");
  }
  // The view has one row per group and answer.
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM level_stats"), static_cast<std::int64_t>(groups.size()));
  // The level has one row per group in each answer, four in all, and DISTINCT folds them into one
  // per answer. The view's single ends column has to switch with the answer: 5 for the first and 9
  // for the multiplayer one.
  EXPECT_EQ(queryText(check,
                      "SELECT DISTINCT multiplayer || ' ' || ends || ' ' || keys FROM level_stats WHERE "
                      "position = 1 ORDER BY multiplayer"),
            "0 5 0\n1 9 0\n");
}

// The store makes the ratio's four decimals without ratioDigits' text: the
// two must agree on every value, the ones exactly halfway between two
// four-decimal texts (odd multiples of 1/32) above all.
TEST(CatalogueRatioTest, IsTheJsonDigitsReadBack) {
  // Hand-picked values near a rounding step, such as 0.99995, which may carry into the whole part,
  // and one close to the largest float: multiplied by 10,000, that one would overflow single
  // precision.
  std::vector<float> ratios = {0.0F, 0.00005F, 0.99995F, 1.0F, 2.5F, 99.99995F, 100.0F, 12345.678F, 3.4e38F};
  // 1/32 is 0.03125, exactly between 0.0312 and 0.0313. The numerators are small and the divisor
  // is a power of two, so each quotient is exact as a float and no rounding comes in before the
  // code under test.
  for (int j = 1; j < 200000; j += 2) ratios.push_back(static_cast<float>(j) / 32.0F);
  // Every 997th single-precision value from 0 to 1,000 (of some 1.1 billion).
  for (std::uint32_t bits = 0;; bits += 997) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (value > 1000.0F) break;
    ratios.push_back(value);
  }
  for (const float ratio : ratios) {
    DerivedFigures derived;
    derived.kind = RatioKind::Ratio;
    derived.ratio = ratio;
    const std::optional<std::string> digits = ratioDigits(derived);
    ASSERT_TRUE(digits);
    const std::optional<double> stored = catalogueRatio(derived);
    ASSERT_TRUE(stored) << ratio;
    // Compared for exact equality, without a tolerance: the stored double has to be the very one
    // that parsing the JSON text gives.
    ASSERT_EQ(*stored, std::strtod(digits->c_str(), nullptr)) << *digits;
  }
  for (const RatioKind kind : {RatioKind::TimeBased, RatioKind::NoMonsters}) {
    DerivedFigures derived;
    derived.kind = kind;
    // A ratio is filled in on purpose: the kind alone has to decide that nothing is stored.
    derived.ratio = 1.5F;
    EXPECT_FALSE(catalogueRatio(derived));
  }
}

TEST_F(CatalogueStoreTest, DeletingAFileTakesItsLevelsAndGroupsWithIt) {
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, statOf("/wads/a.wad"), wadOf("/wads/a.wad", "a", {levelWithBothAnswers("MAP01", 1)}));
    storeWad(store, statOf("/wads/b.wad"), wadOf("/wads/b.wad", "b", {levelWithBothAnswers("MAP01", 2)}));
    store.finish(true, kRun1 + kSecond);
  }
  Database check(db);
  // Enforcing foreign keys is a setting of the connection, not of the file, so it is switched on
  // here; without it the DELETE would take the source row alone. The four groups left are b.wad's
  // two skill groups in two answers.
  check.exec("PRAGMA foreign_keys = ON; DELETE FROM sources WHERE path = '/wads/a.wad'");
  EXPECT_EQ(queryText(check, "SELECT DISTINCT path FROM level_stats"), "/wads/b.wad\n");
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), 4);
  EXPECT_EQ(queryText(check, "PRAGMA foreign_key_check"), "");
}

TEST_F(CatalogueStoreTest, PathsAndNamesThatAreNotUtf8AreKeptExactlyAndFoundAgain) {
  const std::string path = present("caf\xe9.wad");  // Latin-1 bytes on disk
  const std::string member = "e\xff/x.wad";
  WadFigures wad = wadOf(path, "c", {levelWithBothAnswers("MAP\x80", 1)});
  wad.member = member;
  const SourceStat stat = statOf(path, 100, kOldMtime, true);
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, stat, wad);
    store.finish(false, kRun1 + kSecond);
  }
  {
    Database check(db);
    Statement s = check.prepare(
        "SELECT path, path_bytes, member, member_bytes, l.name, l.name_bytes FROM files "
        "JOIN levels l ON l.file = files.id");
    ASSERT_TRUE(s.step());
    // A byte that is not valid UTF-8 becomes U+FFFD (ef bf bd) in the text column, while the
    // column ending in _bytes keeps the original. The mended text is for reading; since different
    // names can mend to the same text, a lookup has to use the bytes.
    EXPECT_EQ(s.text(0), dir.path() + "/caf\xef\xbf\xbd.wad");
    EXPECT_EQ(s.text(1), path);
    EXPECT_EQ(s.text(2), "e\xef\xbf\xbd/x.wad");
    EXPECT_EQ(s.text(3), member);
    EXPECT_EQ(s.text(4), "MAP\xef\xbf\xbd");
    EXPECT_EQ(s.text(5), "MAP\x80");
  }
  CatalogueStore store(db, kRun2);
  EXPECT_TRUE(store.isUnchanged(stat));
  // A name that differs only in a byte that both texts mend is another file.
  EXPECT_FALSE(store.isUnchanged(statOf(dir.path() + "/caf\xe8.wad", 100, kOldMtime, true)));
  const CatalogueSummary s = store.finish(false, kRun2 + kSecond);
  EXPECT_EQ(s.unchangedFiles, 1);
  EXPECT_EQ(s.removedFiles, 0);
}

// What a second run does with a file stored by the first, by what changed.
TEST_F(CatalogueStoreTest, ASecondRunOpensOnlyWhatChangedOrCannotBeTrusted) {
  struct Case {
    const char* what;
    SourceStat second;
    bool unchanged;
  };
  const std::string path = present("a.wad");
  // Each row departs from the stored stat in one value only, so a wrong answer points at the
  // comparison that failed.
  const std::vector<Case> cases = {
      {"same stat", statOf(path), true},
      {"other size", statOf(path, 4097), false},
      {"other mtime, even by 1 ns", statOf(path, 4096, kOldMtime + 1), false},
      {"a path never stored", statOf(path + "x"), false},
  };
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, statOf(path), wadOf(path, "a", {}));
    store.finish(false, kRun1 + kSecond);
  }
  CatalogueStore store(db, kRun2);
  for (const Case& c : cases) EXPECT_EQ(store.isUnchanged(c.second), c.unchanged) << c.what;
}

// A file modified shortly before the run that read it may have changed again
// after it was read without its stat showing it: the next run reads it again.
TEST_F(CatalogueStoreTest, AFileModifiedTooCloseToTheRunThatReadItIsReadAgain) {
  const CatalogueOptions options;
  struct Case {
    std::int64_t mtime;
    bool unchanged;
  };
  // A file is trusted only if its mtime lies more than the margin before the start of the run that
  // read it. Exactly the margin is still too close, and one nanosecond more is enough.
  const std::vector<Case> cases = {
      {kRun1 - options.racyMarginNs - 1, true},
      {kRun1 - options.racyMarginNs, false},
      {kRun1 - 1, false},
      {kRun1 + kSecond, false},  // modified while the run went on
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = present("racy" + std::to_string(i) + ".wad");
    {
      CatalogueStore store(db, kRun1 + static_cast<std::int64_t>(i) * 10 * kSecond);
      // Start and mtime both move by ten seconds per case, so the distance between them stays the
      // one in the table. In the third case the run starts at kRun1 + 20 s and the file is still 1
      // ns older than that.
      storeWad(store, statOf(path, 4096, cases[i].mtime + static_cast<std::int64_t>(i) * 10 * kSecond),
               wadOf(path, "r", {}));
      store.finish(true, kRun1 + kSecond);
    }
    CatalogueStore store(db, kRun3);
    // Asks with the very stat that was stored, so a false answer can come only from the margin.
    EXPECT_EQ(store.isUnchanged(statOf(path, 4096, cases[i].mtime + static_cast<std::int64_t>(i) * 10 * kSecond)),
              cases[i].unchanged)
        << "mtime " << cases[i].mtime - kRun1 << " ns from the run's start";
    store.finish(true, kRun3 + kSecond);
  }
}

TEST_F(CatalogueStoreTest, ReadAgainAFileCountsChangedOnlyWhenItsBytesDiffer) {
  const std::string a = present("a.wad");
  const std::string b = present("b.wad");
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, statOf(a), wadOf(a, "a1", {levelWithBothAnswers("MAP01", 1), levelWithBothAnswers("MAP02", 1)}));
    storeWad(store, statOf(b), wadOf(b, "b1", {levelWithBothAnswers("MAP01", 1)}));
    store.finish(false, kRun1 + kSecond);
  }
  CatalogueStore store(db, kRun2);
  ASSERT_FALSE(store.isUnchanged(statOf(a, 5000)));
  // a.wad comes back with another hash and one level instead of two, and counts as changed. b.wad
  // below is stored again with the hash it had, so it counts as unchanged although its new mtime
  // is saved.
  storeWad(store, statOf(a, 5000), wadOf(a, "a2", {levelWithBothAnswers("MAP01", 9)}));
  ASSERT_FALSE(store.isUnchanged(statOf(b, 4096, kOldMtime + 1)));  // touched, same bytes
  storeWad(store, statOf(b, 4096, kOldMtime + 1), wadOf(b, "b1", {levelWithBothAnswers("MAP01", 1)}));
  const CatalogueSummary s = store.finish(false, kRun2 + kSecond);
  EXPECT_EQ(s.newFiles, 0);
  EXPECT_EQ(s.changedFiles, 1);
  EXPECT_EQ(s.unchangedFiles, 1);
  // The store is still alive here. Another connection sees only what is committed, so this also
  // shows that finish leaves no rows waiting in an open transaction.
  Database check(db);
  // The old rows are replaced, none left beside the new.
  EXPECT_EQ(queryText(check, "SELECT path || ' ' || sha1 || ' ' || mtime_ns FROM files ORDER BY path"),
            a + " a2 " + std::to_string(kOldMtime) + "\n" + b + " b1 " + std::to_string(kOldMtime + 1) + "\n");
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), 2);
  // Two levels with two skill groups in two answers each. The 18 monsters below are the hard group
  // of the new a.wad, twice its 9 imps.
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), 8);
  EXPECT_EQ(queryInt(check, "SELECT monsters FROM level_stats WHERE path = '" + a +
                                "' AND skill_group = 'hard' AND multiplayer = 0"),
            18);
}

TEST_F(CatalogueStoreTest, AnArchiveReadAgainLosesTheMembersItNoLongerHolds) {
  const std::string zip = present("set.zip");
  const auto member = [&](const char* name, const char* sha1) {
    WadFigures wad = wadOf(zip, sha1, {levelWithBothAnswers("E1M1", 1)});
    wad.member = name;
    return wad;
  };
  {
    CatalogueStore store(db, kRun1);
    store.beginSource(statOf(zip, 900, kOldMtime, true));
    for (const char* name : {"a.wad", "b.wad", "c.wad"}) store.storeFile(member(name, name), false);
    store.endSource();
    EXPECT_EQ(store.finish(false, kRun1 + kSecond).newFiles, 3);
  }
  {
    CatalogueStore store(db, kRun2);
    // One question answers for the whole archive, yet the summary counts the WADs in it, three
    // here.
    ASSERT_TRUE(store.isUnchanged(statOf(zip, 900, kOldMtime, true)));
    EXPECT_EQ(store.finish(false, kRun2 + kSecond).unchangedFiles, 3);
  }
  CatalogueStore store(db, kRun3);
  // Members not stored again before endSource are dropped. Here b.wad goes, a.wad keeps its hash
  // and c.wad gets a new one, which gives one removed, one unchanged and one changed. The archive
  // itself is still on disk, so the removal does not come from the search for missing files.
  store.beginSource(statOf(zip, 800, kOldMtime + kSecond, true));
  store.storeFile(member("a.wad", "a.wad"), false);
  store.storeFile(member("c.wad", "c2"), false);
  store.endSource();
  const CatalogueSummary s = store.finish(false, kRun3 + kSecond);
  EXPECT_EQ(s.unchangedFiles, 1);
  EXPECT_EQ(s.changedFiles, 1);
  EXPECT_EQ(s.removedFiles, 1);
  Database check(db);
  EXPECT_EQ(queryText(check, "SELECT member || ' ' || sha1 FROM files ORDER BY member"), "a.wad a.wad\nc.wad c2\n");
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), 2);
}

// A run that ends before a file's last WAD (a signal, a full disk) leaves the
// WADs it committed whole, and the file marked incomplete: the next run
// reads it again.
TEST_F(CatalogueStoreTest, AnArchiveLeftHalfDoneIsReadAgain) {
  const std::string zip = present("set.zip");
  const SourceStat stat = statOf(zip, 900, kOldMtime, true);
  {
    CatalogueOptions options;
    options.batchFiles = 1;  // every WAD committed on its own
    CatalogueStore store(db, kRun1, options);
    store.beginSource(stat);
    WadFigures first = wadOf(zip, "a", {levelWithBothAnswers("E1M1", 1)});
    first.member = "a.wad";
    store.storeFile(first, false);
  }  // no endSource, no finish
  {
    Database check(db);
    // The one committed WAD has all its four groups, while the marks on its source and its run say
    // that neither came to an end.
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), 4);
    EXPECT_EQ(queryInt(check, "SELECT complete FROM sources"), 0);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM runs WHERE finished_ns IS NULL"), 1);
  }
  CatalogueStore store(db, kRun2);
  // The stat is the same and old enough to be trusted, so only the incomplete mark can make this
  // false.
  EXPECT_FALSE(store.isUnchanged(stat));
}

TEST_F(CatalogueStoreTest, AFileThatFailedIsStoredWithItsErrorAndReadAgainNextTime) {
  const std::string path = present("bad.wad");
  WadFigures bad;
  bad.path = path;
  bad.error = "not a WAD file (no IWAD or PWAD at its start)";
  bad.levels.push_back(levelWithBothAnswers("MAP01", 1));  // ignored: nothing but the error holds
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, statOf(path), bad);
    // Counts a failure that has no row of its own. Together with the stored error that makes two
    // failed files, and neither counts as new.
    store.countFailure();
    const CatalogueSummary s = store.finish(false, kRun1 + kSecond);
    EXPECT_EQ(s.failedFiles, 2);
    EXPECT_EQ(s.newFiles, 0);
  }
  {
    Database check(db);
    EXPECT_EQ(queryText(check, "SELECT quote(size) || quote(sha1) || quote(wad_type) || ' ' || error FROM files"),
              "NULLNULLNULL " + *bad.error + "\n");
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), 0);
  }
  CatalogueStore store(db, kRun2);
  // Nothing about the stat differs, so it is the stored error that has the file read again.
  EXPECT_FALSE(store.isUnchanged(statOf(path)));
}

// A WAD's row values given in pieces cut anywhere (read back from a
// temporary file a block at a time) are the same rows as given whole; when
// the pieces fail or end inside a level, the WAD's rows stored so far go
// again and it is an error record, what was stored before it untouched.
TEST_F(CatalogueStoreTest, RowsGivenInPiecesAreStoredAsWholeOrTheWadIsAnErrorRecord) {
  const std::string path = present("many.wad");
  std::vector<LevelFigures> levels;
  for (int l = 0; l < 5; ++l) levels.push_back(levelWithBothAnswers("MAP0" + std::to_string(l + 1), l));
  levels[1].extended = ExtendedFigures{{groupOf(Group::Easy, {{Column::IMP, 9}})}, levels[1].linedefs, {}};
  levels[2].counted = false;
  levels[2].uncountedReason = "its TEXTMAP could not be read";
  levels[2].groups = levels[2].otherAnswerGroups = {};
  levels[3].name.reset();
  const WadFigures wad = wadOf(path, "m", levels);
  std::string rows;
  for (const LevelFigures& level : levels) appendLevelRows(rows, level, false);
  // The pieces of `rows` after the first `first` bytes, `size` bytes each;
  // the last `missing` bytes never come, and after `failAfter` pieces the
  // reading fails.
  struct Pieces {
    std::size_t first, size, missing = 0, failAfter = SIZE_MAX;
  };
  const auto store = [&](const std::string& name, const Pieces& p) {
    CatalogueStore store(dir.file(name), kRun1);
    storeWad(store, statOf(present("before.wad")), wadOf(present("before.wad"), "b", {levels[0]}));
    store.beginSource(statOf(path));
    const std::optional<std::string> error =
        store.storeFile(wad, std::string_view(rows).substr(0, p.first),
                        [&](const std::function<bool(std::string_view)>& piece, std::string& why) {
                          std::size_t given = 0;
                          for (std::size_t at = p.first; at < rows.size() - p.missing; at += p.size) {
                            if (given++ == p.failAfter) {
                              why = "cannot read back its temporary file";
                              return false;
                            }
                            piece(std::string_view(rows).substr(at, std::min(p.size, rows.size() - p.missing - at)));
                          }
                          return true;
                        });
    store.endSource();
    store.finish(true, kRun1 + kSecond);
    return error;
  };
  ASSERT_EQ(store("whole.db", {rows.size(), 1}), std::nullopt);
  const std::string whole = test::dumpCatalogue(dir.file("whole.db"));
  const Pieces cuts[] = {{0, 1},           {0, 7},           {5, sizeof(LevelRowValues)}, {100, 1000},
                         {0, rows.size()}, {1, rows.size()}, {rows.size() - 1, 1}};
  for (const Pieces& cut : cuts) {
    SCOPED_TRACE(std::to_string(cut.first) + " " + std::to_string(cut.size));
    EXPECT_EQ(store("cut.db", cut), std::nullopt);
    EXPECT_EQ(test::dumpCatalogue(dir.file("cut.db")), whole);
    std::filesystem::remove(dir.file("cut.db"));
  }

  const struct {
    Pieces pieces;
    std::string error;
  } failures[] = {
      {{10, 1000, 0, 3}, "its levels could not be kept aside: cannot read back its temporary file"},
      {{10, 1000, 1}, "its levels could not be kept aside: cut short"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.error);
    EXPECT_EQ(store("failed.db", failure.pieces), failure.error);
    Database check(dir.file("failed.db"));
    EXPECT_EQ(queryText(check,
                        "SELECT f.sha1 || ' ' || count(l.id) FROM files f JOIN levels l ON l.file = f.id"
                        " GROUP BY f.id"),
              "b 1\n");
    EXPECT_EQ(queryText(check, "SELECT quote(sha1) || ' ' || error FROM files WHERE error IS NOT NULL"),
              "NULL " + failure.error + "\n");
    EXPECT_EQ(queryText(check, "SELECT failed_files || ' ' || new_files FROM runs"), "1 1\n");
    EXPECT_EQ(queryText(check, "PRAGMA foreign_key_check"), "");
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), 4);
    std::filesystem::remove(dir.file("failed.db"));
  }
}

TEST_F(CatalogueStoreTest, FilesThatAreGoneAreRemovedAndThoseNotMetButPresentStay) {
  const std::string kept = present("kept.wad");
  const std::string gone = dir.file("gone.wad");
  const std::string goneFolder = dir.file("no-such-folder/x.wad");
  const auto first = [&] {
    CatalogueStore store(db, kRun1);
    for (const std::string& p : {kept, gone, goneFolder})
      storeWad(store, statOf(p), wadOf(p, p, {levelWithBothAnswers("MAP01", 1)}));
    store.finish(true, kRun1 + kSecond);
  };
  first();
  {
    CatalogueStore store(db, kRun2);
    // This run meets none of the three files, and passing true keeps them all the same. The next
    // run passes false and looks at the disk: it removes the missing file and the one whose whole
    // folder is missing, and leaves the one that is there.
    EXPECT_EQ(store.finish(true, kRun2 + kSecond).removedFiles, 0);  // --keep-missing
  }
  {
    CatalogueStore store(db, kRun3);
    EXPECT_EQ(store.finish(false, kRun3 + kSecond).removedFiles, 2);
  }
  Database check(db);
  EXPECT_EQ(queryText(check, "SELECT path FROM files"), kept + "\n");
  EXPECT_EQ(queryText(check, "SELECT path FROM sources"), kept + "\n");
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), 1);
}

// The store enforces no foreign keys on its connection and does the schema's
// cascades itself: after every kind of run (new files, files read again with
// fewer levels, an error replacing figures and figures an error, members gone
// from an archive, files gone from disk, a run cut off), no row refers to one
// that is gone, and no row is left over under a reused row id.
TEST_F(CatalogueStoreTest, EveryKindOfRunLeavesNoRowReferringToOneThatIsGone) {
  const std::string a = present("a.wad");
  const std::string b = present("b.wad");
  const std::string bad = present("bad.wad");
  const std::string zip = present("set.zip");
  // A level with four groups and one extended group that counts differently.
  const auto level = [](const char* name, std::int64_t imps) {
    LevelFigures l = levelWithBothAnswers(name, imps);
    l.extended = ExtendedFigures{{groupOf(Group::Easy, {{Column::IMP, imps + 7}})}, l.linedefs, l.sectors};
    return l;
  };
  const auto wad = [&](const std::string& path, const std::string& sha1, int levels) {
    std::vector<LevelFigures> all;
    for (int i = 1; i <= levels; ++i) all.push_back(level(("MAP0" + std::to_string(i)).c_str(), i));
    return wadOf(path, sha1, std::move(all));
  };
  const auto failed = [](const std::string& path) {
    WadFigures f;
    f.path = path;
    f.error = "not a WAD file";
    return f;
  };
  const auto storeZip = [&](CatalogueStore& store, std::int64_t size, const std::vector<const char*>& members) {
    store.beginSource(statOf(zip, size, kOldMtime, true));
    for (const char* name : members) {
      WadFigures m = wad(zip, std::string(name) + std::to_string(size), 2);
      m.member = name;
      store.storeFile(m, false);
    }
    store.endSource();
  };
  struct Expected {
    const char* run;
    std::int64_t files, levels;  // each level: 4 groups and 1 extended group
  };
  const auto expectNoDanglingRows = [&](const Expected& e) {
    SCOPED_TRACE(e.run);
    Database check(db);
    EXPECT_EQ(queryText(check, "PRAGMA foreign_key_check"), "");
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM files"), e.files);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), e.levels);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), 4 * e.levels);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM extended_groups_differing"), e.levels);
    // Every level's rows are those of the file now stored: position 1 up.
    EXPECT_EQ(queryInt(check,
                       "SELECT count(*) FROM levels l JOIN files f ON f.id = l.file"
                       " WHERE l.position > (SELECT count(*) FROM levels k WHERE k.file = f.id)"),
              0);
  };
  {
    CatalogueStore store(db, kRun1);
    storeWad(store, statOf(a), wad(a, "a1", 3));
    storeWad(store, statOf(bad), failed(bad));
    storeZip(store, 900, {"m1.wad", "m2.wad", "m3.wad"});
    storeWad(store, statOf(b), wad(b, "b1", 2));  // the last row ids, reused once deleted
    store.finish(false, kRun1 + kSecond);
  }
  expectNoDanglingRows({"new", 6, 3 + 6 + 2});
  {
    CatalogueStore store(db, kRun2);
    storeWad(store, statOf(b, 5000), wad(b, "b2", 1));      // fewer levels
    storeWad(store, statOf(a, 5000), failed(a));            // an error in place of figures
    storeWad(store, statOf(bad, 5000), wad(bad, "ok", 2));  // figures in place of an error
    storeZip(store, 800, {"m3.wad"});                       // two members gone
    store.finish(false, kRun2 + kSecond);
  }
  expectNoDanglingRows({"changed", 4, 1 + 2 + 2});
  {
    CatalogueOptions options;
    options.batchFiles = 1;
    CatalogueStore store(db, kRun3, options);
    storeWad(store, statOf(b, 6000), wad(b, "b3", 3));
    store.beginSource(statOf(zip, 700, kOldMtime, true));
    WadFigures m = wad(zip, "m4", 1);
    m.member = "m4.wad";
    store.storeFile(m, false);
  }  // cut off inside the archive: no endSource, no finish
  expectNoDanglingRows({"cut off", 5, 3 + 2 + 2 + 1});
  std::filesystem::remove(zip);
  std::filesystem::remove(b);
  {
    CatalogueStore store(db, kRun3 + kSecond);
    EXPECT_EQ(store.finish(false, kRun3 + 2 * kSecond).removedFiles, 3);
  }
  expectNoDanglingRows({"removed", 2, 2});
}

// The log's checkpoints, made on a thread of their own and finished by the
// writer, with thresholds small enough that a run of a few hundred WADs
// makes many: the log stays small, every row is kept, and a process killed
// at any moment (in a checkpoint, as likely as not) leaves a sound catalogue
// of whole WADs that the next run completes.
class CatalogueCheckpointTest : public CatalogueStoreTest {
 protected:
  static constexpr int kWads = 400;
  static constexpr std::int64_t kLevelsPerWad = 8;

  static CatalogueOptions smallCheckpoints() {
    CatalogueOptions options;
    options.batchFiles = 2;
    options.backgroundCheckpointFrames = 3;
    options.checkpointFrames = 12;
    return options;
  }

  static WadFigures wadNumber(int i) {
    std::vector<LevelFigures> levels;
    for (std::int64_t l = 1; l <= kLevelsPerWad; ++l)
      levels.push_back(levelWithBothAnswers("MAP0" + std::to_string(l), i + l));
    return wadOf("/wads/w" + std::to_string(i) + ".wad", "s" + std::to_string(i), std::move(levels));
  }

  // Stores every WAD not stored whole yet; returns the log's largest size
  // seen after a WAD, in bytes.
  std::uintmax_t storeAll(std::int64_t runStart) {
    std::uintmax_t largestLog = 0;
    CatalogueStore store(db, runStart, smallCheckpoints());
    for (int i = 0; i < kWads; ++i) {
      const WadFigures wad = wadNumber(i);
      if (store.isUnchanged(statOf(wad.path))) continue;
      storeWad(store, statOf(wad.path), wad);
      std::error_code error;
      largestLog = std::max(largestLog, std::filesystem::file_size(db + "-wal", error));
    }
    store.finish(true, runStart + kSecond);
    return largestLog;
  }

  // Sound, and every WAD in it whole.
  void expectSoundAndWhole(std::int64_t wads) {
    Database check(db);
    EXPECT_EQ(queryText(check, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(queryText(check, "PRAGMA foreign_key_check"), "");
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM files"), wads);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), wads * kLevelsPerWad);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), wads * kLevelsPerWad * 4);
  }
};

TEST_F(CatalogueCheckpointTest, TheLogIsCopiedAsTheRunGoesAndStaysSmall) {
  // The log never copied, for comparison: it holds every page written.
  std::uintmax_t neverCopied = 0;
  {
    CatalogueOptions never = smallCheckpoints();
    never.backgroundCheckpointFrames = never.checkpointFrames = 1 << 30;
    CatalogueStore store(dir.file("never.db"), kRun1, never);
    for (int i = 0; i < kWads; ++i) {
      const WadFigures wad = wadNumber(i);
      storeWad(store, statOf(wad.path), wad);
      std::error_code error;
      neverCopied = std::max(neverCopied, std::filesystem::file_size(dir.file("never.db-wal"), error));
    }
  }
  const std::uintmax_t largestLog = storeAll(kRun1);
  expectSoundAndWhole(kWads);
  // Copied and started afresh, it holds a few checkpoints' worth.
  EXPECT_LT(largestLog * 5, neverCopied) << largestLog << " bytes of log at most, " << neverCopied << " never copied";
}

TEST_F(CatalogueCheckpointTest, KilledAtAnyMomentTheCatalogueStaysWholeAndTheNextRunFinishes) {
  const auto startStoring = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        storeAll(kRun1);
      } catch (...) {
        _exit(3);
      }
      _exit(0);
    }
    return pid;
  };
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(startStoring(), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> moment(0.0, seconds);
  for (int point = 0; point < 12; ++point) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix);
    const double at = moment(random);
    SCOPED_TRACE("killed at " + std::to_string(at) + " s");
    const pid_t pid = startStoring();
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (std::filesystem::exists(db)) {
      Database check(db);
      EXPECT_EQ(queryText(check, "PRAGMA integrity_check"), "ok\n");
      EXPECT_EQ(queryText(check, "PRAGMA foreign_key_check"), "");
      // Killed before the schema was made, the file holds nothing yet.
      if (queryInt(check, "SELECT count(*) FROM sqlite_schema WHERE name = 'files'") == 0) continue;
      const std::int64_t files = queryInt(check, "SELECT count(*) FROM files");
      EXPECT_EQ(queryInt(check, "SELECT count(*) FROM levels"), files * kLevelsPerWad);
      EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), files * kLevelsPerWad * 4);
    }
    storeAll(kRun2);
    expectSoundAndWhole(kWads);
    if (HasFailure()) break;
  }
}

TEST_F(CatalogueCheckpointTest, AFullDiskStopsTheRunWithWholeFilesAndALaterRunFinishes) {
  const std::string small = dir.file("small");
  test::SmallDisk disk(small, "640k");
  if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
  db = small + "/c.db";
  EXPECT_THROW(storeAll(kRun1), CatalogueError);
  {
    Database check(db);
    EXPECT_EQ(queryText(check, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(queryText(check, "PRAGMA foreign_key_check"), "");
    const std::int64_t files = queryInt(check, "SELECT count(*) FROM files");
    EXPECT_GT(files, 0);
    EXPECT_LT(files, kWads);
    EXPECT_EQ(queryInt(check, "SELECT count(*) FROM groups"), files * kLevelsPerWad * 4);
  }
  ASSERT_TRUE(disk.grow("64m")) << std::strerror(errno);
  storeAll(kRun2);
  expectSoundAndWhole(kWads);
}

// The files a run meets are marked in the catalogue's connection, not kept in
// memory, and the rest are looked at a chunk at a time: over more files than
// one chunk, every file met stays (even one whose path names nothing now),
// and of the others exactly those gone from disk are removed.
TEST_F(CatalogueStoreTest, OverManyFilesOnlyThoseNotMetAndGoneAreRemoved) {
  constexpr int kFiles = 1300;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "w" + std::to_string(i) + ".wad";
    paths.push_back(i % 3 == 0 ? present(name) : dir.file(name));
  }
  {
    CatalogueStore store(db, kRun1);
    for (const std::string& p : paths) storeWad(store, statOf(p), wadOf(p, p, {}));
    store.finish(true, kRun1 + kSecond);
  }
  std::vector<std::string> expected;
  {
    CatalogueStore store(db, kRun2);
    for (int i = 0; i < kFiles; ++i) {
      const std::string& p = paths[i];
      // A file can be met in two ways, by being found unchanged or by being stored again, and both
      // must protect it. File 4 is not on disk but is met, so it stays; file 2 is neither, so it
      // goes.
      if (i % 4 == 0) {
        EXPECT_TRUE(store.isUnchanged(statOf(p))) << p;
      } else if (i % 4 == 1) {
        storeWad(store, statOf(p, 4097), wadOf(p, p, {}));
      }
      if (i % 4 <= 1 || i % 3 == 0) expected.push_back(p);
    }
    const CatalogueSummary s = store.finish(false, kRun2 + kSecond);
    // Of every 12 files in a row, those with remainder 2, 7, 10 and 11 are neither met nor on
    // disk. The 1,300 files make 108 full rounds and 4 more, so 108 * 4 + 1 = 433 are removed and
    // 867 stay.
    EXPECT_EQ(s.removedFiles, kFiles - static_cast<std::int64_t>(expected.size()));
  }
  // Sorted byte by byte, as SQLite orders text by default, which puts w10.wad before w2.wad; the
  // order in which the paths were made would not match.
  std::sort(expected.begin(), expected.end());
  std::string expectedText;
  for (const std::string& p : expected) expectedText += p + "\n";
  Database check(db);
  EXPECT_EQ(queryText(check, "SELECT path FROM sources ORDER BY path"), expectedText);
  EXPECT_EQ(queryText(check, "SELECT path FROM files ORDER BY path"), expectedText);
}

TEST_F(CatalogueStoreTest, AnotherRunHoldingTheCatalogueIsWaitedForThenRefused) {
  { CatalogueStore(db, kRun1).finish(false, kRun1 + kSecond); }
  CatalogueOptions options;
  options.waitSeconds = 0.2;
  {
    FileLock other;
    std::string error;
    // Takes the same lock that a run takes on its catalogue. It is given up when other goes out of
    // scope, which is what lets the last store open.
    ASSERT_EQ(FileLock::acquire(db, 1.0, other, error), FileLock::Outcome::Locked);
    try {
      CatalogueStore store(db, kRun2, options);
      FAIL() << "opened while another run holds it";
    } catch (const CatalogueError& e) {
      EXPECT_EQ(e.kind(), CatalogueError::Kind::Busy);
      EXPECT_NE(std::string(e.what()).find("is being updated by another maplog index run"), std::string::npos)
          << e.what();
    }
  }
  CatalogueStore store(db, kRun2, options);  // free again
  Database check(db);
  // The first run and the one just opened: the refused attempt left no row. The last run is
  // counted before it finishes, so its row is already committed when the store opens.
  EXPECT_EQ(queryInt(check, "SELECT count(*) FROM runs"), 2);
}

// What is not this version's catalogue is refused and left exactly as it was.
TEST_F(CatalogueStoreTest, RefusesWhatIsNotACatalogueOfThisVersionAndChangesNothing) {
  struct Case {
    const char* what;
    std::string setupSql;  // empty: the file is the text below
    std::string text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a later schema version",
       "PRAGMA application_id = " + std::to_string(kCatalogueApplicationId) +
           "; PRAGMA user_version = 2;"
           "CREATE TABLE files (x)",
       "", "is a maplog catalogue of schema version 2"},
      {"another program's database", "CREATE TABLE photos (id INTEGER PRIMARY KEY)", "",
       "is a SQLite database but not a maplog catalogue"},
      {"a text file", "", "MAP01 has 12 imps\n", "is not a SQLite database"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("refused" + std::to_string(i) + ".db");
    if (c.setupSql.empty()) {
      test::writeFile(path, std::string_view(c.text));
    } else {
      // The connection has to be closed before the bytes are read below, so that everything it
      // wrote is in the file by then.
      Database setup(path);
      setup.exec(c.setupSql);
    }
    const std::string before = test::readFile(path);
    try {
      CatalogueStore store(path, kRun1);
      // Records the failure without leaving the test, so the bytes are still compared and the
      // remaining cases still run.
      ADD_FAILURE() << "opened";
    } catch (const CatalogueError& e) {
      EXPECT_EQ(e.kind(), CatalogueError::Kind::Refused);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("nothing was changed"), std::string::npos) << e.what();
    }
    // Compares the whole file, header included, so even a changed journal mode or version number
    // would be noticed.
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  }
}

// The store does not make missing folders. The whole message is compared, down to the system's own
// reason at its end, and the kind sets this apart from a busy catalogue and a refused one.
TEST_F(CatalogueStoreTest, ACatalogueThatCannotBeCreatedIsAClearFailure) {
  try {
    CatalogueStore store(dir.file("no-such-folder/c.db"), kRun1);
    FAIL() << "opened";
  } catch (const CatalogueError& e) {
    EXPECT_EQ(e.kind(), CatalogueError::Kind::Failed);
    EXPECT_EQ(std::string(e.what()),
              "maplog: cannot open the catalogue " + dir.file("no-such-folder/c.db") + ": No such file or directory");
  }
}

}  // namespace
}  // namespace maplog

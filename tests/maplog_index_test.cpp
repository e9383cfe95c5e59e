// maplog index end to end, on a generated collection: the catalogue holds the
// same figures as maplog's JSON Lines for both multiplayer answers, a second
// run opens only what changed, and the command's statuses and messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/thing_table.h"
#include "maplog/catalogue_schema.h"
#include "maplog/index_run.h"
#include "maplog/sqlite_db.h"
#include "platform/file_lock.h"
#include "support/answer_fixtures.h"
#include "support/archive_builder.h"
#include "support/catalogue_fixture.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the program with empty standard input and dir as its working folder, under a 60 second
// limit. A timeout is a soft failure, so the caller still gets the run and its own checks add what
// was printed.
ProgramRun maplog(const std::string& dir, const std::vector<std::string>& args) {
  ProgramRun run = runProgram(maplogPath(), "", dir, 60.0, args);
  EXPECT_FALSE(run.timedOut);
  return run;
}

// The exact bytes of a path or member as the JSON gives them.
std::string exactBytes(const json& record, const std::string& key) {
  // JSON strings have to be UTF-8, so a name with other bytes is read from the key with "_hex"
  // added, two digits a byte: "626164ff" gives the bytes b, a, d and 0xff.
  if (record.contains(key + "_hex")) {
    const std::string hex = record[key + "_hex"];
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
  }
  // A null member, as a plain file has, becomes an empty string, and the queries then look for
  // that in member_bytes.
  return record[key].is_null() ? std::string() : record[key].get<std::string>();
}

// One row of a query as JSON values: integers, reals, text, null.
json rowOf(Database& db, const std::string& sql, const std::string& path, const std::string& member) {
  // The SQL must name the path as ?1 and the member as ?2. Both are bound as blobs, because the
  // _bytes columns are matched byte for byte and not as text.
  Statement s = db.prepare(sql);
  s.bindBlob(1, path).bindBlob(2, member);
  // No row gives a JSON null, which equals none of the arrays the callers expect, so a missing row
  // shows as a failed comparison.
  if (!s.step()) return nullptr;
  json row = json::array();
  for (int c = 0; c < s.columnCount(); ++c) {
    if (s.isNull(c)) {
      row.push_back(nullptr);
    } else {
      const std::string text = s.text(c);
      // Text that is itself JSON becomes that value: "12" turns into the number 12, and a stored
      // notices array into an array like the one in the JSON Lines. Text such as MAP01 does not
      // parse and stays a string. The false argument makes parse return a discarded value instead
      // of throwing.
      row.push_back(json::parse(text, nullptr, false).is_discarded() ? json(text) : json::parse(text));
    }
  }
  return row;
}

// Each test gets its own temporary folder with the generated collection in it, and a path for a
// catalogue that does not exist until the test indexes. dir has to be declared first, since root
// and db are initialized from it.
class MaplogIndexTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string root = dir.file("wads");
  std::string db = dir.file("c.db");
  void SetUp() override { writeCollection(root); }
};

// Every file and level row of the catalogue against maplog's JSON Lines over
// the same paths, for both multiplayer answers; returns the levels compared.
int expectCatalogueHoldsTheJson(const std::string& dir, const std::string& db, const std::vector<std::string>& paths) {
  Database check(db);
  int levelsCompared = 0;
  // One catalogue is checked against two JSON runs, one for each answer, so both answers must have
  // been stored by the single index run before.
  for (const bool multiplayer : {false, true}) {
    // --hash makes the JSON carry the md5 and sha1 that the file rows are compared with.
    std::vector<std::string> args = {"--format", "json", "--hash"};
    args.insert(args.end(), paths.begin(), paths.end());
    if (multiplayer) args.push_back("--multiplayer");
    const ProgramRun run = maplog(dir, args);
    const std::vector<json> records = parseJsonLines(run.out);
    EXPECT_FALSE(records.empty());
    // The level's place within its file, counted from 1 to match l.position. A level record
    // carries no number of its own, so this relies on levels coming after their file's record and
    // in catalogue order.
    int position = 0;
    for (const json& r : records) {
      SCOPED_TRACE(r.dump().substr(0, 200));
      const std::string path = exactBytes(r, "path");
      const std::string member = exactBytes(r, "member");
      // A file that could not be read still has a row: its error text, with no size and no hash.
      if (r["kind"] == "error") {
        EXPECT_EQ(rowOf(check, "SELECT error, size, sha1 FROM files WHERE path_bytes = ?1 AND member_bytes = ?2", path,
                        member),
                  json::array({r["error"], nullptr, nullptr}));
        continue;
      }
      if (r["kind"] == "file") {
        position = 0;
        EXPECT_EQ(rowOf(check,
                        "SELECT path, member, size, wad_type, lumps, notices, md5, sha1, error FROM files"
                        " WHERE path_bytes = ?1 AND member_bytes = ?2",
                        path, member),
                  json::array({r["path"], r["member"], r["size"], r["wad_type"], r["lumps"], r["notices"], r["md5"],
                               r["sha1"], nullptr}));
        continue;
      }
      ++position;
      ++levelsCompared;
      // At level scope the ends are the one figure read from a separate column for each answer.
      // The other level columns are the same in both passes, so they must match the JSON with and
      // without --multiplayer.
      const std::string ends = multiplayer ? "ends_multiplayer" : "ends";
      // The tail shared by the level queries. It expects the aliases l and f, and it also serves
      // inside the subquery that finds the level's id.
      const std::string level =
          " FROM levels l JOIN files f ON f.id = l.file WHERE f.path_bytes = ?1 AND"
          " f.member_bytes = ?2 AND l.position = " +
          std::to_string(position);
      const json figures = rowOf(check,
                                 "SELECT l.name, l.format, l.counted, l.exits, l.secret_exits, l.crushers,"
                                 " l.teleporters, l." +
                                     ends + ", l.secrets, l.damage_areas, l.reject_bytes" + level,
                                 path, member);
      // The row of an uncounted level keeps its name and format, a 0 for counted and eight nulls,
      // the REJECT size among them. It has been added to levelsCompared already, so the callers'
      // totals include it.
      if (!r["counted"].get<bool>()) {
        // A level that is not counted has no figures and no group rows.
        EXPECT_EQ(figures, json::array({r["level"], r["format"], 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr}));
        EXPECT_EQ(rowOf(check, "SELECT count(*) FROM groups WHERE level = (SELECT l.id" + level + ")", path, member),
                  json::array({0}));
        continue;
      }
      // SQLite gives counted as an integer, and a JSON true does not equal the number 1, hence the
      // conversion.
      EXPECT_EQ(figures, json::array({r["level"], r["format"], r["counted"] ? 1 : 0, r["linedefs"]["exits"],
                                      r["linedefs"]["secret_exits"], r["linedefs"]["crushers"],
                                      r["linedefs"]["teleporters"], r["sectors"]["ends"], r["sectors"]["secrets"],
                                      r["sectors"]["damage_areas"], r["reject_bytes"]}));
      // The loop below goes by the groups in the JSON, so a group absent there would pass unseen
      // without this count.
      EXPECT_EQ(r["groups"].size(), 3U);
      // The report's groups and the extended ones, each in its own table.
      const auto compareGroups = [&](const std::string& table, const json& groups) {
        for (const auto& [group, g] : groups.items()) {
          std::string counts;
          json expected = json::array({g["monsters"], g["health_percent"], g["armor_percent"], g["monster_total"],
                                       g["firepower_total"], g["ratio"], g["ratio_kind"]});
          // The selected columns and the expected values grow in the same loop, which keeps them
          // in the same order. The names are quoted because a thing's name can be one like "1",
          // which is no bare SQL identifier.
          for (const ThingColumn& c : kThingColumns) {
            counts += ", g." + quotedName(c.name);
            expected.push_back(g["things"][std::string(c.name)]);
          }
          EXPECT_EQ(rowOf(check,
                          "SELECT g.monsters, g.health_percent, g.armor_percent, g.monster_total, g.firepower_total,"
                          " g.ratio, g.ratio_kind" +
                              counts + " FROM " + table + " g JOIN levels l ON l.id = g.level" +
                              " JOIN files f ON f.id = l.file WHERE f.path_bytes = ?1 AND f.member_bytes = ?2 AND"
                              " l.position = " +
                              std::to_string(position) + " AND g.skill_group = '" + group +
                              "' AND g.multiplayer = " + (multiplayer ? "1" : "0"),
                          path, member),
                    expected)
              << table << " " << group;
        }
      };
      compareGroups("groups", r["groups"]);
      const json& extended = r["extended"];
      if (!extended.is_object()) {
        ADD_FAILURE() << "a counted level without extended figures";
        continue;
      }
      compareGroups("extended_groups", extended["groups"]);
      // The prefix joins the column name chosen above, giving extended_ends or
      // extended_ends_multiplayer.
      EXPECT_EQ(rowOf(check,
                      "SELECT l.extended_exits, l.extended_secret_exits, l.extended_crushers, l.extended_teleporters,"
                      " l.extended_" +
                          ends + ", l.extended_secrets, l.extended_damage_areas" + level,
                      path, member),
                json::array({extended["linedefs"]["exits"], extended["linedefs"]["secret_exits"],
                             extended["linedefs"]["crushers"], extended["linedefs"]["teleporters"],
                             extended["sectors"]["ends"], extended["sectors"]["secrets"],
                             extended["sectors"]["damage_areas"]}));
    }
  }
  // A level is counted once for each answer, so the result is twice the number of levels. Callers
  // compare it with the levels table to catch rows that the JSON does not have, since the checks
  // above go from the JSON to the catalogue and not back.
  return levelsCompared;
}

// Indexes with three readers, then checks that the collection is varied enough for the comparison
// to mean something: were both answers equal everywhere, a catalogue that stored one of them twice
// would pass.
TEST_F(MaplogIndexTest, StoresTheFiguresOfMaplogsJsonForBothMultiplayerAnswers) {
  const ProgramRun index = maplog(dir.path(), {"index", "--db", db, "-j", "3", root});
  ASSERT_EQ(index.exitStatus, 1) << index.err;  // broken.wad
  const int levelsCompared = expectCatalogueHoldsTheJson(dir.path(), db, {root});
  Database check(db);
  EXPECT_GT(levelsCompared, 150);
  // The collection holds what tells the answers apart: bosses that count only
  // in multiplayer games make ends, and groups whose ratio differs.
  EXPECT_GT(check.integerOf("SELECT count(*) FROM levels WHERE ends <> ends_multiplayer"), 0);
  EXPECT_GT(check.integerOf("SELECT count(*) FROM levels WHERE extended_exits <> exits OR extended_secrets <> secrets"),
            0);
  EXPECT_GT(check.integerOf("SELECT count(*) FROM extended_groups_differing"), 0);
  EXPECT_GT(check.integerOf("SELECT count(*) FROM groups a JOIN groups b ON a.level = b.level AND a.skill_group = "
                            "b.skill_group AND a.multiplayer = 0 AND b.multiplayer = 1 WHERE a.ratio <> b.ratio"),
            0);
  // Nothing beyond what the JSON holds: as many files and levels.
  EXPECT_EQ(check.integerOf("SELECT count(*) FROM files"), 46);
  // Three skill groups times two answers make six rows a level. This holds while every level of
  // the collection is counted, as an uncounted one has no group rows.
  EXPECT_EQ(check.integerOf("SELECT count(*) FROM groups"), check.integerOf("SELECT count(*) FROM levels") * 6);
  EXPECT_EQ(check.integerOf("SELECT count(*) FROM extended_groups"),
            check.integerOf("SELECT count(*) FROM levels") * 6);
  EXPECT_EQ(levelsCompared, check.integerOf("SELECT count(*) FROM levels") * 2);
}

// The answers told apart where they differ most: bosses that count only in
// multiplayer games (ending their level or the next), lumps read in parts,
// Hexen-format and UDMF levels, and Freedoom's own WADs.
TEST_F(MaplogIndexTest, StoresBothAnswersOfTheAnswerFixturesAndFreedoomAsTheJsonGivesThem) {
  // A folder beside the collection, not inside it, so that this catalogue holds the fixtures and
  // not the collection.
  const std::string fixtures = dir.file("fixtures");
  fs::create_directories(fixtures);
  writeAnswerFixtures(fixtures);
  std::vector<std::string> paths{fixtures};
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const std::string path = std::string("/usr/share/games/doom/") + wad;
    // Freedoom is compared where it is installed; without it the fixtures alone still have to meet
    // the counts below.
    if (fs::exists(path)) paths.push_back(path);
  }
  std::vector<std::string> args{"index", "--db", db, "-j", "3"};
  args.insert(args.end(), paths.begin(), paths.end());
  const ProgramRun index = maplog(dir.path(), args);
  ASSERT_EQ(index.exitStatus, 0) << index.err;
  const int levelsCompared = expectCatalogueHoldsTheJson(dir.path(), db, paths);
  Database check(db);
  EXPECT_EQ(levelsCompared, check.integerOf("SELECT count(*) FROM levels") * 2);
  EXPECT_GT(check.integerOf("SELECT count(*) FROM levels WHERE ends <> ends_multiplayer"), 2);
  EXPECT_GT(check.integerOf("SELECT count(*) FROM levels WHERE extended_ends <> extended_ends_multiplayer"), 2);
  // Requires groups outside the Doom format whose monsters differ between the answers, so that the
  // multiplayer rule is also tested on the Hexen-format and UDMF levels.
  EXPECT_GT(check.integerOf("SELECT count(*) FROM groups a JOIN groups b ON a.level = b.level AND a.skill_group = "
                            "b.skill_group AND a.multiplayer = 0 AND b.multiplayer = 1 JOIN levels l ON l.id = a.level"
                            " WHERE l.format <> 'doom' AND a.monsters <> b.monsters"),
            0);
}

// The summary counts archive members one by one, like files. A file that failed is counted as
// failed again in the next run, not as unchanged.
TEST_F(MaplogIndexTest, ASecondRunOpensOnlyWhatChangedAndEndsAsAFreshIndexWould) {
  ProgramRun run = maplog(dir.path(), {"index", "--db", db, root});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "maplog: " + root +
                         "/misc/broken.wad: not a WAD file\n"
                         "maplog index: 45 new, 0 changed, 0 unchanged, 0 removed, 1 failed\n");
  run = maplog(dir.path(), {"index", "--db", db, root});
  // Only the file that failed is read again.
  EXPECT_EQ(run.err, "maplog: " + root +
                         "/misc/broken.wad: not a WAD file\n"
                         "maplog index: 0 new, 0 changed, 45 unchanged, 0 removed, 1 failed\n");

  // One file rewritten, one touched with the same bytes, one deleted, one
  // added, the archive rewritten with two members changed and one fewer, the
  // file that failed now a WAD.
  writeFile(root + "/doom/w1000.wad", WadBuilder().level("E1M1", {{3001}, {3001}}).build());
  // The new time differs from the stored one while the bytes do not, so this file must end up
  // among the unchanged.
  fs::last_write_time(root + "/doom/w1004.wad", fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::remove(root + "/misc/w1003.wad");
  writeFile(root + "/misc/new.wad", WadBuilder().level("MAP07", {{7}, {7}, {16}}).build());
  const Bytes one = WadBuilder().level("MAP01", {{9}}).build();
  writeArchive(root + "/misc/set.zip", ArchiveKind::Zip, {{"one.wad", one}, {"three.wad", one}});
  writeFile(root + "/misc/broken.wad", WadBuilder().level("MAP02", {{3003}}).build());
  run = maplog(dir.path(), {"index", "--db", db, root});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // New is new.wad. Changed are w1000.wad, the two members of set.zip and broken.wad. Removed are
  // w1003.wad and the member no longer in the archive. Of the 45 read before, w1000.wad, w1003.wad
  // and the archive's three old members drop out, which leaves 40 unchanged, the touched w1004.wad
  // among them.
  EXPECT_EQ(run.err, "maplog index: 1 new, 4 changed, 40 unchanged, 2 removed, 0 failed\n");

  const std::string fresh = dir.file("fresh.db");
  run = maplog(dir.path(), {"index", "--db", fresh, root});
  // The same 45 as above: 1 new, 4 changed and 40 unchanged.
  EXPECT_EQ(run.err, "maplog index: 45 new, 0 changed, 0 unchanged, 0 removed, 0 failed\n");
  // Equal dumps show that updating in steps leaves no stale row behind and nothing that tells the
  // two histories apart.
  EXPECT_EQ(dumpCatalogue(db), dumpCatalogue(fresh));
}

// Both answers are stored whichever is asked for first, and the writer takes
// the files in input order whatever the number of readers.
TEST_F(MaplogIndexTest, TheCatalogueIsTheSameForAnyNumberOfJobsAndEitherAnswer) {
  const std::string one = dir.file("one.db");
  const std::string six = dir.file("six.db");
  const std::string multiplayer = dir.file("multiplayer.db");
  EXPECT_EQ(maplog(dir.path(), {"index", "--db", one, "-j", "1", root}).exitStatus, 1);
  EXPECT_EQ(maplog(dir.path(), {"index", "--db", six, "-j", "6", root}).exitStatus, 1);
  EXPECT_EQ(maplog(dir.path(), {"index", "--db", multiplayer, "--multiplayer", root}).exitStatus, 1);
  const std::string dump = dumpCatalogue(one);
  EXPECT_EQ(dump, dumpCatalogue(six));
  EXPECT_EQ(dump, dumpCatalogue(multiplayer));
  EXPECT_NE(dump.find("caf\xe9.wad"), std::string::npos);  // the exact bytes, beside the mended text
  // The bytes ef bf bd are U+FFFD in UTF-8, the replacement character, here in place of the byte
  // e9, which is not valid UTF-8 before a dot.
  EXPECT_NE(dump.find("caf\xef\xbf\xbd.wad"), std::string::npos);
}

TEST_F(MaplogIndexTest, FilesThatAreGoneAreRemovedUnlessKeptOnRequest) {
  maplog(dir.path(), {"index", "--db", db, root});
  fs::remove_all(root + "/doom2/singles");
  const ProgramRun kept = maplog(dir.path(), {"index", "--db", db, "--keep-missing", root});
  // Compares from the summary on, leaving out the line about broken.wad before it. The 46 rows are
  // 35 unchanged, 1 failed and the 10 kept from the deleted folder.
  EXPECT_EQ(kept.err.substr(kept.err.find("maplog index:")),
            "maplog index: 0 new, 0 changed, 35 unchanged, 0 removed, 1 failed\n");
  EXPECT_EQ(sqliteQuery(db, "SELECT count(*) FROM files WHERE path LIKE '%/singles/%';"), "10\n");
  // A run over part of the collection keeps the rest: it is not gone.
  const ProgramRun part = maplog(dir.path(), {"index", "--db", db, root + "/misc"});
  EXPECT_EQ(part.err.substr(part.err.find("maplog index:")),
            "maplog index: 0 new, 0 changed, 15 unchanged, 10 removed, 1 failed\n");
  EXPECT_EQ(sqliteQuery(db, "SELECT count(*) FROM files WHERE path LIKE '%/singles/%';"), "0\n");
  EXPECT_EQ(sqliteQuery(db, "SELECT count(*) FROM files;"), "36\n");
}

// A file given by name is read by its bytes: it is stored as an archive
// when it is one, whatever its name and whether or not it holds a WAD.
TEST_F(MaplogIndexTest, AFileGivenByNameIsStoredAsWhatItsBytesAre) {
  const Bytes wad = WadBuilder().level("MAP01", {{9}}).build();
  const Bytes text = {'h', 'i', '\n'};
  writeFile(dir.file("plain.wad"), wad);
  writeArchive(dir.file("one.zip"), ArchiveKind::Zip, {{"one.wad", wad}});
  writeArchive(dir.file("none.zip"), ArchiveKind::Zip, {{"notes.txt", text}});
  writeArchive(dir.file("zip-named.wad"), ArchiveKind::Zip, {{"notes.txt", text}});
  const ProgramRun run = maplog(dir.path(), {"index", "--db", db, dir.file("plain.wad"), dir.file("one.zip"),
                                             dir.file("none.zip"), dir.file("zip-named.wad")});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(sqliteQuery(db, "SELECT replace(path, '" + dir.path() + "/', ''), kind FROM sources ORDER BY id;"),
            "plain.wad|wad\none.zip|archive\nnone.zip|archive\nzip-named.wad|archive\n");
}

TEST_F(MaplogIndexTest, ExitStatusesAndMessages) {
  const std::string text = dir.file("notes.txt");
  writeFile(text, std::string_view("not a database\n"));
  const std::string later = dir.file("later.db");
  sqliteQuery(later, "PRAGMA application_id = " + std::to_string(kCatalogueApplicationId) +
                         "; PRAGMA user_version = 9; CREATE TABLE files (x);");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"index", root}, 2, "maplog index: --db is required\nTry 'maplog index --help' for more information.\n"},
      {{"index", "--db", db},
       2,
       "maplog index: no PATH or --list given\nTry 'maplog index --help' for more information.\n"},
      {{"index", "--db", text, root}, 2, "maplog: " + text + " is not a SQLite database; nothing was changed\n"},
      {{"index", "--db", later, root},
       2,
       "maplog: " + later +
           " is a maplog catalogue of schema version 9, and this maplog keeps version 1; nothing was changed (index "
           "into a new --db file)\n"},
      {{"index", "--db", dir.file("none/c.db"), root},
       2,
       "maplog: cannot open the catalogue " + dir.file("none/c.db") + ": No such file or directory\n"},
      // A wait that is not a number of seconds in range, NaN and infinity too.
      {{"index", "--wait", "-3", "--db", db, root},
       2,
       "maplog index: --wait: Value -3 not in range 0 to 86400\nTry 'maplog index --help' for more information.\n"},
      {{"index", "--wait", "nan", "--db", db, root},
       2,
       "maplog index: --wait: Value nan not in range 0 to 86400\nTry 'maplog index --help' for more information.\n"},
      {{"index", "--wait", "inf", "--db", db, root},
       2,
       "maplog index: --wait: Value inf not in range 0 to 86400\nTry 'maplog index --help' for more information.\n"},
      {{"index", "--wait", "86400.5", "--db", db, root},
       2,
       "maplog index: --wait: Value 86400.5 not in range 0 to 86400\nTry 'maplog index --help' for more "
       "information.\n"},
      {{"index", "--db", db, dir.file("missing.wad")},
       1,
       "maplog: " + dir.file("missing.wad") +
           ": No such file or directory\n"
           "maplog index: 0 new, 0 changed, 0 unchanged, 0 removed, 1 failed\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = maplog(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, c.status) << c.args.back();
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(readFile(text), "not a database\n");
}

TEST_F(MaplogIndexTest, ASecondRunWaitsForTheFirstThenRefuses) {
  maplog(dir.path(), {"index", "--db", db, root});
  // Taken before the lock, to show afterwards that the refused run wrote nothing.
  const std::string before = dumpCatalogue(db);
  FileLock other;  // as a run under way holds it
  std::string error;
  ASSERT_EQ(FileLock::acquire(db, 1.0, other, error), FileLock::Outcome::Locked);
  // The lock is held by this test for the whole run, so the wait is sure to run out. The short
  // --wait keeps the test quick, and its value comes back in the message.
  const ProgramRun run = maplog(dir.path(), {"index", "--db", db, "--wait", "0.3", root});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "maplog: the catalogue " + db +
                         " is being updated by another maplog index run (waited 0.3 s); try again when it has ended\n");
  EXPECT_EQ(dumpCatalogue(db), before);
}

// A WAD's row values past the bound kept in memory wait in a temporary file
// and are stored as they are read back: the same rows as when they stay in
// memory, for a bound of one byte (every value read back a byte at a time
// in effect: each level cut by the file's blocks) and one within a level.
TEST_F(MaplogIndexTest, RowsPastTheBoundInMemoryAreStoredTheSameAndLeaveNothingBehind) {
  TempDir tmp;
  const TemporaryFolder folder(tmp.path());
  writeFile(root + "/misc/many.wad", WadBuilder()
                                         .udmfLevel("MAP01", "thing { type = 3004; skill1 = true; }")
                                         .lump("MAP02")
                                         .lump("THINGS", thingsLump({{3004, 7}, {2001, 1}}))
                                         .udmfLevel("MAP03", "x")
                                         .build());
  ageFile(root + "/misc/many.wad");
  const auto indexed = [&](const std::string& name, std::size_t bound) {
    IndexCommandLine line;
    line.input.paths = {root};
    line.input.jobs = 3;
    line.input.quiet = true;
    line.database = dir.file(name);
    line.rowBytesInMemory = bound;
    EXPECT_EQ(runIndex(line), 1);  // broken.wad
    return dumpCatalogue(line.database);
  };
  const std::string inMemory = indexed("memory.db", kRowBytesInMemory);
  EXPECT_NE(inMemory.find("|MAP03|udmf|0|"), std::string::npos);  // an uncounted level among them
  for (const std::size_t bound : {std::size_t{1}, std::size_t{2000}}) {
    SCOPED_TRACE(bound);
    EXPECT_EQ(indexed("bound" + std::to_string(bound) + ".db", bound), inMemory);
  }
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
}

// A WAD whose row values cannot be kept aside (no temporary file to be had)
// is stored as an error record, the next WAD is stored whole, the run fails,
// and a later run with a temporary folder completes the catalogue.
TEST_F(MaplogIndexTest, NoTemporaryFileForAWadsRowsMakesItAnErrorRecordAndFailsTheRun) {
  TempDir tmp;
  WadBuilder many;
  for (int l = 0; l < 800; ++l) {  // some 2.7 MB of row values, past the bound in memory
    many.lump("MAP" + std::to_string(10 + l % 90));
    many.lump("THINGS", thingsLump({{3004, static_cast<std::uint16_t>(1 + l % 7)}}));
  }
  const std::string files = dir.file("files");
  fs::create_directories(files);
  writeFile(files + "/a-many.wad", many.build());
  writeFile(files + "/b-small.wad", WadBuilder().level("MAP01", {{3004}, {2001}}).build());
  ageFile(files + "/a-many.wad");
  ageFile(files + "/b-small.wad");
  const std::string gone = tmp.file("gone");
  const std::string error =
      "its levels could not be kept aside: cannot make a temporary file in " + gone + ": No such file or directory";
  ProgramRun run = runProgram(maplogPath(), "", dir.path(), 60.0, {"index", "--db", db, files}, {"TMPDIR=" + gone});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "maplog: " + files + "/a-many.wad: " + error +
                         "\nmaplog index: 1 new, 0 changed, 0 unchanged, 0 removed, 1 failed\n");
  EXPECT_EQ(sqliteQuery(db,
                        "SELECT f.path, f.error, f.sha1 IS NULL, count(l.id) FROM files f"
                        " LEFT JOIN levels l ON l.file = f.id GROUP BY f.id ORDER BY f.path;"),
            files + "/a-many.wad|" + error + "|1|0\n" + files + "/b-small.wad||0|1\n");
  EXPECT_EQ(sqliteQuery(db, "PRAGMA integrity_check; PRAGMA foreign_key_check;"), "ok\n");

  run = runProgram(maplogPath(), "", dir.path(), 60.0, {"index", "--db", db, files}, {"TMPDIR=" + tmp.path()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "maplog index: 0 new, 1 changed, 1 unchanged, 0 removed, 0 failed\n");
  const std::string fresh = dir.file("fresh.db");
  EXPECT_EQ(maplog(dir.path(), {"index", "--db", fresh, files}).exitStatus, 0);
  EXPECT_EQ(dumpCatalogue(db), dumpCatalogue(fresh));
  EXPECT_EQ(sqliteQuery(db, "SELECT count(*) FROM levels;"), "801\n");
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace maplog::test

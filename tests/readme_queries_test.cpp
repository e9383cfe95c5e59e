// The README's ready queries, taken from the README itself and run with the
// sqlite3 shell on a catalogue of a generated collection; what each prints is
// worked out apart from SQL, from maplog's JSON Lines of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/catalogue_fixture.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

using nlohmann::json;

// The ```sql blocks of the README's catalogue section, in order.
std::vector<std::string> readmeQueries() {
  const std::string readme = readFile(std::string(MAPLOG_SOURCE_DIR) + "/README.md");
  const std::size_t section = readme.find("\n## The catalogue: `maplog index`");
  const std::size_t end = readme.find("\n## ", section + 1);
  std::vector<std::string> queries;
  std::size_t at = section;
  for (;;) {
    at = readme.find("\n```sql\n", at);
    if (at == std::string::npos || at > end) return queries;
    at += 8;
    const std::size_t close = readme.find("\n```\n", at);
    queries.push_back(readme.substr(at, close - at + 1));
    at = close;
  }
}

struct Level {
  std::string path;
  std::string member;  // empty for none, as the shell prints null
  bool memberNull = true;
  int position = 0;
  json record;
};

std::vector<std::string> linesOf(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(at, end - at));
  }
  return lines;
}

std::string text(const json& v) {
  return v.is_null() ? std::string() : v.is_string() ? v.get<std::string>() : v.dump();
}

// The order of ORDER BY path, member, position: a null member first, text
// compared bytewise.
bool byPlace(const Level& a, const Level& b) {
  return std::make_tuple(a.path, !a.memberNull, a.member, a.position) <
         std::make_tuple(b.path, !b.memberNull, b.member, b.position);
}

class ReadmeQueriesTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string root = dir.file("wads");
  std::string db = dir.file("collection.db");
  std::vector<json> records;
  std::vector<Level> levels;  // counted ones
  std::vector<Level> files;   // file and error records, position 0

  void SetUp() override {
    CollectionShape shape;
    shape.wads = 120;
    writeCollection(root, shape);
    ASSERT_EQ(runProgram(maplogPath(), "", dir.path(), 60, {"index", "--db", db, root}).exitStatus, 1);
    records = parseJsonLines(runProgram(maplogPath(), "", dir.path(), 60, {"--format", "json", "--hash", root}).out);
    int position = 0;
    for (const json& r : records) {
      Level l{r["path"], text(r["member"]), r["member"].is_null(), 0, r};
      if (r["kind"] != "level") {
        position = 0;
        files.push_back(l);
        continue;
      }
      l.position = ++position;
      if (r["counted"]) levels.push_back(l);
    }
  }

  static std::string lineOf(const Level& l, const std::vector<std::string>& more) {
    std::string line = l.path + "|" + l.member;
    for (const std::string& m : more) line += "|" + m;
    return line + "\n";
  }
};

TEST_F(ReadmeQueriesTest, EachReadyQueryPrintsWhatTheFiguresSay) {
  const std::vector<std::string> queries = readmeQueries();
  ASSERT_EQ(queries.size(), 5U);

  // The 10 levels with most monsters in the hard group.
  std::vector<Level> most = levels;
  std::stable_sort(most.begin(), most.end(), byPlace);
  std::stable_sort(most.begin(), most.end(), [](const Level& a, const Level& b) {
    return a.record["groups"]["hard"]["monsters"] > b.record["groups"]["hard"]["monsters"];
  });
  std::string expected;
  for (std::size_t i = 0; i < 10; ++i) {
    expected += lineOf(most[i], {text(most[i].record["level"]), text(most[i].record["groups"]["hard"]["monsters"])});
  }
  EXPECT_EQ(sqliteQuery(db, queries[0]), expected);

  // Levels with a secret exit and no secret sector.
  std::vector<Level> sorted = levels;
  std::sort(sorted.begin(), sorted.end(), byPlace);
  expected.clear();
  for (const Level& l : sorted) {
    if (l.record["linedefs"]["secret_exits"] > 0 && l.record["sectors"]["secrets"] == 0) {
      expected += lineOf(l, {text(l.record["level"]), text(l.record["linedefs"]["secret_exits"])});
    }
  }
  EXPECT_NE(expected, "");
  EXPECT_EQ(sqliteQuery(db, queries[1]), expected);

  // WADs present more than once: the copies of each MD5, whatever their order.
  std::map<std::string, std::set<std::string>> byMd5;
  for (const json& r : records) {
    if (r["kind"] == "file")
      byMd5[r["md5"]].insert(text(r["path"]) + (r["member"].is_null() ? "" : ":" + text(r["member"])));
  }
  std::map<std::string, std::set<std::string>> copies;
  for (const auto& [md5, names] : byMd5) {
    if (names.size() > 1) copies[md5] = names;
  }
  EXPECT_EQ(copies.size(), 3U);  // the collection's copy, its Latin-1 name and its archive member
  std::map<std::string, std::set<std::string>> printed;
  for (const std::string& line : linesOf(sqliteQuery(db, queries[2]))) {
    const std::size_t bar = line.find('|');
    const std::size_t bar2 = line.find('|', bar + 1);
    EXPECT_EQ(line.substr(bar + 1, bar2 - bar - 1), "2");
    std::set<std::string>& names = printed[line.substr(0, bar)];
    std::string rest = line.substr(bar2 + 1);
    for (std::size_t cut; (cut = rest.find(" ; ")) != std::string::npos; rest = rest.substr(cut + 3)) {
      names.insert(rest.substr(0, cut));
    }
    names.insert(rest);
  }
  EXPECT_EQ(printed, copies);

  // Levels where the hard group's ratio is more than twice the easy group's.
  std::string twice;
  for (const Level& l : sorted) {
    const json& easy = l.record["groups"]["easy"];
    const json& hard = l.record["groups"]["hard"];
    if (easy["ratio_kind"] == "ratio" && hard["ratio_kind"] == "ratio" &&
        hard["ratio"].get<double>() > 2 * easy["ratio"].get<double>()) {
      twice += lineOf(l, {text(l.record["level"])});
    }
  }
  EXPECT_NE(twice, "");
  std::string printedTwice;
  for (const std::string& line : linesOf(sqliteQuery(db, queries[3]))) {
    printedTwice += line.substr(0, line.rfind('|', line.rfind('|') - 1)) + "\n";  // without the two ratios
  }
  EXPECT_EQ(printedTwice, twice);

  // Per WAD, its levels and their monsters in each group.
  std::vector<Level> wads = files;
  std::sort(wads.begin(), wads.end(), byPlace);
  expected.clear();
  for (const Level& f : wads) {
    int count = 0;
    std::map<std::string, long> monsters;
    for (const json& r : records) {
      if (r["kind"] != "level" || r["path"] != f.path || text(r["member"]) != f.member) continue;
      ++count;
      if (!r["counted"]) continue;
      for (const char* g : {"easy", "medium", "hard"}) monsters[g] += r["groups"][g]["monsters"].get<long>();
    }
    const auto sum = [&](const char* g) { return monsters.count(g) ? std::to_string(monsters[g]) : std::string(); };
    expected += lineOf(f, {std::to_string(count), sum("easy"), sum("medium"), sum("hard")});
  }
  EXPECT_EQ(sqliteQuery(db, queries[4]), expected);
}

TEST_F(ReadmeQueriesTest, TheFirstThreeUseTheirIndexes) {
  const std::vector<std::string> queries = readmeQueries();
  ASSERT_EQ(queries.size(), 5U);
  const char* const indexes[] = {"groups_hard_by_monsters", "levels_secret_exits", "files_by_md5"};
  for (int i = 0; i < 3; ++i) {
    const std::string plan = sqliteQuery(db, "EXPLAIN QUERY PLAN " + queries[static_cast<std::size_t>(i)]);
    EXPECT_NE(plan.find(indexes[i]), std::string::npos) << plan;
  }
}

}  // namespace
}  // namespace maplog::test

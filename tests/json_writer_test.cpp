// maplog's JSON Lines: the records' bytes in their fixed key order, each
// group's figures read back, names made valid UTF-8 with their exact bytes
// beside them, and a whole output read by Python's json as UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "maplog/record_writer.h"
#include "support/run_program.h"
#include "support/writer_figures.h"

namespace maplog::test {
namespace {

// Read back in the order written, so that the order is checked too.
using json = nlohmann::ordered_json;

// Makes a fresh writer on each call, so no state passes from one call's output to the next. What
// begin and end return is part of the string too, so the byte comparisons below also hold those
// two to adding nothing around the JSON records.
std::string jsonOf(const WadFigures& figures, bool hash = false) {
  OutputOptions options;
  options.format = OutputFormat::Json;
  options.hash = hash;
  const auto writer = makeRecordWriter(options);
  return writer->begin() + writer->file(figures) + writer->end();
}

// Splits at newlines and parses each piece by itself. json::parse throws on a malformed line, so a
// record broken over two lines or a blank line between records fails the calling test. The newline
// that ends the last record yields no extra empty piece.
std::vector<json> recordsOf(const std::string& lines) {
  std::vector<json> records;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
  return records;
}

// 9223372036854775807, nineteen digits: the widest count that can be written, and one that leaves
// no room for a sum to grow.
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

// A member of an archive with one Doom level (only the hard group examined)
// and one Hexen level that is not counted.
WadFigures demoFile() {
  const LevelFigures map01 = demoDoomLevel();
  LevelFigures map02 = levelOf("MAP02", {});
  // With counted false the writer gives null for groups, linedefs, sectors and reject_bytes, and
  // the reason as text. A counted level that merely has no groups gives an empty object instead.
  map02.format = LevelFormat::Hexen;
  map02.counted = false;
  map02.uncountedReason = "Hexen format";
  WadFigures wad = fileOf("maps/demo.zip", {map01, map02});
  wad.member = "pack/demo.wad";
  wad.notices = {"THINGS lump cut"};
  // Both digests are filled in here regardless of the caller, so that the hash option alone
  // decides whether they reach the output.
  wad.md5 = "d41d8cd98f00b204e9800998ecf8427e";
  wad.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
  return wad;
}

TEST(JsonWriter, RecordsKeepTheirFieldsInTheirFixedOrder) {
  // Health 2 x 10, armour 1; monster total 3 x 2 + 2 x 6 = 18; firepower
  // 50 + 4 x 10 + 3 x 5, and with a shotgun 56 + 2 x 28: 217; 18/217 = 0.08295.
  const std::string expected =
      R"({"kind":"file","path":"maps/demo.zip","member":"pack/demo.wad","size":4096,"wad_type":"PWAD","lumps":11,)"
      R"("notices":["THINGS lump cut"],"md5":"d41d8cd98f00b204e9800998ecf8427e",)"
      R"("sha1":"da39a3ee5e6b4b0d3255bfef95601890afd80709"})"
      "\n"
      R"({"kind":"level","path":"maps/demo.zip","member":"pack/demo.wad","level":"MAP01","format":"doom",)"
      R"("counted":true,"groups":{"hard":{"things":{"1":1,"2":0,"3":0,"4":0,"DEATHMATCH":4,)"
      R"("HUM":3,"SS":0,"SRG":0,"COM":0,"IMP":2,"DEM":0,"SPT":0,"LS":0,"CAC":0,"HKN":0,"BOH":0,"ARA":0,"PE":0,)"
      R"("REV":0,"MAN":0,"ARV":0,"SPM":0,"CYB":0,"BS":0,"KEE":0,)"
      R"("CSW":0,"SHT":1,"DBL":0,"CHG":0,"RKL":0,"PLS":0,"BFG":0,"CLP":4,"4SH":2,"ROK":0,"CEL":0,"BAM":0,)"
      R"("BSH":0,"BRK":0,"BCE":0,"BPK":0,)"
      R"("STM":2,"MED":0,"HEA":0,"ARM":1,"GRE":0,"BLU":0,"MEG":0,"SOU":0,"VUL":0,"VIS":0,"BER":0,"RAD":0,)"
      R"("MAP":0,"LIT":0,"BAR":0,"YKE":1,"RKE":0,"BKE":0},)"
      R"("monsters":5,"health_percent":20,"armor_percent":1,"monster_total":18,"firepower_total":217,)"
      R"("ratio":0.0829,"ratio_kind":"ratio"}},)"
      R"("linedefs":{"exits":1,"secret_exits":0,"crushers":2,"teleporters":3},)"
      R"("sectors":{"ends":0,"secrets":5,"damage_areas":6},"reject_bytes":1234,"uncounted_reason":null,)"
      R"("extended":null})"
      "\n"
      R"({"kind":"level","path":"maps/demo.zip","member":"pack/demo.wad","level":"MAP02","format":"hexen",)"
      R"("counted":false,"groups":null,"linedefs":null,"sectors":null,"reject_bytes":null,)"
      R"("uncounted_reason":"Hexen format","extended":null})"
      "\n";
  // Compared as bytes, because a parser would hide spacing and the way numbers are written. 18/217
  // is 0.082949..., so four decimals give 0.0829 and not 0.0830. The line ends in the expected
  // text are ordinary literals, since \n inside a raw string would be two characters.
  EXPECT_EQ(jsonOf(demoFile(), true), expected);
}

TEST(JsonWriter, HashesOnlyWhenAskedFor) {
  const std::vector<json> records = recordsOf(jsonOf(demoFile(), false));
  // One file record and two level records. This is an ASSERT because the lines below index into
  // the vector.
  ASSERT_EQ(records.size(), 3U);
  // Without the option the key is absent, not null. contains is used because operator[] on a const
  // json requires the key to exist.
  EXPECT_FALSE(records[0].contains("md5"));
  EXPECT_FALSE(records[0].contains("sha1"));
  EXPECT_EQ(records[0]["notices"], json::array({"THINGS lump cut"}));
}

TEST(JsonWriter, AnUnreadableFileIsOneErrorRecordAndNothingElse) {
  WadFigures wad = demoFile();
  // The levels, notices and digests of demoFile stay set, and hashes are asked for below, yet the
  // error displaces them: the record holds just kind, path, member and error.
  wad.error = "cannot open: Permission denied";
  EXPECT_EQ(jsonOf(wad, true), R"({"kind":"error","path":"maps/demo.zip","member":"pack/demo.wad",)"
                               R"("error":"cannot open: Permission denied"})"
                               "\n");
  // A file outside an archive keeps the member key with null, so the error record has the same
  // keys in both forms.
  wad.member.reset();
  EXPECT_EQ(jsonOf(wad),
            R"({"kind":"error","path":"maps/demo.zip","member":null,"error":"cannot open: Permission denied"})"
            "\n");
}

TEST(JsonWriter, AFileWithoutLevelsAndALevelWithoutAName) {
  // With no levels the file record stands alone, and its empty notices are written as [] rather
  // than left out.
  EXPECT_EQ(jsonOf(fileOf("empty.wad", {})),
            R"({"kind":"file","path":"empty.wad","member":null,"size":4096,"wad_type":"PWAD","lumps":11,"notices":[]})"
            "\n");
  const std::vector<json> records = recordsOf(jsonOf(fileOf("a.wad", {levelOf(std::nullopt, {})})));
  ASSERT_EQ(records.size(), 2U);
  EXPECT_TRUE(records[1]["level"].is_null());
  EXPECT_TRUE(records[1]["counted"].get<bool>());
  // Counted but with no group examined: an empty object, where the uncounted level of demoFile has
  // null.
  EXPECT_EQ(records[1]["groups"], json::object());
  // A null here does not mean the level was uncounted, for counted is true two checks above.
  EXPECT_TRUE(records[1]["reject_bytes"].is_null());
}

// One row of the test below: a group as the writer receives it, and the figures its JSON must
// hold.
struct GroupCase {
  const char* what;
  GroupFigures group;
  std::int64_t monsters;
  std::int64_t health;
  // Kept as text because the parsed number would lose the trailing zeros: 160.0 and 160.0000 read
  // back equal.
  const char* ratioText;  // as it must stand after "ratio":
  const char* ratioKind;
  // Empty stands for JSON null, which differs from a total of 0. The same goes for the firepower
  // total.
  std::optional<std::int64_t> monsterTotal;
  std::optional<std::int64_t> firepowerTotal;
};

GroupFigures hugeGroup() {
  GroupFigures g;
  g.group = Group::Medium;
  // HUM is a monster column and BKE is not, so the monster count is exactly kHuge and does not
  // depend on how an overflowing sum is handled.
  g.tally = tallyOf({{Column::HUM, kHuge}, {Column::BKE, kHuge}});
  // Set by hand instead of derived from the tally. The two totals differ by one, so exchanging
  // them would show, and so would a detour through double, which rounds both to the same value.
  g.derived = {kHuge, kHuge, RatioKind::Ratio, kHuge, kHuge - 1, 1.0F};
  return g;
}

GroupFigures handRatio(float ratio) {
  GroupFigures g = groupOf(Group::Easy, {{Column::CYB, 1}});
  // Only the ratio is replaced; the totals stay those of one CYB, 400 and 50. Their quotient is 8,
  // so the test passes only if the writer prints the stored ratio instead of dividing again.
  g.derived.ratio = ratio;
  return g;
}

TEST(JsonWriter, EachGroupsFiguresReadBack) {
  // The rows cover both reasons for a null ratio. Without monsters the monster total is 0 and the
  // firepower total null; with a BS both totals are null, though the monsters still count 1 + 2 =
  // 3. The hand-set ratios check the rounding: 123.45F is really 123.449997 and prints as
  // 123.4500, and 0.00006 rounds up to 0.0001 and must not turn into an exponent form.
  const GroupCase cases[] = {
      {"zero counts", groupOf(Group::Easy, {}), 0, 0, "null", "no_monsters", 0, std::nullopt},
      {"a boss brain makes the group time-based", groupOf(Group::Hard, {{Column::BS, 1}, {Column::HUM, 2}}), 3, 0,
       "null", "time_based", std::nullopt, std::nullopt},
      // 20 x 400 / 50: the report prints "%160.0000".
      {"a ratio of 100 or more", groupOf(Group::Easy, {{Column::CYB, 20}, {Column::MED, 2}}), 20, 50, "160.0000",
       "ratio", 8000, 50},
      {"the report's four decimals of the single-precision ratio", handRatio(123.45F), 1, 0, "123.4500", "ratio", 400,
       50},
      {"a small ratio", handRatio(0.00006F), 1, 0, "0.0001", "ratio", 400, 50},
      {"the largest counts", hugeGroup(), kHuge, kHuge, "1.0000", "ratio", kHuge, kHuge - 1},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string lines = jsonOf(fileOf("a.wad", {levelOf("E1M1", {c.group})}));
    const std::vector<json> records = recordsOf(lines);
    ASSERT_EQ(records.size(), 2U);
    const json& groups = records[1]["groups"];
    // Must hold before begin() is dereferenced on the next line.
    ASSERT_EQ(groups.size(), 1U);
    const json& g = groups.begin().value();
    EXPECT_EQ(groups.begin().key(), c.group.group == Group::Easy     ? "easy"
                                    : c.group.group == Group::Medium ? "medium"
                                                                     : "hard");
    // Stops the test on a wrong size, because the loop below uses its position as an index into
    // the column table and the counts, and a longer object would run past their ends.
    ASSERT_EQ(g["things"].size(), 59U);
    std::size_t column = 0;
    // ordered_json yields the members as they were written, so comparing by position checks the
    // order of the columns as well as their names and values.
    for (const auto& [name, n] : g["things"].items()) {
      EXPECT_EQ(name, kThingColumns[column].name);
      EXPECT_EQ(n.get<std::int64_t>(), c.group.tally.counts[column]);
      ++column;
    }
    EXPECT_EQ(g["monsters"].get<std::int64_t>(), c.monsters);
    EXPECT_EQ(g["health_percent"].get<std::int64_t>(), c.health);
    EXPECT_EQ(g["ratio_kind"], c.ratioKind);
    // Searched in the raw text to see the digits themselves. The comma after the number rules out
    // a longer one: 0.0001 would otherwise match the start of 0.00012.
    EXPECT_NE(lines.find(std::string("\"ratio\":") + c.ratioText + ","), std::string::npos) << lines;
    EXPECT_EQ(g["monster_total"].is_null(), !c.monsterTotal);
    if (c.monsterTotal) {
      EXPECT_EQ(g["monster_total"].get<std::int64_t>(), *c.monsterTotal);
    }
    EXPECT_EQ(g["firepower_total"].is_null(), !c.firepowerTotal);
    if (c.firepowerTotal) {
      EXPECT_EQ(g["firepower_total"].get<std::int64_t>(), *c.firepowerTotal);
    }
  }
}

// Numbers are written from tables of digit pairs below 10,000 and by the library
// above: every column at one of the edges between those ways and widths,
// with the same edges in the level's other numbers.
TEST(JsonWriter, CountsOfEveryWidthReadBack) {
  constexpr std::int64_t kEdges[] = {0, 1, 9, 10, 11, 42, 98, 99, 100, 101, 999, 1000, 9999, 10000, 65535, kHuge};
  GroupFigures group = groupOf(Group::Medium, {});
  // The sixteen edges repeat over the 59 columns, so each is written at least three times. Columns
  // 15, 31 and 47 receive kHuge; of these only 15, BOH, is a monster.
  for (std::size_t c = 0; c < group.tally.counts.size(); ++c) group.tally.counts[c] = kEdges[c % std::size(kEdges)];
  // Must follow the filling of the counts, or the derived figures would still be those of the
  // empty group.
  group.derived = deriveFigures(group.tally);
  LevelFigures level = levelOf("MAP07", {group});
  level.linedefs.exits = 9;
  level.linedefs.secretExits = 10;
  level.linedefs.crushers = 99;
  level.linedefs.teleporters = 100;
  level.sectors.ends = 0;
  level.sectors.secrets = 1000;
  level.sectors.damageAreas = 101;
  level.rejectBytes = 9999;
  const std::string lines = jsonOf(fileOf("edges.wad", {level}));
  const std::vector<json> records = recordsOf(lines);
  ASSERT_EQ(records.size(), 2U);
  const json& things = records[1]["groups"]["medium"]["things"];
  ASSERT_EQ(things.size(), 59U);
  std::string expected;
  // Builds the expected object with std::to_string, independently of the writer's own number code.
  // The first column opens the brace and the later ones begin with a comma.
  for (std::size_t c = 0; c < kThingColumns.size(); ++c) {
    EXPECT_EQ(things[std::string(kThingColumns[c].name)].get<std::int64_t>(), group.tally.counts[c]);
    expected +=
        (c == 0 ? "{\"" : ",\"") + std::string(kThingColumns[c].name) + "\":" + std::to_string(group.tally.counts[c]);
  }
  // Taking in the closing brace and the key after it makes this an exact match of the whole
  // object: an extra column or a space would break it.
  EXPECT_NE(lines.find("\"things\":" + expected + "},\"monsters\":"), std::string::npos) << lines;
  // The largest count among the monsters' (HUM to KEE) and others beside
  // it: their sum stops at the largest value rather than wrap.
  static_assert(columnIndex(Column::HUM) <= 15 && columnIndex(Column::KEE) >= 15);
  EXPECT_EQ(records[1]["groups"]["medium"]["monsters"].get<std::int64_t>(), kHuge);
  const json& linedefs = records[1]["linedefs"];
  EXPECT_EQ(linedefs["exits"], 9);
  EXPECT_EQ(linedefs["secret_exits"], 10);
  EXPECT_EQ(linedefs["crushers"], 99);
  EXPECT_EQ(linedefs["teleporters"], 100);
  const json& sectors = records[1]["sectors"];
  EXPECT_EQ(sectors["ends"], 0);
  EXPECT_EQ(sectors["secrets"], 1000);
  EXPECT_EQ(sectors["damage_areas"], 101);
  EXPECT_EQ(records[1]["reject_bytes"], 9999);
}

// The counts 1, 2 and 3 differ, so a group's figures written under another group's name would
// show.
TEST(JsonWriter, GroupsStandInTheirOrderWithTheirNames) {
  const std::vector<json> records = recordsOf(jsonOf(fileOf(
      "a.wad", {levelOf("E1M1", {groupOf(Group::Easy, {{Column::IMP, 1}}), groupOf(Group::Medium, {{Column::IMP, 2}}),
                                 groupOf(Group::Hard, {{Column::IMP, 3}})})})));
  std::vector<std::string> names;
  // Relies on ordered_json: the default json type sorts its keys and would give easy, hard, medium
  // whatever the writer did.
  for (const auto& [name, group] : records[1]["groups"].items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"easy", "medium", "hard"}));
  EXPECT_EQ(records[1]["groups"]["hard"]["things"]["IMP"], 3);
  EXPECT_EQ(records[1]["groups"]["medium"]["monsters"], 2);
}

// A name's raw bytes and what the record must make of them. The rows serve both the test of the
// fields and the one that runs Python.
struct NameCase {
  const char* what;
  std::string bytes;
  std::string written;             // the UTF-8 text the record holds
  std::optional<std::string> hex;  // path_hex / member_hex, when the bytes were not UTF-8
};

// The UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

// Each byte that belongs to no valid sequence becomes its own U+FFFD: the two bytes E2 82 give
// two, the three of a surrogate give three. The hex covers the whole name, good bytes included, in
// lower case with two digits a byte.
const std::vector<NameCase>& nameCases() {
  // Some literals are split before a "b" because a \x escape takes in every hex digit that
  // follows, so "\x80b" would be read as one escape. The table is built on the first call, made
  // from a running test, when kFffd is already initialised.
  static const std::vector<NameCase> cases = {
      {"ASCII", "maps/e1.wad", "maps/e1.wad", std::nullopt},
      {"two-byte UTF-8", "caf\xC3\xA9.wad", "caf\xC3\xA9.wad", std::nullopt},
      {"four-byte UTF-8",
       "a\xF0\x9F\x98\x80"
       "b",
       "a\xF0\x9F\x98\x80"
       "b",
       std::nullopt},
      {"a Latin-1 byte", "caf\xE9.wad", "caf" + kFffd + ".wad", "636166e92e776164"},
      {"a sequence cut short", "\xE2\x82.wad", kFffd + kFffd + ".wad", "e2822e776164"},
      {"an overlong slash",
       "a\xC0\xAF"
       "b",
       "a" + kFffd + kFffd + "b", "61c0af62"},
      {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd, "eda080"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, "f4908080"},
      {"a lone continuation byte", "x\x80", "x" + kFffd, "7880"},
  };
  return cases;
}

TEST(JsonWriter, PathsAndMembersAreValidUtf8WithTheirBytesBeside) {
  for (const NameCase& c : nameCases()) {
    SCOPED_TRACE(c.what);
    // The level is there so that the names are checked in a level record as well as in the file
    // record.
    WadFigures wad = fileOf(c.bytes, {levelOf("MAP01", {groupOf(Group::Easy, {})})});
    wad.member = "dir/" + c.bytes;
    const std::string lines = jsonOf(wad);
    for (const json& record : recordsOf(lines)) {
      EXPECT_EQ(record["path"], c.written);
      EXPECT_EQ(record["member"], "dir/" + c.written);
      // For valid UTF-8 the hex key is left out altogether, not written as null.
      EXPECT_EQ(record.contains("path_hex"), c.hex.has_value());
      EXPECT_EQ(record.contains("member_hex"), c.hex.has_value());
      if (c.hex) {
        EXPECT_EQ(record["path_hex"], *c.hex);
        // 6469722f is "dir/", put before the same bytes in the member, so the hex spans the full
        // member name too.
        EXPECT_EQ(record["member_hex"], "6469722f" + *c.hex);
      }
    }
    // Each hex field stands right after its text.
    if (c.hex) {
      EXPECT_NE(lines.find("\",\"path_hex\":\"" + *c.hex + "\",\"member\":"), std::string::npos);
    }
  }
}

// A path longer than the piece of a record the writer gathers at once: each
// record still reads back whole, the path exact, the figures after it too.
TEST(JsonWriter, APathOfManyKilobytesStaysWholeInEachRecord) {
  // The quote after the 20,000 letters needs an escape, so escaping is exercised far into the path
  // and not just near its start.
  const std::string path = std::string(20000, 'a') + "\"/b.wad";
  WadFigures wad = fileOf(path, {demoDoomLevel(), levelOf("MAP02", {groupOf(Group::Easy, {{Column::IMP, 12}})})});
  wad.member = std::string(9000, 'm');
  const std::vector<json> records = recordsOf(jsonOf(wad));
  ASSERT_EQ(records.size(), 3U);
  for (const json& record : records) {
    EXPECT_EQ(record["path"], path);
    EXPECT_EQ(record["member"], wad.member);
  }
  // The last record repeats both long names before its own figures, so these values show that
  // nothing after the names was lost or displaced.
  EXPECT_EQ(records[2]["level"], "MAP02");
  EXPECT_EQ(records[2]["groups"]["easy"]["things"]["IMP"], 12);
}

// Extended figures the same as the report's are the report's bytes copied
// from the record's buffer when they fit there again (small counts) and
// written afresh when not (the largest counts); figures that differ from the
// report's by one count are written afresh. A long path fills the buffer
// before the level's figures begin.
TEST(JsonWriter, ExtendedFiguresReadBackWhetherTheSameAsTheReportsOrNot) {
  // Eight combinations: small or largest counts, a short or a long path, and extended figures
  // equal to the report's or not.
  for (const std::int64_t big : {std::int64_t{7}, kHuge}) {
    for (const std::size_t pathSize : {std::size_t{8}, std::size_t{7000}}) {
      for (const bool same : {true, false}) {
        SCOPED_TRACE(testing::Message() << big << " " << pathSize << (same ? " same" : " one count differs"));
        // Every count `big` but the hard group's MED.
        const auto groupWith = [big](Group group, std::int64_t med) {
          GroupFigures g = groupOf(group, {});
          g.tally.counts.fill(big);
          g.tally.counts[static_cast<std::size_t>(columnIndex(Column::MED))] = med;
          // Derived only once MED has its final value, so a changed count carries through to the
          // figures made from it.
          g.derived = deriveFigures(g.tally);
          return g;
        };
        LevelFigures level = levelOf(
            "MAP01", {groupWith(Group::Easy, big), groupWith(Group::Medium, big), groupWith(Group::Hard, 2)});
        level.linedefs = {1, 2, 3, big};
        level.sectors = {5, 6, big};
        level.rejectBytes = 99;
        // Starts as a copy of the level's own figures; the next line then replaces the hard group
        // alone, with MED 3 against 2.
        level.extended = ExtendedFigures{level.groups, level.linedefs, level.sectors};
        if (!same) level.extended->groups[2] = groupWith(Group::Hard, 3);
        const std::vector<json> records = recordsOf(jsonOf(fileOf(std::string(pathSize, 'p'), {level})));
        ASSERT_EQ(records.size(), 2U);
        const json& record = records[1];
        const json& extended = record["extended"];
        EXPECT_EQ(extended["linedefs"], record["linedefs"]);
        EXPECT_EQ(extended["sectors"], record["sectors"]);
        EXPECT_EQ(extended["groups"]["easy"], record["groups"]["easy"]);
        // Ties the copy to a known value, since comparing the two parts of a record would also
        // pass if both were wrong in the same way.
        EXPECT_EQ(extended["groups"]["easy"]["things"]["BKE"], big);
        EXPECT_EQ(extended["groups"]["medium"], record["groups"]["medium"]);
        EXPECT_EQ(extended["groups"]["hard"] == record["groups"]["hard"], same);
        EXPECT_EQ(extended["groups"]["hard"]["things"]["MED"], same ? 2 : 3);
        // The report's own group keeps 2 even when the extended one holds 3, so neither was
        // written from the other's figures.
        EXPECT_EQ(record["groups"]["hard"]["things"]["MED"], 2);
        EXPECT_EQ(record["reject_bytes"], 99);
      }
    }
  }
}

TEST(JsonWriter, ControlCharactersQuotesAndBackslashesAreEscaped) {
  // Twelve bytes, ending in the control characters 0x01 and 0x1F and in 0x7F, which lies outside
  // the range JSON requires to be escaped.
  WadFigures wad = fileOf(std::string("a\"b\\c\nd\te\x01\x1F\x7F", 12), {});
  // The length 9 is needed: built from the bare literal, the string would end at the zero byte and
  // lose "here".
  wad.notices = {std::string("cut\r\0here", 9)};
  EXPECT_EQ(jsonOf(wad),
            "{\"kind\":\"file\",\"path\":\"a\\\"b\\\\c\\nd\\te\\u0001\\u001f\x7F\",\"member\":null,\"size\":4096,"
            "\"wad_type\":\"PWAD\",\"lumps\":11,\"notices\":[\"cut\\r\\u0000here\"]}\n");
}

TEST(JsonWriter, LevelNamesAndNoticesAreMadeValidUtf8) {
  // Five bytes, the last of them zero. The zero is valid UTF-8 and must survive, while 0xFF
  // becomes U+FFFD.
  WadFigures wad = fileOf("a.wad", {levelOf(std::string("MAP\xFF\x00", 5), {})});
  wad.notices = {"lump \x9A cut"};
  const std::vector<json> records = recordsOf(jsonOf(wad));
  EXPECT_EQ(records[0]["notices"][0], "lump " + kFffd + " cut");
  EXPECT_EQ(records[1]["level"], std::string("MAP") + kFffd + std::string("\0", 1));
}

// The whole output of names that are not UTF-8, read by Python as strict
// UTF-8 JSON, one record a line.
TEST(JsonWriter, PythonReadsEveryLineAsUtf8Json) {
  std::string all;
  for (const NameCase& c : nameCases()) {
    // The control character and newline added to the path would break the line in two if they were
    // written raw.
    WadFigures wad = fileOf(c.bytes + "\x01\n", {levelOf(c.bytes, {groupOf(Group::Hard, {{Column::BS, 1}})})});
    wad.member = c.bytes;
    wad.notices = {c.bytes};
    all += jsonOf(wad, true);
    // With an error set the same file gives one record instead of two, so each name adds three
    // lines in all.
    wad.error = c.bytes;
    all += jsonOf(wad, true);
  }
  TempDir dir;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it. Binary mode keeps the bytes from being translated.
  std::ofstream(dir.file("out.jsonl"), std::ios::binary) << all;
  // newline='\n' makes Python split at that byte alone. Bad UTF-8 or a line that json.loads
  // rejects raises an exception, which ends the script with a failing status before it prints the
  // count.
  const ProgramRun run = runProgram("/usr/bin/python3", "", dir.path(), 20.0,
                                    {"-c",
                                     "import json,sys\n"
                                     "n=0\n"
                                     "for line in open(sys.argv[1],encoding='utf-8',errors='strict',newline='\\n'):\n"
                                     "  json.loads(line); n+=1\n"
                                     "print(n)\n",
                                     dir.file("out.jsonl")});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // Nine names at three records each make 27, followed by the newline that print adds.
  EXPECT_EQ(run.out, std::to_string(nameCases().size() * 3) + "\n");
}

}  // namespace
}  // namespace maplog::test

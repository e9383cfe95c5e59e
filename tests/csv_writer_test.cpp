// maplog's CSV: the header and rows byte for byte, and every row read back
// by a strict RFC 4180 reader, names with commas, quotes and line breaks
// included.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maplog/record_writer.h"
#include "support/archive_builder.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/writer_figures.h"

namespace maplog::test {
namespace {

using Row = std::vector<std::string>;

// RFC 4180 as written: records end with CR LF, a field is either plain (no
// comma, quote, CR or LF) or quoted with its quotes doubled. Anything else
// throws.
std::vector<Row> readCsv(const std::string& text) {
  // The index i stands at the start of a record on each turn of the outer loop, so a text that
  // ends with CR LF gives no extra empty row, and an empty text gives no rows at all. For example,
  // a,"b""c" followed by CR LF becomes one row with the fields a and b"c.
  std::vector<Row> rows;
  std::size_t i = 0;
  while (i < text.size()) {
    Row row;
    // One turn per field. A comma goes round again even when nothing follows it, so "a," before CR
    // LF gives two fields, the second one empty.
    for (;;) {
      std::string field;
      // A quote opens a quoted field only as the first character of the field; further on in a
      // plain field it throws.
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size()) throw std::runtime_error("unclosed quote");
          if (text[i] == '"') {
            // Two quotes together stand for one in the value, so the pair has to be looked for
            // before a single quote may close the field.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // Inside quotes everything else is taken as it is, commas, CR and LF included.
          field.push_back(text[i++]);
        }
      } else {
        // The CR is left unread here. Whether it starts a real CR LF is decided where the record
        // end is checked, so a lone CR throws there.
        while (i < text.size() && text[i] != ',' && text[i] != '\r') {
          if (text[i] == '"' || text[i] == '\n') throw std::runtime_error("quote or LF in a plain field");
          field.push_back(text[i++]);
        }
      }
      row.push_back(field);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      // This also catches text after a closing quote and a last record cut off before its CR LF.
      // At the very end of the text, i equals its size, which compare allows: it then compares an
      // empty piece, finds it unequal and the reader throws.
      if (text.compare(i, 2, "\r\n") != 0) throw std::runtime_error("record not ended by CR LF");
      i += 2;
      break;
    }
    rows.push_back(row);
  }
  return rows;
}

// Joins the pieces in the order begin, one call of file for each entry, end. Only the format is
// set; the other options keep their defaults, and the expected header then has no md5 and sha1
// columns.
std::string csvOf(const std::vector<WadFigures>& files) {
  OutputOptions options;
  options.format = OutputFormat::Csv;
  const auto writer = makeRecordWriter(options);
  std::string out = writer->begin();
  for (const WadFigures& wad : files) out += writer->file(wad);
  return out + writer->end();
}

// Every data row as column name to value, each row checked to be as long as
// the header.
std::vector<std::map<std::string, std::string>> recordsOf(const std::string& csv) {
  const std::vector<Row> rows = readCsv(csv);
  EXPECT_FALSE(rows.empty());
  std::vector<std::map<std::string, std::string>> records;
  // Row 0 is the header and supplies the keys, so record 0 is the second row of the text.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
    std::map<std::string, std::string> record;
    // Bounded by both lengths, so a row that is too long or too short is reported by the check
    // above instead of being read past its end. A column that a short row lacks makes at() throw
    // in the test.
    for (std::size_t c = 0; c < rows[r].size() && c < rows[0].size(); ++c) record[rows[0][c]] = rows[r][c];
    records.push_back(record);
  }
  return records;
}

// 9223372036854775807, a value a double cannot hold exactly, so a count that went through floating
// point would read back with other digits.
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

// There are 84 columns, and the runs of commas in the expected rows are counted from that. The
// MAP02 row fills 5 and leaves 75 empty, which reaches things.BKE, column 80, with four text
// columns after it. The row of the missing file fills only columns 1 and 84. A new column changes
// those counts as well as this text.
const std::string kHeader =
    "path,member,level,format,counted,group,monsters,health_percent,armor_percent,monster_total,firepower_total,"
    "ratio,ratio_kind,linedefs.exits,linedefs.secret_exits,linedefs.crushers,linedefs.teleporters,sectors.ends,"
    "sectors.secrets,sectors.damage_areas,reject_bytes,"
    "things.1,things.2,things.3,things.4,things.DEATHMATCH,"
    "things.HUM,things.SS,things.SRG,things.COM,things.IMP,things.DEM,things.SPT,things.LS,things.CAC,things.HKN,"
    "things.BOH,things.ARA,things.PE,things.REV,things.MAN,things.ARV,things.SPM,things.CYB,things.BS,things.KEE,"
    "things.CSW,things.SHT,things.DBL,things.CHG,things.RKL,things.PLS,things.BFG,things.CLP,things.4SH,"
    "things.ROK,things.CEL,things.BAM,things.BSH,things.BRK,things.BCE,things.BPK,"
    "things.STM,things.MED,things.HEA,things.ARM,things.GRE,things.BLU,things.MEG,things.SOU,things.VUL,"
    "things.VIS,things.BER,things.RAD,things.MAP,things.LIT,things.BAR,things.YKE,things.RKE,things.BKE,"
    "path_hex,member_hex,uncounted_reason,error\r\n";

TEST(CsvWriter, HeaderAndRowsByteForByte) {
  const LevelFigures map01 = demoDoomLevel();
  LevelFigures map02 = levelOf("MAP02", {});
  // The level is given no groups and is marked as not counted, yet it must still get a row of its
  // own, with "false" under counted.
  map02.format = LevelFormat::Udmf;
  map02.counted = false;
  map02.uncountedReason = "UDMF, not counted yet";
  WadFigures wad = fileOf("maps/demo.zip", {map01, map02});
  wad.member = "pack/demo.wad";
  WadFigures missing = fileOf("gone.wad", {});
  missing.error = "no such file";
  // The figures as in the JSON Lines test: health 20, armour 1, totals 18 and
  // 217, ratio 0.0829; then the counts in column order. The UDMF level has
  // its figures empty and its reason quoted for the comma; the missing file
  // has only its path and its error.
  const std::string expected =
      kHeader +
      "maps/demo.zip,pack/demo.wad,MAP01,doom,true,hard,5,20,1,18,217,0.0829,ratio,1,0,2,3,0,5,6,1234,"
      "1,0,0,0,4,"
      "3,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
      "0,1,0,0,0,0,0,4,2,0,0,0,0,0,0,0,"
      "2,0,0,1,0,0,0,0,0,0,0,0,0,0,0,1,0,0,"
      ",,,\r\n"
      "maps/demo.zip,pack/demo.wad,MAP02,udmf,false" +
      std::string(75, ',') +
      ",,,\"UDMF, not counted yet\",\r\n"
      "gone.wad," +
      std::string(78, ',') + ",,,,no such file\r\n";
  EXPECT_EQ(csvOf({wad, missing}), expected);
}

// The expected texts are the fields as read back, and "" means an empty field. Their order here is
// not the column order of the CSV: ratio and ratioKind come before the two totals.
struct GroupCase {
  const char* what;
  GroupFigures group;
  const char* monsters;
  const char* ratio;
  const char* ratioKind;
  const char* monsterTotal;
  const char* firepowerTotal;
};

// The derived figures are set by hand, so the test is about writing large values and not about
// working them out. The two totals differ by one, so a swap or a rounding of either would show.
GroupFigures hugeGroup() {
  GroupFigures g;
  g.group = Group::Medium;
  g.tally = tallyOf({{Column::HUM, kHuge}, {Column::BKE, kHuge}});
  g.derived = {kHuge, kHuge, RatioKind::Ratio, kHuge, kHuge - 1, 1.0F};
  return g;
}

TEST(CsvWriter, EachGroupsFiguresReadBack) {
  const GroupCase cases[] = {
      {"zero counts", groupOf(Group::Easy, {}), "0", "", "no_monsters", "0", ""},
      {"time-based", groupOf(Group::Hard, {{Column::BS, 1}, {Column::IMP, 4}}), "5", "", "time_based", "", ""},
      {"a ratio of 100 or more", groupOf(Group::Easy, {{Column::CYB, 20}}), "20", "160.0000", "ratio", "8000", "50"},
      {"the largest counts", hugeGroup(), "9223372036854775807", "1.0000", "ratio", "9223372036854775807",
       "9223372036854775806"},
  };
  // The cases keep zero and empty apart. With no monsters the monster total is "0" but the
  // firepower total and ratio are empty; a time-based group has both totals empty though its
  // counts are written. For 20 CYB, 8000 / 50 gives 160, written with four decimals.
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto records = recordsOf(csvOf({fileOf("a.wad", {levelOf("E1M1", {c.group})})}));
    ASSERT_EQ(records.size(), 1U);
    const auto& r = records[0];
    EXPECT_EQ(r.at("group"), c.group.group == Group::Easy     ? "easy"
                             : c.group.group == Group::Medium ? "medium"
                                                              : "hard");
    EXPECT_EQ(r.at("counted"), "true");
    EXPECT_EQ(r.at("monsters"), c.monsters);
    EXPECT_EQ(r.at("ratio"), c.ratio);
    EXPECT_EQ(r.at("ratio_kind"), c.ratioKind);
    EXPECT_EQ(r.at("monster_total"), c.monsterTotal);
    EXPECT_EQ(r.at("firepower_total"), c.firepowerTotal);
    EXPECT_EQ(r.at("health_percent"), std::to_string(c.group.derived.health));
    // The names come from the column table itself, so a table entry that has no column in the
    // header makes at() throw.
    for (std::size_t col = 0; col < kThingColumns.size(); ++col) {
      EXPECT_EQ(r.at("things." + std::string(kThingColumns[col].name)), std::to_string(c.group.tally.counts[col]));
    }
    EXPECT_EQ(r.at("reject_bytes"), "");
  }
}

TEST(CsvWriter, OneRowPerLevelAndGroupOrOneWithTheGroupEmpty) {
  // A level with neither a name nor a group; it still has to give one row.
  LevelFigures none = levelOf(std::nullopt, {});
  LevelFigures three =
      levelOf("E1M2", {groupOf(Group::Easy, {{Column::IMP, 1}}), groupOf(Group::Medium, {{Column::IMP, 2}}),
                       groupOf(Group::Hard, {{Column::IMP, 3}})});
  // Zero is a known size and must be written as "0", unlike a size that was not set, which gives
  // an empty field.
  three.rejectBytes = 0;
  const auto records = recordsOf(csvOf({fileOf("a.wad", {none, three})}));
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(records[0].at("level"), "");
  EXPECT_EQ(records[0].at("group"), "");
  EXPECT_EQ(records[0].at("counted"), "true");
  EXPECT_EQ(records[0].at("things.IMP"), "");
  const char* groups[] = {"easy", "medium", "hard"};
  for (int g = 0; g < 3; ++g) {
    // Record 0 belongs to the level without groups, so the three groups start at record 1. Their
    // IMP counts 1, 2 and 3 show that each row has its own group's figures.
    EXPECT_EQ(records[1 + g].at("level"), "E1M2");
    EXPECT_EQ(records[1 + g].at("group"), groups[g]);
    EXPECT_EQ(records[1 + g].at("things.IMP"), std::to_string(g + 1));
    EXPECT_EQ(records[1 + g].at("reject_bytes"), "0");
  }
}

// The path holds all the characters that need quoting. Its quotes are doubled in the CSV and its
// CR LF stays inside the field, so only a reader that follows the quoting finds two records here.
TEST(CsvWriter, NamesWithCommasQuotesAndLineBreaksReadBack) {
  const std::string path = "my \"best\", maps\r\n.wad";
  const std::string member = "a,b\nc";
  WadFigures wad = fileOf(path, {levelOf("E1M1", {groupOf(Group::Easy, {})})});
  wad.member = member;
  WadFigures broken = fileOf("x.wad", {});
  broken.error = "lump \"THINGS\", cut";
  const auto records = recordsOf(csvOf({wad, broken}));
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].at("path"), path);
  EXPECT_EQ(records[0].at("member"), member);
  // The hex column stays empty for a name that is valid UTF-8, however much quoting it needs.
  EXPECT_EQ(records[0].at("path_hex"), "");
  EXPECT_EQ(records[1].at("error"), "lump \"THINGS\", cut");
  EXPECT_EQ(records[1].at("level"), "");
}

TEST(CsvWriter, NamesThatAreNotUtf8AreMendedWithTheirBytesBeside) {
  WadFigures wad = fileOf("caf\xE9.wad", {levelOf("MAP\x80", {groupOf(Group::Hard, {})})});
  wad.member = "\xFF,x";
  const auto records = recordsOf(csvOf({wad}));
  ASSERT_EQ(records.size(), 1U);
  // The byte E9 is not valid UTF-8 before a full stop, so it is replaced by U+FFFD, the bytes EF
  // BF BD. The hex beside it is of the bytes as given, in lower case: 63 61 66 e9 and then 2e 77
  // 61 64 for ".wad".
  EXPECT_EQ(records[0].at("path"), "caf\xEF\xBF\xBD.wad");
  EXPECT_EQ(records[0].at("path_hex"), "636166e92e776164");
  EXPECT_EQ(records[0].at("member"), "\xEF\xBF\xBD,x");
  EXPECT_EQ(records[0].at("member_hex"), "ff2c78");
  // A level name is mended in the same way, but the header has no hex column for it.
  EXPECT_EQ(records[0].at("level"), "MAP\xEF\xBF\xBD");
}

// --hash: every row ends with the file's md5 and sha1, after every other
// column (which keep their places), made by the real program for a file and
// an archive member and checked against md5sum and sha1sum; a file that
// could not be read has them empty. Without --hash the header is as before.
TEST(CsvWriter, WithHashesEveryRowEndsWithTheFilesMd5AndSha1) {
  TempDir dir;
  const Bytes wad = WadBuilder().level("MAP01", {{1, 7}, {3001, 7}}).level("MAP02", {{3004, 7}}).build();
  writeFile(dir.file("h.wad"), wad);
  // The archive member has the same bytes as the plain file, so one pair of digests serves for
  // both. A digest of the zip itself would not match.
  writeArchive(dir.file("h.zip"), ArchiveKind::Zip, {{"in/h.wad", wad}});
  const auto digest = [&](const std::string& tool) {
    const ProgramRun run = runProgram("/usr/bin/" + tool, "", dir.path(), 30.0, {"h.wad"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The tools print the digest, then a blank and the file name, so the text before the first
    // blank is the digest.
    return run.out.substr(0, run.out.find(' '));
  };
  const std::string md5 = digest("md5sum");
  const std::string sha1 = digest("sha1sum");
  // A tool that failed or printed something else must stop the test here, before its output is
  // used as the expected value.
  ASSERT_EQ(md5.size(), 32U);
  ASSERT_EQ(sha1.size(), 40U);

  const ProgramRun hashed =
      runProgram(maplogPath(), "", dir.path(), 30.0, {"--format", "csv", "--hash", "h.wad", "h.zip", "gone.wad"});
  // The missing file alone makes the status 1; the rows of the other two files are still expected
  // in the output.
  EXPECT_EQ(hashed.exitStatus, 1) << hashed.err;
  // The CR LF is cut from the end of the known header so that the two new names can follow its
  // last column.
  ASSERT_EQ(hashed.out.substr(0, hashed.out.find("\r\n") + 2), kHeader.substr(0, kHeader.size() - 2) + ",md5,sha1\r\n");
  const auto records = recordsOf(hashed.out);
  ASSERT_EQ(records.size(), 13U);  // two files of two levels in three groups, and the missing one
  for (const auto& record : records) {
    SCOPED_TRACE(record.at("path") + ":" + record.at("member") + " " + record.at("level"));
    const bool missing = record.at("path") == "gone.wad";
    EXPECT_EQ(record.at("error").empty(), !missing);
    EXPECT_EQ(record.at("md5"), missing ? "" : md5);
    EXPECT_EQ(record.at("sha1"), missing ? "" : sha1);
  }
  // The same rows as without --hash, each with the two fields added at its end.
  const ProgramRun plain =
      runProgram(maplogPath(), "", dir.path(), 30.0, {"--format", "csv", "h.wad", "h.zip", "gone.wad"});
  const std::vector<Row> plainRows = readCsv(plain.out);
  const std::vector<Row> hashedRows = readCsv(hashed.out);
  // Equal row counts are needed before the loop below, which uses one index for both lists.
  ASSERT_EQ(plainRows.size(), hashedRows.size());
  EXPECT_EQ(plainRows[0], readCsv(kHeader)[0]);
  for (std::size_t r = 0; r < plainRows.size(); ++r) {
    // Row 0 is compared too, so the header is held to the same rule: without its last two fields
    // it must equal the plain one.
    EXPECT_EQ(Row(hashedRows[r].begin(), hashedRows[r].end() - 2), plainRows[r]) << "row " << r;
  }
}

}  // namespace
}  // namespace maplog::test

// maplog's text: a file's block byte for byte, the wide columns under their
// names, names shown safely on a terminal, and rows within 100 columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "maplog/record_writer.h"
#include "support/writer_figures.h"

namespace maplog::test {
namespace {

std::string textOf(const WadFigures& wad, bool wide = false) {
  OutputOptions options;
  options.format = OutputFormat::Text;
  options.wide = wide;
  const auto writer = makeRecordWriter(options);
  return writer->begin() + writer->file(wad) + writer->end();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Column ends:   8 15    21     28     35        45   50    56    62    68    74   79   84    90      98
const std::string kHeader =
    "LEVEL    GROUP  MONST HEALTH ARMOUR     RATIO KEYS EXITS SEXIT CRUSH TELEP ENDS SECR DMGFL  REJECT\n";

TEST(TextWriter, AFilesBlockByteForByte) {
  LevelFigures map01 = levelOf("MAP01", {groupOf(Group::Hard, {{Column::HUM, 3},
                                                               {Column::IMP, 2},
                                                               {Column::SHT, 1},
                                                               {Column::CLP, 4},
                                                               {Column::SH4, 2},
                                                               {Column::STM, 2},
                                                               {Column::ARM, 1},
                                                               {Column::YKE, 1},
                                                               {Column::BKE, 2}})});
  map01.linedefs = {1, 0, 2, 3};
  map01.sectors = {0, 5, 6};
  map01.rejectBytes = 1234;
  const LevelFigures map02 = levelOf("MAP02", {groupOf(Group::Easy, {{Column::CYB, 20}, {Column::MED, 2}}),
                                               groupOf(Group::Hard, {{Column::BS, 1}, {Column::BLU, 1}})});
  LevelFigures unnamed = levelOf(std::nullopt, {groupOf(Group::Medium, {})});
  unnamed.rejectBytes = 0;
  LevelFigures map04 = levelOf("MAP04", {});
  map04.format = LevelFormat::Hexen;
  map04.counted = false;
  map04.uncountedReason = "BEHAVIOR lump";
  WadFigures wad = fileOf("maps/demo.zip", {map01, map02, unnamed, map04});
  wad.member = "pack/demo.wad";
  wad.notices = {"SECTORS lump cut at byte 100"};
  // MAP01: health 20, armour 1, ratio 18/217, keys 1 + 2. MAP02 easy: 20
  // cyberdemons over the base firepower of 50 is 160, health 2 x 25; hard
  // has a boss brain (timed), armour 200.
  const std::string expected =
      "maps/demo.zip (pack/demo.wad): PWAD, 4 levels\n"
      "  notice: SECTORS lump cut at byte 100\n" +
      kHeader +
      "MAP01    hard       5     20      1    0.0829    3     1     0     2     3    0    5     6    1234\n"
      "MAP02    easy      20     50      0 %160.0000    0     0     0     0     0    0    0     0       -\n"
      "MAP02    hard       1      0    200     timed    0     0     0     0     0    0    0     0       -\n"
      "-        medium     0      0      0      none    0     0     0     0     0    0    0     0       0\n"
      "MAP04    -      hexen level, not counted: BEHAVIOR lump\n"
      "\n";
  EXPECT_EQ(textOf(wad), expected);
}

TEST(TextWriter, ErrorsAndFilesWithoutLevels) {
  WadFigures missing = fileOf("gone.wad", {levelOf("MAP01", {})});
  missing.error = "no such file";
  EXPECT_EQ(textOf(missing), "gone.wad: error: no such file\n\n");
  WadFigures empty = fileOf("music.wad", {});
  empty.wadType = "IWAD";
  EXPECT_EQ(textOf(empty), "music.wad: IWAD, 0 levels\n\n");
  EXPECT_EQ(textOf(fileOf("one.wad", {levelOf("E1M1", {})})), "one.wad: PWAD, 1 level\n" + kHeader + "E1M1     -\n\n");
}

// --hash: the file's MD5 and SHA-1 on a line of their own under its heading.
TEST(TextWriter, HashesUnderTheHeading) {
  WadFigures wad = fileOf("one.wad", {levelOf("E1M1", {})});
  wad.md5 = "d41d8cd98f00b204e9800998ecf8427e";
  wad.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
  wad.notices = {"DIRECTORY CUT"};
  EXPECT_EQ(textOf(wad),
            "one.wad: PWAD, 1 level\n"
            "  md5 d41d8cd98f00b204e9800998ecf8427e  sha1 da39a3ee5e6b4b0d3255bfef95601890afd80709\n"
            "  notice: DIRECTORY CUT\n" +
                kHeader + "E1M1     -\n\n");
}

TEST(TextWriter, ControlBytesAndBadUtf8AreShownSafely) {
  // An escape sequence that would clear the screen, a bell, a C1 control
  // (U+009B, a terminal's one-byte CSI) and bytes that are not UTF-8.
  WadFigures wad = fileOf("a\x1B[2Jb\xFF.wad", {levelOf("MAP\x07\xC3\xA9", {groupOf(Group::Easy, {})})});
  wad.member =
      "m\xC2\x9B"
      "1m";
  wad.notices = {"cut\r\nhere"};
  const std::vector<std::string> lines = linesOf(textOf(wad));
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], "a?[2Jb\xEF\xBF\xBD.wad (m?1m): PWAD, 1 level");
  EXPECT_EQ(lines[1], "  notice: cut??here");
  // The level name is 5 characters wide as shown, so its group still starts
  // in column 10.
  EXPECT_EQ(lines[3].substr(0, 16), "MAP?\xC3\xA9    easy  ");
}

TEST(TextWriter, RowsFitIn100ColumnsWithLargeFigures) {
  GroupFigures big = groupOf(Group::Medium, {{Column::IMP, 99999}});
  big.derived.health = 99999;
  big.derived.armour = 99999;
  LevelFigures level = levelOf("MAP32", {big});
  level.linedefs = {9999, 9999, 9999, 9999};
  level.sectors = {999, 999, 9999};
  level.rejectBytes = 9999999;
  for (const std::string& line : linesOf(textOf(fileOf("a.wad", {level})))) {
    EXPECT_LE(line.size(), 100U) << line;
  }
}

// A level that is not counted keeps within 100 columns too: its reason goes on
// under the figures, broken between words; a word too long for a line (a
// namespace is the file's own text) is written whole on a line of its own.
TEST(TextWriter, ANotCountedLevelsReasonIsWrappedWithin100Columns) {
  LevelFigures hexen = levelOf("MAP01", {});
  hexen.format = LevelFormat::Hexen;
  hexen.counted = false;
  hexen.uncountedReason = "thing type 3000 (Polyobject Anchor) is Hexen's: the level is made for Hexen, not Doom";
  LevelFigures udmf = levelOf("MAP02", {});
  udmf.format = LevelFormat::Udmf;
  udmf.counted = false;
  const std::string longWord(120, 'A');
  udmf.uncountedReason = "UDMF namespace \"\x1B" + longWord + "\" is not counted";
  const std::string text = textOf(fileOf("a.wad", {hexen, udmf}));
  EXPECT_EQ(text,
            "a.wad: PWAD, 2 levels\n" + kHeader +
                "MAP01    -      hexen level, not counted: thing type 3000 (Polyobject Anchor) is Hexen's: the level\n"
                "                is made for Hexen, not Doom\n"
                "MAP02    -      udmf level, not counted: UDMF namespace\n"
                "                \"?" +
                longWord +
                "\"\n"
                "                is not counted\n"
                "\n");
  for (const std::string& line : linesOf(text)) {
    if (line.find(longWord) == std::string::npos) {
      EXPECT_LE(line.size(), 100U) << line;
    }
  }
}

TEST(TextWriter, WideAddsTheCountsUnderTheReportsColumnNames) {
  const GroupFigures g =
      groupOf(Group::Hard, {{Column::Coop1, 1}, {Column::Deathmatch, 8}, {Column::SH4, 12}, {Column::BKE, 3}});
  const std::vector<std::string> lines = linesOf(textOf(fileOf("a.wad", {levelOf("E1M1", {g})}), true));
  ASSERT_EQ(lines.size(), 4U);  // heading, header, row, the block's empty line
  const std::string& header = lines[1];
  const std::string& row = lines[2];
  ASSERT_EQ(header.substr(0, kHeader.size() - 1), kHeader.substr(0, kHeader.size() - 1));
  // Each count stands right-aligned under its name: it ends where the name ends.
  std::size_t from = kHeader.size() - 1;
  for (std::size_t c = 0; c < kThingColumns.size(); ++c) {
    SCOPED_TRACE(std::string(kThingColumns[c].name));
    const std::size_t nameAt = header.find(std::string(" ") + std::string(kThingColumns[c].name), from);
    ASSERT_NE(nameAt, std::string::npos);
    from = nameAt + 1 + kThingColumns[c].name.size();
    const std::string value = std::to_string(g.tally.counts[c]);
    EXPECT_EQ(row.substr(from - value.size() - 1, value.size() + 1), " " + value);
  }
  EXPECT_EQ(from, header.size());
  EXPECT_EQ(row.size(), header.size());
}

// A count wider than its column is written whole and pushes the rest of the
// row right: every value still stands apart.
TEST(TextWriter, AHugeCountIsNeverCut) {
  constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
  GroupFigures g = groupOf(Group::Easy, {{Column::BAR, kHuge}, {Column::YKE, 2}});
  g.tally.counts[static_cast<std::size_t>(columnIndex(Column::IMP))] = kHuge;
  const std::vector<std::string> lines = linesOf(textOf(fileOf("a.wad", {levelOf("E1M1", {g})}), true));
  ASSERT_EQ(lines.size(), 4U);
  std::istringstream row(lines[2]);
  std::vector<std::string> fields;
  for (std::string field; row >> field;) fields.push_back(field);
  ASSERT_EQ(fields.size(), 15U + 59U);
  EXPECT_EQ(fields[2], "9223372036854775807");  // the monsters: the imps alone
  EXPECT_EQ(fields[15 + columnIndex(Column::IMP)], "9223372036854775807");
  EXPECT_EQ(fields[15 + columnIndex(Column::BAR)], "9223372036854775807");
  EXPECT_EQ(fields[15 + columnIndex(Column::YKE)], "2");
  EXPECT_EQ(fields[6], "2");  // keys
}

}  // namespace
}  // namespace maplog::test

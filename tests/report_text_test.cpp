// The report file's texts, byte for byte: level separators and headings, the
// things sections with their count fields and figures line, the linedef,
// sector and reject lines, and the screen summary of a skill group.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/derived_figures.h"
#include "analysis/level_tally.h"
#include "console/number_text.h"
#include "report/lump_lines.h"
#include "report/report_fields.h"
#include "report/screen_summary.h"
#include "report/things_section.h"
#include "support/built_text.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// Every line gets its CR LF, the last one too, so the result can be compared with a whole built
// text: {"a", ""} gives "a\r\n\r\n". An empty string in the list therefore stands for a blank
// line.
std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Counts are assigned, not added, so a column named twice keeps its last count. Columns left out
// keep the value a fresh GroupTally gives them, which the tests expect to print as 0.
GroupTally groupOf(std::initializer_list<std::pair<Column, std::int64_t>> counts) {
  GroupTally g;
  for (const auto& [column, n] : counts) g.counts[static_cast<std::size_t>(columnIndex(column))] = n;
  return g;
}

using C = Column;

// The easy group of E1M3 of DOOM.WAD.
GroupTally e1m3Easy() {
  // Both the report section test and the screen summary test use this tally, so changing a count
  // here means changing the expected texts of both.
  return groupOf({{C::Coop1, 1}, {C::Coop2, 1}, {C::Coop3, 1}, {C::Coop4, 1}, {C::Deathmatch, 4},
                  {C::HUM, 12},  {C::SRG, 7},   {C::IMP, 9},   {C::DEM, 2},   {C::SHT, 1},
                  {C::CLP, 6},   {C::SH4, 3},   {C::BSH, 1},   {C::STM, 4},   {C::MED, 2},
                  {C::HEA, 10},  {C::ARM, 8},   {C::GRE, 1},   {C::RAD, 1},   {C::BAR, 5},
                  {C::RKE, 1},   {C::BKE, 1}});
}

// Each heading has the width of its count line. Here 18 names take four characters, BS takes three
// and KEE four: 18 * 4 + 3 + 4 = 79.
const std::string kMonsterHeading =
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE";
// The screen summary has its own heading with PLM where this one has PLS, so the two texts can't
// share a constant.
const std::string kAmmoHeading = " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK";
const std::string kOtherHeading = " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE";

// Derives the figures from the tally itself, so these tests cover the derivation together with the
// layout. Ratio text is made only when the kind is Ratio; the other kinds pass an empty text,
// because their line ends in fixed words.
std::string section(Group group, const GroupTally& tally, const HeadingInputs& heading) {
  const DerivedFigures figures = deriveFigures(tally);
  const std::string ratioText = figures.kind == RatioKind::Ratio ? ratioPicture(figures.ratio) : std::string();
  return builtText([&](std::string& out) { appendThingsSection(out, group, tally, heading, figures, ratioText); });
}

// Single pieces, each through its builder.
std::string figuresLine(const DerivedFigures& figures, std::string_view ratioText) {
  // Takes figures set by hand, which lets a test reach kinds and sizes without finding a tally
  // that produces them.
  return builtText([&](std::string& out) { appendFiguresLine(out, figures, ratioText); });
}
std::string levelHeading(const HeadingInputs& inputs) {
  return builtText([&](std::string& out) { appendLevelHeading(out, inputs); });
}
std::vector<std::string> screenSummary(Group group, const GroupTally& tally, bool multiplayer,
                                       const LevelIdentity& level) {
  // linesOf splits at '\n' and would leave a '\r' at the end of a line. The expected lines have
  // none, so this also checks that the screen text ends its lines with '\n' alone, unlike the
  // report's CR LF.
  return linesOf(builtText([&](std::string& out) { appendScreenSummary(out, group, tally, multiplayer, level); }));
}

// ---- the complete things section ---------------------------------------------

TEST(ThingsSection, E1M3EasyGroupByteForByte) {
  // The first empty line is the line end with which the level heading opens; it belongs to the
  // section and not to the separator.
  const std::string expected = crlfLines({
      "",
      "DOOM.WAD",
      " E1M3",
      "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH",
      "STARTS",
      " COOP STARTS:  1:  1   2:  1   3:  1   4:  1   DEATHMATCH STARTS:  4  ",
      "",
      "MONSTERS",
      kMonsterHeading,
      " 12  0   7   0   9   2   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ",
      "",
      "AMMO",
      kAmmoHeading,
      " 0   1   0   0   0   0   0   6   3   0   0   0   1   0   0   0  ",
      "",
      "OTHER",
      kOtherHeading,
      " 4   2   10  8   1   0   0   0   0   0   0   1   0   0   5   0   1   1  ",
      "",
      "HEALTH IN % =  100       ARMOR IN % =  108       RATIO IS :  0.1966",
  });
  // Not the first level of its file: one line end before the section.
  const std::string text = levelSeparator(false) + section(Group::Easy, e1m3Easy(), {"DOOM.WAD", false, {1, 3, 0}});
  // The "\r\n" in front is the separator's single line end. With the heading's own it makes two
  // blank lines between levels.
  EXPECT_EQ(text, "\r\n" + expected);

  // One separator line and the section's 20 make 21. The separator moves every index up by one
  // against the tests that split a bare section: the starts line is 6 here and 5 there. The
  // assertion on the size stops the test before an index could run past the end.
  const std::vector<std::string> lines = splitCrlf(text);
  ASSERT_EQ(lines.size(), 21U);
  EXPECT_EQ(lines[6].size(), 70U);   // starts line
  // 19 fields of four characters and the three of the BS field: 19 * 4 + 3 = 79. The trailing
  // blanks of the last field count too.
  EXPECT_EQ(lines[10].size(), 79U);  // monster counts
  EXPECT_EQ(lines[14].size(), 64U);  // ammunition counts
  EXPECT_EQ(lines[18].size(), 72U);  // other counts
}

// The Hard title joins its two names with AND here, while the screen summary expects OR, so the
// two outputs need separate titles.
TEST(ThingsSection, GroupTitles) {
  EXPECT_EQ(reportGroupTitle(Group::Easy), "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH");
  EXPECT_EQ(reportGroupTitle(Group::Medium), "SKILL:  HURT ME PLENTY");
  EXPECT_EQ(reportGroupTitle(Group::Hard), "SKILL:  ULTRA-VIOLENCE  AND  NIGHTMARE!");
}

TEST(ThingsSection, EmptyTallyStillGivesAWholeSection) {
  // With episode, mission and map all 0 the level line is empty but still has its line end, so the
  // later lines keep their places. The multiplayer flag shows only as the "* " before the file
  // name.
  const std::string text = section(Group::Hard, GroupTally{}, {"X.WAD", true, {0, 0, 0}});
  const std::string expected = crlfLines({
      "",
      "* X.WAD",
      "",
      "SKILL:  ULTRA-VIOLENCE  AND  NIGHTMARE!",
      "STARTS",
      " COOP STARTS:  1:  0   2:  0   3:  0   4:  0   DEATHMATCH STARTS:  0  ",
      "",
      "MONSTERS",
      kMonsterHeading,
      " 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  0  ",
      "",
      "AMMO",
      kAmmoHeading,
      " 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ",
      "",
      "OTHER",
      kOtherHeading,
      " 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ",
      "",
      "HEALTH IN % =  0         ARMOR IN % =  0         NO MONSTERS",
  });
  EXPECT_EQ(text, expected);
}

TEST(ThingsSection, OverflowMarksInTheCountLines) {
  // Picks counts on both sides of each limit. A count field holds a blank and three digits, so 999
  // fits and 1000 becomes "+++"; the BS field holds a blank and two digits, so 99 still fits.
  const GroupTally t = groupOf({{C::HUM, 999}, {C::SS, 1000}, {C::SRG, 123456}, {C::BS, 99}, {C::KEE, 7},
                                {C::CSW, 1000}, {C::STM, 10}, {C::BKE, 1000}});
  // No separator stands in front here, so the count lines are at 9, 13 and 17 and the figures line
  // is at 19.
  const std::vector<std::string> lines = splitCrlf(section(Group::Medium, t, {"X.WAD", false, {0, 0, 0}}));
  EXPECT_EQ(lines[9], " 999 +++ +++ 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   99 7  ");
  EXPECT_EQ(lines[13], " +++ 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  ");
  EXPECT_EQ(lines[17], " 10  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   +++");
  EXPECT_EQ(lines[19], "HEALTH IN % =  100       ARMOR IN % =  0         BOSS RATIO = TIME BASED");

  // A second tally is needed because the BS column can hold only one count at a time: 99 above
  // shows the largest that fits, 100 the first that is marked, with two signs instead of three.
  const GroupTally brains = groupOf({{C::BS, 100}});
  EXPECT_EQ(splitCrlf(section(Group::Medium, brains, {"X.WAD", false, {0, 0, 0}}))[9],
            " 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   ++ 0  ");
}

// Start counts have no overflow mark: their number text is cut to four.
TEST(ThingsSection, StartFieldsAreCutNotMarked) {
  // The leading blank is one of the four characters, so three digits remain: 1000 becomes " 100"
  // and 12345 becomes " 123". A count of 12 is padded to " 12 ".
  const GroupTally t = groupOf({{C::Coop1, 1000}, {C::Coop4, 12}, {C::Deathmatch, 12345}});
  EXPECT_EQ(splitCrlf(section(Group::Easy, t, {"X.WAD", false, {0, 0, 0}}))[5],
            " COOP STARTS:  1:  100 2:  0   3:  0   4:  12  DEATHMATCH STARTS:  123");
}

TEST(ReportFields, CountAndBossFields) {
  // The room is exactly one field wide, and putText cuts the text where the returned pointer says
  // the next field starts. The comparison thus checks the padding and the returned position
  // together.
  EXPECT_EQ(putText(kCountFieldWidth, [](char* at) { return putCountField(at, 0); }), " 0  ");
  EXPECT_EQ(putText(kCountFieldWidth, [](char* at) { return putCountField(at, 7); }), " 7  ");
  EXPECT_EQ(putText(kCountFieldWidth, [](char* at) { return putCountField(at, 999); }), " 999");
  EXPECT_EQ(putText(kCountFieldWidth, [](char* at) { return putCountField(at, 1000); }), " +++");
  // A count too large for 32 bits must still give the mark.
  EXPECT_EQ(putText(kCountFieldWidth, [](char* at) { return putCountField(at, 5000000000); }), " +++");
  EXPECT_EQ(putText(kBossFieldWidth, [](char* at) { return putBossField(at, 9); }), " 9 ");
  EXPECT_EQ(putText(kBossFieldWidth, [](char* at) { return putBossField(at, 99); }), " 99");
  EXPECT_EQ(putText(kBossFieldWidth, [](char* at) { return putBossField(at, 100); }), " ++");
  // numberField puts a blank before the digits, then cuts or pads to the width: " 1000" loses its
  // last digit at width 4, and " 345" gains three blanks at width 7.
  EXPECT_EQ(numberField(1000, 4), " 100");
  EXPECT_EQ(numberField(345, 7), " 345   ");
}

// ---- figures line -------------------------------------------------------------

TEST(FiguresLine, Variants) {
  // One object serves all the checks: the kind is changed between them while health and armour
  // stay, so only the end of the line differs until the last check.
  DerivedFigures f;
  f.health = 100;
  f.armour = 108;
  f.kind = RatioKind::TimeBased;
  EXPECT_EQ(figuresLine(f, ""), "HEALTH IN % =  100       ARMOR IN % =  108       BOSS RATIO = TIME BASED");
  f.kind = RatioKind::NoMonsters;
  EXPECT_EQ(figuresLine(f, ""), "HEALTH IN % =  100       ARMOR IN % =  108       NO MONSTERS");
  f.kind = RatioKind::Ratio;
  // The ratio text fills seven characters. "12.1200" does so by itself; a ratio below 10 brings
  // its own leading blank, as " 0.0364" does below.
  EXPECT_EQ(figuresLine(f, "12.1200"), "HEALTH IN % =  100       ARMOR IN % =  108       RATIO IS : 12.1200");
  // A ratio of 100 or more keeps "%" and the first six characters after it.
  EXPECT_EQ(figuresLine(f, "%123.4568"), "HEALTH IN % =  100       ARMOR IN % =  108       RATIO IS : %123.45");
  // Seven or more digits of health are cut to the field.
  f.health = 1234567;
  // Six digits and the leading blank fill the seven characters exactly, so 123456 prints whole and
  // looks the same as the cut 1234567.
  f.armour = 123456;
  EXPECT_EQ(figuresLine(f, " 0.0364"), "HEALTH IN % =  123456    ARMOR IN % =  123456    RATIO IS :  0.0364");
}

// ---- separator and level heading ---------------------------------------------

TEST(LevelSeparator, LargerGapBeforeTheFirstLevelOfAFile) {
  EXPECT_EQ(levelSeparator(true), "\r\n\r\n\r\n\r\n");
  EXPECT_EQ(levelSeparator(false), "\r\n");
}

// The three numbers of the level are episode, mission and map, in that order: {4, 9, 0} is E4M9
// and {0, 0, 7} is MAP07. The name becomes part of the test's name, so it must be unique and made
// of letters, digits and underscores.
struct HeadingCase {
  const char* name;
  bool multiplayer;
  LevelIdentity level;
  const char* fileLine;
  const char* levelLine;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class LevelHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(LevelHeading, LineEndFileLineLevelLine) {
  const HeadingCase& c = GetParam();
  EXPECT_EQ(levelHeading({"DOOM.WAD", c.multiplayer, c.level}),
            std::string("\r\n") + c.fileLine + "\r\n" + c.levelLine + "\r\n");
}

// The episode decides whether ExMy appears and the map whether MAPnn does, independently, so both
// can stand on one line. A mission without an episode shows nothing. Map numbers below 10 get a
// leading zero.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelHeading,
    ::testing::Values(HeadingCase{"e1m1", false, {1, 1, 0}, "DOOM.WAD", " E1M1"},
                      HeadingCase{"e4m9", false, {4, 9, 0}, "DOOM.WAD", " E4M9"},
                      HeadingCase{"map07", false, {0, 0, 7}, "DOOM.WAD", " MAP07"},
                      HeadingCase{"map01", false, {0, 0, 1}, "DOOM.WAD", " MAP01"},
                      HeadingCase{"map09", false, {0, 0, 9}, "DOOM.WAD", " MAP09"},
                      HeadingCase{"map10", false, {0, 0, 10}, "DOOM.WAD", " MAP10"},
                      HeadingCase{"map99", false, {0, 0, 99}, "DOOM.WAD", " MAP99"},
                      HeadingCase{"both_kinds", false, {1, 1, 1}, "DOOM.WAD", " E1M1 MAP01"},
                      HeadingCase{"no_marker_yet", false, {0, 0, 0}, "DOOM.WAD", ""},
                      HeadingCase{"episode_zero_hides_mission", false, {0, 5, 0}, "DOOM.WAD", ""},
                      HeadingCase{"multiplayer", true, {1, 1, 0}, "* DOOM.WAD", " E1M1"}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

// ---- linedef, sector and reject lines ----------------------------------------

TEST(LumpLines, LinedefLine) {
  // The values are in the order of the printed line: exits, secret exits, crushers, teleporters.
  EXPECT_EQ(linedefLine({0, 0, 0, 0}),
            "EXITS :  0       SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  0  \r\n");
  EXPECT_EQ(linedefLine({1, 1, 12, 3}),
            "EXITS :  1       SECRET EXITS :  1       CRUSHERS :  12      TELEPORTERS :  3  \r\n");
  // No overflow mark: 1000 is cut to its first four characters.
  EXPECT_EQ(linedefLine({1000, 0, 0, 9999}),
            "EXITS :  100     SECRET EXITS :  0       CRUSHERS :  0       TELEPORTERS :  999\r\n");
  // The 2 is the CR LF, which size() counts along with the 79 visible characters.
  EXPECT_EQ(linedefLine({0, 0, 0, 0}).size(), 79U + 2U);
}

TEST(LumpLines, SectorLine) {
  EXPECT_EQ(sectorLine({1, 5, 23}), "ENDS :  1        LEVEL SECRETS :  5        DAMAGE AREAS :  23 \r\n");
  EXPECT_EQ(sectorLine({0, 0, 0}), "ENDS :  0        LEVEL SECRETS :  0        DAMAGE AREAS :  0  \r\n");
  EXPECT_EQ(sectorLine({0, 0, 0}).size(), 62U + 2U);
}

TEST(LumpLines, RejectLine) {
  EXPECT_EQ(rejectLine(0), "REJECT HAS   0      BYTES\r\n");
  EXPECT_EQ(rejectLine(1234), "REJECT HAS   1234   BYTES\r\n");
  EXPECT_EQ(rejectLine(123456), "REJECT HAS   123456 BYTES\r\n");
  // The field holds a blank and six digits, so the seventh digit is dropped without a mark and
  // 1000000 reads as 100000.
  EXPECT_EQ(rejectLine(1000000), "REJECT HAS   100000 BYTES\r\n");
  EXPECT_EQ(rejectLine(0).size(), 25U + 2U);
}

// ---- screen summary -----------------------------------------------------------

TEST(ScreenSummary, E1M3EasyGroup) {
  // The screen shows less than the report: no file name, no figures line, and no YKE, RKE and BKE
  // columns, although the tally has one RKE and one BKE. Its start fields are also one character
  // narrower.
  const std::vector<std::string> expected = {
      "",
      "",
      "E1M3   MAP 0   SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH",
      "",
      "STARTS",
      " COOP STARTS:  1:  1  2:  1  3:  1  4:  1  DEATHMATCH STARTS  4 ",
      "",
      "MONSTERS",
      " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE",
      " 12  0   7   0   9   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0",
      "",
      "AMMO",
      " CSW SHT DBL CHG RKL PLM BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
      " 0   1   0   0   0   0   0   6   3   0   0   0   1   0   0   0",
      "",
      "OTHER",
      " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR",
      " 4   2   10  8   1   0   0   0   0   0   0   1   0   0   5",
  };
  EXPECT_EQ(screenSummary(Group::Easy, e1m3Easy(), false, {1, 3, 0}), expected);
}

TEST(ScreenSummary, LevelLineTitlesAndMultiplayerLine) {
  // The multiplayer line comes first and moves the rest down by one, so the level line is at 3
  // here and at 2 in the checks without it.
  const std::vector<std::string> medium = screenSummary(Group::Medium, GroupTally{}, true, {0, 0, 7});
  ASSERT_GE(medium.size(), 4U);
  EXPECT_EQ(medium[0], "MULTIPLAYER ITEMS BEING PROCESSED");
  EXPECT_EQ(medium[1], "");
  EXPECT_EQ(medium[2], "");
  // Both forms of the level are printed even when unset, as E0M0 or MAP 0. A map number below 10
  // is padded with a blank, where the report writes MAP07.
  EXPECT_EQ(medium[3], "E0M0   MAP 7   SKILL:  HURT ME PLENTY");
  EXPECT_EQ(screenSummary(Group::Hard, GroupTally{}, false, {0, 0, 15})[2],
            "E0M0   MAP15   SKILL:  ULTRA-VIOLENCE  OR  NIGHTMARE!");
  EXPECT_EQ(screenSummary(Group::Hard, GroupTally{}, false, {2, 8, 30})[2],
            "E2M8   MAP30   SKILL:  ULTRA-VIOLENCE  OR  NIGHTMARE!");
}

// Cells show the last characters of the number text; the monsters row ends in
// the KEE cell at columns 77 to 80.
TEST(ScreenSummary, CellsKeepLastDigitsAndReachColumnEighty) {
  // Four-character cells keep the end of the number text, so 12345 shows as 2345, where the report
  // would print "+++". Full cells leave no gap: 1000 and 12345 run together as "10002345".
  const GroupTally t = groupOf({{C::HUM, 1000}, {C::SS, 12345}, {C::BS, 100}, {C::KEE, 1234}, {C::Deathmatch, 1000}});
  const std::vector<std::string> lines = screenSummary(Group::Easy, t, false, {0, 0, 0});
  const std::string& monsters = lines[9];
  EXPECT_EQ(monsters, "10002345 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  100 1234");
  EXPECT_EQ(monsters.size(), 80U);
  EXPECT_EQ(monsters.substr(76), "1234");
  // 18 cells of four characters end at offset 72. The BS cell takes three, one blank follows, and
  // KEE starts at 76.
  EXPECT_EQ(monsters.substr(72, 3), "100");
  // The deathmatch number is written whole between blanks, not cut as in the report, so all four
  // digits of 1000 appear.
  EXPECT_EQ(lines[5], " COOP STARTS:  1:  0  2:  0  3:  0  4:  0  DEATHMATCH STARTS  1000 ");
}

}  // namespace
}  // namespace maplog::test

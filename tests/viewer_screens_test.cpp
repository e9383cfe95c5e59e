// The viewer's screens as bytes: every line of a skill-group screen and the
// lump lines, from tallies made by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/derived_figures.h"
#include "viewer/viewer_screens.h"

namespace maplog {
namespace {

// Each name takes a four-column cell, a blank and three characters, so the twenty names make
// exactly 80 columns; the count cells below line up under them.
constexpr std::string_view kMonsterHeading =
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BOS KEE";
constexpr std::string_view kAmmoHeading = " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK";
constexpr std::string_view kOtherHeading =
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE";

// n cells of a zero count: a blank, "0" and two blanks each.
std::string zeroCells(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " 0  ";
  return out;
}

// Builds a tally from the named columns alone. A column left out keeps the value a new GroupTally
// gives it, which the expected rows show as 0, and a column listed twice would keep its last
// count.
GroupTally tallyOf(std::initializer_list<std::pair<Column, std::int64_t>> counts) {
  GroupTally tally;
  for (const auto& [column, count] : counts) tally.counts[static_cast<std::size_t>(columnIndex(column))] = count;
  return tally;
}

TEST(ViewerStartsLine, OneBlankBeforeTheFirstStartAndATrailingBlank) {
  const GroupTally tally = tallyOf({{Column::Coop1, 1}, {Column::Coop2, 1}, {Column::Deathmatch, 4}});
  // The doubled blanks are part of the expected bytes: each number brings a blank on both sides,
  // and the label before it ends in a blank of its own. Coop3 and Coop4 were not set and still
  // print as 0.
  EXPECT_EQ(viewerStartsLine(tally), " COOP STARTS: 1:  1  2:  1  3:  0  4:  0  DEATHMATCH STARTS  4 ");
}

struct CellCase {
  const char* what;
  Section section;
  GroupTally tally;
  std::string row;
};

// The cells are written without separators, so a full one touches its neighbour: 7, 100, 1000 and
// 12345 give " 7  ", " 100", "1000" and "2345", run together in the expected row. The last cell of
// a row is not padded, which is why the rows end in " 0" and not in " 0  ".
TEST(ViewerCellRow, CellsKeepTheirLastCharacters) {
  const CellCase cases[] = {
      {"a short count leaves the rest of its cell blank; four digits fill it; five lose the first",
       Section::Monsters,
       tallyOf({{Column::HUM, 7}, {Column::SS, 100}, {Column::SRG, 1000}, {Column::COM, 12345}}),
       " 7   10010002345" + zeroCells(15) + " 0"},
      {"BOS and KEE keep three characters: 100 whole, 1000 as 000",
       Section::Monsters,
       tallyOf({{Column::BS, 100}, {Column::KEE, 1000}}),
       zeroCells(18) + "100 000"},
      {"a small count in the narrow cells",
       Section::Monsters,
       tallyOf({{Column::SPM, 1}, {Column::BS, 7}, {Column::KEE, 12}}),
       zeroCells(16) + " 1   0   7   12"},
      {"the ammunition row: sixteen cells", Section::Ammo,
       tallyOf({{Column::CSW, 1}, {Column::BPK, 1000}}), " 1  " + zeroCells(14) + "1000"},
      {"the other row ends with the keys, four characters each", Section::Other,
       tallyOf({{Column::STM, 3}, {Column::YKE, 2}, {Column::BKE, 1000}}),
       " 3  " + zeroCells(14) + " 2   0  1000"},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(viewerCellRow(c.tally, c.section), c.row);
  }
}

TEST(ViewerCellRow, MonstersRowStopsShortOfColumnEighty) {
  GroupTally tally;
  // Every count is wider than its cell, so each cell is at its fullest: 18 cells of four, BOS with
  // three digits and a blank, KEE with three digits, 72 + 4 + 3 = 79.
  tally.counts.fill(99999);
  EXPECT_EQ(viewerCellRow(tally, Section::Monsters).size(), 79U);
}

// The level is given as episode, mission, map. A zero map, or a zero episode and mission, leaves
// out its line; a set multiplayer flag puts "* " before the file name.
struct LevelCase {
  LevelIdentity level;
  bool multiplayer;
  std::vector<std::string> lines;
};

TEST(ViewerLevelLines, FileLineThenEpisodeAndMapLinesWhenSet) {
  const LevelCase cases[] = {
      {{0, 0, 0}, false, {"LEVELS.WAD"}},
      {{0, 0, 7}, false, {"LEVELS.WAD", "MAP07"}},
      {{0, 0, 15}, false, {"LEVELS.WAD", "MAP15"}},
      {{1, 1, 0}, false, {"LEVELS.WAD", "E1M1"}},
      {{2, 4, 3}, true, {"* LEVELS.WAD", "E2M4", "MAP03"}},
  };
  for (const LevelCase& c : cases) {
    // The last expected line names the case in a failure message, so no case may have an empty
    // list: back() needs at least one element.
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(viewerLevelLines({"LEVELS.WAD", c.multiplayer, c.level}), c.lines);
  }
}

// The group is part of the case because the gap before BOSS RATIO depends on it: seven blanks for
// Easy, five for Medium and Hard.
struct FiguresCase {
  Group group;
  DerivedFigures figures;
  std::string line;
};

// The ratio has four decimals and is padded to two places before the point, so 1.2345 gets a
// leading blank and 12.5 becomes 12.5000. A wider number, such as 123.4568, gets a % in front.
// Cases without a ratio leave the remaining figures to value initialisation.
TEST(ViewerFiguresLine, HealthArmourAndTheRatioPart) {
  const FiguresCase cases[] = {
      {Group::Easy, {125, 300, RatioKind::Ratio, 0, 0, 1.2345F},
       "HEALTH IN % = 125       ARMOR IN % = 300       RATIO IS  1.2345"},
      {Group::Medium, {0, 0, RatioKind::Ratio, 0, 0, 12.5F}, "HEALTH IN % = 0       ARMOR IN % = 0       RATIO IS 12.5000"},
      // Past two places before the point the whole text is shown, uncut.
      {Group::Hard, {0, 0, RatioKind::Ratio, 0, 0, 123.45678F},
       "HEALTH IN % = 0       ARMOR IN % = 0       RATIO IS %123.4568"},
      {Group::Easy, {10, 200, RatioKind::NoMonsters}, "HEALTH IN % = 10       ARMOR IN % = 200       NO MONSTERS"},
      {Group::Easy, {0, 0, RatioKind::TimeBased}, "HEALTH IN % = 0       ARMOR IN % = 0       BOSS RATIO = TIME BASED"},
      {Group::Medium, {0, 0, RatioKind::TimeBased}, "HEALTH IN % = 0       ARMOR IN % = 0     BOSS RATIO = TIME BASED"},
      {Group::Hard, {5, 1, RatioKind::TimeBased}, "HEALTH IN % = 5       ARMOR IN % = 1     BOSS RATIO = TIME BASED"},
  };
  for (const FiguresCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(viewerFiguresLine(c.group, c.figures), c.line);
  }
}

TEST(ViewerGroupScreen, WholeScreenOfOneGroup) {
  // HUM 1 and SHT 1: monster total 2, firepower 50 + 5 + 56 = 111, ratio 0.018.
  // MEG 1 and ARM 3: health 100, armour 203.
  const GroupTally tally = tallyOf({{Column::Coop1, 1},
                                    {Column::Deathmatch, 4},
                                    {Column::HUM, 1},
                                    {Column::SHT, 1},
                                    {Column::MEG, 1},
                                    {Column::ARM, 3}});
  // The whole list is compared, so the order of the sections and the empty lines between them are
  // fixed too. The ratio is 2 / 111 = 0.01801..., shown as 0.0180.
  const std::vector<std::string> expected{
      "* LEVELS.WAD",
      "E1M1",
      "SKILL:  HURT ME PLENTY",
      "STARTS",
      " COOP STARTS: 1:  1  2:  0  3:  0  4:  0  DEATHMATCH STARTS  4 ",
      "",
      "MONSTERS",
      std::string(kMonsterHeading),
      " 1  " + zeroCells(18) + " 0",
      "",
      "AMMO",
      std::string(kAmmoHeading),
      " 0   1  " + zeroCells(13) + " 0",
      "",
      "OTHER",
      std::string(kOtherHeading),
      " 0   0   0   3   0   0   1  " + zeroCells(10) + " 0",
      "",
      "HEALTH IN % = 100       ARMOR IN % = 203       RATIO IS  0.0180",
  };
  EXPECT_EQ(viewerGroupScreen(Group::Medium, tally, {"LEVELS.WAD", true, {1, 1, 0}}), expected);
  EXPECT_EQ(kMonsterHeading.size(), 80U);
}

TEST(ViewerGroupScreen, BossBrainMakesTheRatioTimeBasedAndNoMonstersOtherwise) {
  const ScreenContext context{"LEVELS.WAD", false, {0, 0, 30}};
  // There are two imps besides the boss brain, so the time-based text must win even though other
  // monsters are present.
  const std::vector<std::string> boss = viewerGroupScreen(Group::Easy, tallyOf({{Column::BS, 1}, {Column::IMP, 2}}), context);
  EXPECT_EQ(boss.at(2), "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH");
  EXPECT_EQ(boss.at(8), " 0   0   0   0   2  " + zeroCells(13) + " 1  " + " 0");
  EXPECT_EQ(boss.back(), "HEALTH IN % = 0       ARMOR IN % = 0       BOSS RATIO = TIME BASED");
  // Two STM give the 20 in HEALTH. With no monster counted, NO MONSTERS takes the place of the
  // ratio.
  const std::vector<std::string> empty = viewerGroupScreen(Group::Hard, tallyOf({{Column::STM, 2}}), context);
  EXPECT_EQ(empty.at(2), "SKILL:  ULTRA-VIOLENCE  OR  NIGHTMARE!");
  EXPECT_EQ(empty.back(), "HEALTH IN % = 20       ARMOR IN % = 0       NO MONSTERS");
}

// Unlike the table cells, these numbers are never cut to a width: 1000 and 8192 appear whole, and
// a REJECT size of 0 still gets its line.
TEST(ViewerLumpLines, CountsAsNumbers) {
  EXPECT_EQ(viewerLinedefLine({1, 2, 16, 1000}),
            "EXITS :  1      SECRET EXITS :  2      CRUSHERS :  16      TELEPORTERS :  1000 ");
  EXPECT_EQ(viewerSectorLine({3, 0, 12}), "ENDS :  3       LEVEL SECRETS :  0       DAMAGE AREAS :  12 ");
  EXPECT_EQ(viewerRejectLine(8192), "REJECT HAS  8192  BYTES.");
  EXPECT_EQ(viewerRejectLine(0), "REJECT HAS  0  BYTES.");
}

TEST(ViewerEntryLine, OffsetSizeAndNameWithNulsAsBlanks) {
  DirEntry marker{{12, 0}, {'E', '1', 'M', '1', '\0', '\0', '\0', '\0'}};
  EXPECT_EQ(viewerEntryLine(marker), " 12    0   E1M1    ");
  // A minus sign takes the place of the blank before a number, so -1 starts in the first column.
  // LINEDEFS fills all eight name characters and leaves no NUL to turn into a blank.
  DirEntry negative{{-1, 65536}, {'L', 'I', 'N', 'E', 'D', 'E', 'F', 'S'}};
  EXPECT_EQ(viewerEntryLine(negative), "-1    65536   LINEDEFS");
}

}  // namespace
}  // namespace maplog

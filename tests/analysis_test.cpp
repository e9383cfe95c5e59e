// The level analysis over record bytes: which things count in which skill
// group, the thing table, the boss flags, the linedef and sector classes and
// the derived figures of one group.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/derived_figures.h"
#include "analysis/level_tally.h"
#include "analysis/thing_table.h"
#include "console/number_text.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// Builds small lumps from record lists, runs the tally functions on them with fresh results, and
// compares the counts with tables of expected values. Most thing tests go through tally(), while
// those about exact byte layout or lump size call tallyThings directly. BossFlags is the one state
// that passes between lumps: tallyThings raises a flag, and tallySectors later turns it into an
// end and clears it, so things have to be tallied before sectors. The derived figures are tested
// apart from any lump, on group tallies filled in by hand. Tallied keeps the two results of one
// thing lump together.
struct Tallied {
  ThingTallies tallies;
  BossFlags boss;
};

// Writes the records out as lump bytes and reads them back through tallyThings, so the result
// depends on thingsLump and the reader agreeing on the layout. The tallies and boss flags start
// fresh on each call, so nothing carries over between cases. The level matters only to the boss
// flags tested here, which is why the other tests leave it at its default.
Tallied tally(const std::vector<ThingRecord>& things, int skill, bool multiplayer, LevelIdentity level = {}) {
  Tallied t;
  const Bytes bytes = thingsLump(things);
  tallyThings(bytes, Choices{skill, multiplayer}, level, t.tallies, t.boss);
  return t;
}

// Sums the whole group, starts included, so a thing counted in a second column shows up as 2. The
// 64-bit zero sets the type std::accumulate adds in; a plain 0 would add in int and cut large
// counts.
std::int64_t total(const GroupTally& g) { return std::accumulate(g.counts.begin(), g.counts.end(), std::int64_t{0}); }

// "EMH" with a 1 for each group that counted the thing, e.g. "101".
std::string groupsCounting(const ThingTallies& t, Column column) {
  // A count other than 0 or 1 becomes '?', which matches no expected string, so a thing counted
  // twice in a group fails instead of passing as present.
  std::string out;
  for (Group g : kGroups) out += t[g][column] == 1 ? '1' : t[g][column] == 0 ? '0' : '?';
  return out;
}

// ---- skill filter -----------------------------------------------------------

struct FilterCase {
  // The full 16-bit flags word as stored in the record. The low digit holds the skill bits 1, 2
  // and 4 for easy, medium and hard.
  std::uint16_t flags;
  int skill;
  bool multiplayer;
  // One character per group in the order of kGroups. A group outside the skill choice is expected
  // to stay at 0, just like one whose skill bit is missing.
  const char* groups;  // easy, medium, hard
};

// Shown in test names, instead of the raw bytes of the case.
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << "flags " << c.flags << ", skill " << c.skill << (c.multiplayer ? ", multiplayer" : "");
}

// One test body run over the table of flag words and choices below; a new rule needs only a new
// row.
class SkillFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SkillFilter, CountsTheThingInTheSelectedGroups) {
  const FilterCase c = GetParam();
  // A single thing of type 3004, which counts in the HUM column, so the three HUM counts show
  // directly which groups let it through.
  const Tallied t = tally({{3004, c.flags}}, c.skill, c.multiplayer);
  EXPECT_EQ(groupsCounting(t.tallies, Column::HUM), c.groups);
}

// Each row is flags, skill choice, multiplayer and expected groups. For example, 52 is 3 * 16 + 4:
// the high digit 3 is not 1, so it is no multiplayer item, and the low digit 4 selects hard alone,
// giving "001". Flags 31 are 16 + 15, a multiplayer item with all skill bits; skill choice 4
// examines easy and medium, giving "110". Flags 2 under choice 6 give "000", because medium is not
// examined there.
INSTANTIATE_TEST_SUITE_P(
    FlagsAndChoices, SkillFilter,
    ::testing::Values(
        // No skill bit, or bit 3 alone: every examined group.
        FilterCase{0, 7, false, "111"}, FilterCase{8, 7, false, "111"}, FilterCase{0, 1, false, "100"},
        FilterCase{0, 5, false, "011"}, FilterCase{8, 3, false, "001"},
        // Skill bits select their groups.
        FilterCase{7, 7, false, "111"}, FilterCase{15, 7, false, "111"}, FilterCase{5, 7, false, "101"},
        FilterCase{6, 7, false, "011"}, FilterCase{2, 6, false, "000"},
        // Easy only, whatever the multiplayer choice; skill choice 2 leaves it out.
        FilterCase{1, 7, false, "100"}, FilterCase{1, 7, true, "100"}, FilterCase{1, 2, true, "000"},
        // High digit 1 marks a multiplayer item.
        FilterCase{16, 7, false, "000"}, FilterCase{16, 7, true, "111"}, FilterCase{23, 7, false, "000"},
        FilterCase{23, 7, true, "111"}, FilterCase{31, 4, true, "110"},
        // Any other high digit never does.
        FilterCase{48, 7, false, "111"}, FilterCase{52, 7, false, "001"}, FilterCase{0xF1, 7, false, "100"},
        // The flags' high byte has no effect: 263 is 7.
        FilterCase{263, 7, false, "111"}, FilterCase{263, 4, false, "110"},
        // Each skill choice's groups.
        FilterCase{7, 1, false, "100"}, FilterCase{7, 2, false, "010"}, FilterCase{7, 3, false, "001"},
        FilterCase{7, 4, false, "110"}, FilterCase{7, 5, false, "011"}, FilterCase{7, 6, false, "101"}));

// ---- thing table ------------------------------------------------------------

struct TypeCase {
  // The type number as stored in bytes 6 and 7 of a thing record.
  std::uint16_t type;
  Column column;
};

// Every row of the table: a mistyped number would silently move a count.
TEST(ThingTable, EveryTypeCountsInItsColumn) {
  // Keys appear twice per colour because two type numbers share a column: 6 and 39 are both YKE,
  // 13 and 38 both RKE, 5 and 40 both BKE. A type added to the thing table needs a row here to be
  // covered.
  const TypeCase cases[] = {
      {1, Column::Coop1},   {2, Column::Coop2},   {3, Column::Coop3},   {4, Column::Coop4},  {11, Column::Deathmatch},
      {3004, Column::HUM},  {84, Column::SS},     {9, Column::SRG},     {65, Column::COM},   {3001, Column::IMP},
      {3002, Column::DEM},  {58, Column::SPT},    {3006, Column::LS},   {3005, Column::CAC}, {69, Column::HKN},
      {3003, Column::BOH},  {68, Column::ARA},    {71, Column::PE},     {66, Column::REV},   {67, Column::MAN},
      {64, Column::ARV},    {7, Column::SPM},     {16, Column::CYB},    {88, Column::BS},    {72, Column::KEE},
      {2005, Column::CSW},  {2001, Column::SHT},  {82, Column::DBL},    {2002, Column::CHG}, {2003, Column::RKL},
      {2004, Column::PLS},  {2006, Column::BFG},  {2007, Column::CLP},  {2008, Column::SH4}, {2010, Column::ROK},
      {2047, Column::CEL},  {2048, Column::BAM},  {2049, Column::BSH},  {2046, Column::BRK}, {17, Column::BCE},
      {8, Column::BPK},     {2011, Column::STM},  {2012, Column::MED},  {2014, Column::HEA}, {2015, Column::ARM},
      {2018, Column::GRE},  {2019, Column::BLU},  {83, Column::MEG},    {2013, Column::SOU}, {2022, Column::VUL},
      {2024, Column::VIS},  {2023, Column::BER},  {2025, Column::RAD},  {2026, Column::MAP}, {2045, Column::LIT},
      {2035, Column::BAR},  {6, Column::YKE},     {39, Column::YKE},    {13, Column::RKE},   {38, Column::RKE},
      {5, Column::BKE},     {40, Column::BKE},
  };
  for (const TypeCase& c : cases) {
    // Flags 1 with skill choice 1 limit the count to the easy group, so one group is enough to
    // check. The column must hold 1 and the whole group must also sum to 1; the second check
    // catches a type that is listed under two columns.
    const Tallied t = tally({{c.type, 1}}, 1, false);
    const GroupTally& easy = t.tallies[Group::Easy];
    EXPECT_EQ(easy[c.column], 1) << "type " << c.type;
    EXPECT_EQ(total(easy), 1) << "type " << c.type << " counted in more than one column";
  }
}

// The viewer's heading lines are fixed strings, with 20 names for monsters, 16 for ammo and 18 for
// the rest, so a column added, dropped or moved would put cells under the wrong names. VIS is 2024
// and BER 2023, so sorting the columns by type number would swap the two.
TEST(ThingTable, ColumnsFollowTheOutputOrderWithVisBeforeBer) {
  EXPECT_LT(columnIndex(Column::VIS), columnIndex(Column::BER));
  EXPECT_EQ(sectionColumns(Section::Starts).count, 5);
  EXPECT_EQ(sectionColumns(Section::Monsters).count, 20);
  EXPECT_EQ(sectionColumns(Section::Ammo).count, 16);
  EXPECT_EQ(sectionColumns(Section::Other).count, 18);
}

// One thing of each type has to give 2 in the shared column, which shows that the second type adds
// to the count and does not replace it.
TEST(ThingTable, BothYellowKeyTypesAddUp) {
  const Tallied t = tally({{6, 7}, {39, 7}}, 1, false);
  EXPECT_EQ(t.tallies[Group::Easy][Column::YKE], 2);
}

// Flags 7, skill choice 7 and multiplayer on let each record through the filter, so the zero
// totals can come only from the type lookup. The types include both ends of the 16-bit range, 0
// and 65535, and 89, which directly follows the listed 88.
TEST(ThingTable, TypesInNoRowCountNowhere) {
  const Tallied t = tally({{89, 7}, {2028, 7}, {0, 7}, {65535, 7}}, 7, true);
  for (Group g : kGroups) EXPECT_EQ(total(t.tallies[g]), 0);
}

// The record is filled by hand, so the byte order is checked without relying on thingsLump. Bytes
// 188 and 11 make 188 + 11 * 256 = 3004, the HUM type; read the other way round they would make
// 48139. Byte 8 holds the low flags byte, where 7 sets the three skill bits.
TEST(ThingTable, TypeIsAssembledLittleEndianFromBytesSixAndSeven) {
  Bytes record(10, 0);
  record[6] = 188;
  record[7] = 11;
  record[8] = 7;
  Tallied t;
  tallyThings(record, Choices{1, false}, {}, t.tallies, t.boss);
  EXPECT_EQ(t.tallies[Group::Easy][Column::HUM], 1);
}

TEST(ThingTable, ThreeGroupsEachCountTheSameThingOnce) {
  const Tallied t = tally({{3001, 7}}, 7, false);
  EXPECT_EQ(groupsCounting(t.tallies, Column::IMP), "111");
}

// A record needs bytes 0 to 8; byte 9 (flags high byte) may be missing.
TEST(ThingRecords, TrailingNineBytesStillCountButEightDoNot) {
  const Bytes two = thingsLump({{3004, 7}, {3004, 7}});
  // Pairs of lump size and expected count for 10-byte records: 19 bytes are one record and 9 bytes
  // of the next, so 2 count, while 18 leave only 8 bytes and 1 counts.
  const std::vector<std::pair<std::size_t, int>> cases{{20, 2}, {19, 2}, {18, 1}, {10, 1}, {9, 1}, {8, 0}, {0, 0}};
  for (const auto& [size, expected] : cases) {
    Tallied t;
    // The span is shortened while the vector behind it keeps its 20 bytes. A loop that read past
    // the given size would find a valid second record there and count it, which the expected value
    // would expose.
    tallyThings(std::span<const std::uint8_t>(two.data(), size), Choices{1, false}, {}, t.tallies, t.boss);
    EXPECT_EQ(t.tallies[Group::Easy][Column::HUM], expected) << size << " bytes";
  }
}

// ---- boss flags -------------------------------------------------------------

struct BossCase {
  // Also serves as the test's name through the lambda at the end of the table, so it must be
  // unique and consist of letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // Episode, mission and map number in that order; 0 means that part is not set. An episode level
  // and a map number can both be set at once.
  LevelIdentity level;
  ThingRecord thing;
  int skill;
  bool multiplayer;
  // In the order spider mastermind, cyberdemon, boss brain; empty braces expect no flag.
  BossFlags expected;
};

void PrintTo(const BossCase& c, std::ostream* os) { *os << c.name; }

class BossFlagsRaised : public ::testing::TestWithParam<BossCase> {};

// The three flags are compared one by one, so a boss that raises another boss's flag fails as well
// as one that raises none.
TEST_P(BossFlagsRaised, OnlyByACountedBossOnItsOwnLevel) {
  const BossCase& c = GetParam();
  const Tallied t = tally({c.thing}, c.skill, c.multiplayer, c.level);
  EXPECT_EQ(t.boss.spiderMastermind, c.expected.spiderMastermind);
  EXPECT_EQ(t.boss.cyberdemon, c.expected.cyberdemon);
  EXPECT_EQ(t.boss.bossBrain, c.expected.bossBrain);
}

// A flag needs the right level and a thing that passes the skill filter. Flags 4 mean hard only,
// so under skill choice 1 the spider on E3M8 is not counted and raises nothing; flags 16 raise it
// only with multiplayer on. The rows with both an episode and a map number show that neither hides
// the other: {3, 8, 12} still counts as E3M8 and {1, 1, 30} still as MAP30.
INSTANTIATE_TEST_SUITE_P(
    Levels, BossFlagsRaised,
    ::testing::Values(BossCase{"spider_on_e3m8", {3, 8, 0}, {7, 7}, 7, false, {true, false, false}},
                      BossCase{"spider_on_e2m8", {2, 8, 0}, {7, 7}, 7, false, {}},
                      BossCase{"cyber_on_e2m8", {2, 8, 0}, {16, 7}, 7, false, {false, true, false}},
                      BossCase{"cyber_on_e3m8", {3, 8, 0}, {16, 7}, 7, false, {}},
                      BossCase{"brain_on_map30", {0, 0, 30}, {88, 7}, 7, false, {false, false, true}},
                      BossCase{"brain_on_map30_after_e1m1", {1, 1, 30}, {88, 7}, 7, false, {false, false, true}},
                      BossCase{"brain_without_map_marker", {1, 1, 0}, {88, 7}, 7, false, {}},
                      BossCase{"spider_on_e3m8_of_map12", {3, 8, 12}, {7, 7}, 7, false, {true, false, false}},
                      BossCase{"spider_hard_only_skill_1", {3, 8, 0}, {7, 4}, 1, false, {}},
                      BossCase{"spider_multiplayer_only_excluded", {3, 8, 0}, {7, 16}, 7, false, {}},
                      BossCase{"spider_multiplayer_only_included", {3, 8, 0}, {7, 16}, 1, true, {true, false, false}}),
    [](const ::testing::TestParamInfo<BossCase>& info) { return std::string(info.param.name); });

// ---- linedefs ---------------------------------------------------------------

LinedefTally linedefs(const Bytes& bytes) {
  LinedefTally t;
  tallyLinedefs(bytes, t);
  return t;
}

TEST(LinedefSpecials, EachSpecialCountsInItsOwnClassOnly) {
  struct Case {
    std::uint16_t special;
    int exits, secretExits, crushers, teleporters;
  };
  // Only the low byte of the special decides the class: 267 is 256 + 11 and counts as an exit, 307
  // is 256 + 51 and counts as a secret exit. The specials 125, 126, 0 and 1 belong to no class.
  std::vector<Case> cases = {{11, 1, 0, 0, 0},  {52, 1, 0, 0, 0},  {51, 0, 1, 0, 0},  {124, 0, 1, 0, 0},
                             {39, 0, 0, 0, 1},  {97, 0, 0, 0, 1},  {267, 1, 0, 0, 0}, {125, 0, 0, 0, 0},
                             {126, 0, 0, 0, 0}, {0, 0, 0, 0, 0},   {1, 0, 0, 0, 0},   {307, 0, 1, 0, 0}};
  // The crusher specials share one expected row, so they are appended here and go through the same
  // four checks as the others.
  for (std::uint16_t crusher : {56, 94, 6, 25, 73, 77, 57, 74, 141, 49, 44, 72, 41, 43, 65, 55}) {
    cases.push_back({crusher, 0, 0, 1, 0});
  }
  // All four counts are compared for each special, including the zeros, so a special that is
  // listed in two classes fails.
  for (const Case& c : cases) {
    const LinedefTally t = linedefs(linedefsLump({{c.special}}));
    EXPECT_EQ(t.exits, c.exits) << "special " << c.special;
    EXPECT_EQ(t.secretExits, c.secretExits) << "special " << c.special;
    EXPECT_EQ(t.crushers, c.crushers) << "special " << c.special;
    EXPECT_EQ(t.teleporters, c.teleporters) << "special " << c.special;
  }
}

// Exits are 11 and 52, the secret exit is 51, crushers are 6 and 141, and teleporters are 39 and
// 97 twice. The closing 0 must add to nothing.
TEST(LinedefSpecials, CountsAddUpOverTheLump) {
  const LinedefTally t = linedefs(linedefsLump({{11}, {52}, {51}, {6}, {141}, {39}, {97}, {97}, {0}}));
  EXPECT_EQ(t.exits, 2);
  EXPECT_EQ(t.secretExits, 1);
  EXPECT_EQ(t.crushers, 2);
  EXPECT_EQ(t.teleporters, 3);
}

// A record counts as soon as its special's low byte (byte 6) is present.
TEST(LinedefSpecials, TrailingRemainderCountsFromSevenBytes) {
  const Bytes two = linedefsLump({{11}, {11}});
  // The lump is one whole 14-byte record plus 1 to 13 bytes of a second. With 6 extra bytes the
  // special is still missing and the count stays 1; with 7 its low byte, 11, is there and the
  // count becomes 2.
  for (std::size_t remainder = 1; remainder <= 13; ++remainder) {
    Bytes cut(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(14 + remainder));
    EXPECT_EQ(linedefs(cut).exits, remainder >= 7 ? 2 : 1) << "remainder " << remainder;
  }
  EXPECT_EQ(linedefs({}).exits, 0);
}

// ---- sectors ----------------------------------------------------------------

SectorTally sectors(const Bytes& bytes, BossFlags& boss) {
  SectorTally t;
  tallySectors(bytes, t, boss);
  return t;
}

TEST(SectorSpecials, ClassesByLowByte) {
  BossFlags none;
  // The three 11s are the ends. The secrets are 9 and 265, which is 256 + 9 and so has the same
  // low byte. The damage areas are 4, 5, 7 and 16, while 0, 10 and 17 count nowhere.
  const Bytes lump = sectorsLump({{11}, {11}, {11}, {9}, {265}, {4}, {5}, {7}, {16}, {0}, {10}, {17}});
  const SectorTally t = sectors(lump, none);
  EXPECT_EQ(t.ends, 3);
  EXPECT_EQ(t.secrets, 2);
  EXPECT_EQ(t.damageAreas, 4);
}

TEST(SectorSpecials, RaisedBossFlagsAddToEndsOnceAtTheFirstRecordAndAreCleared) {
  // One raised flag plus two sectors of special 11 make 3 ends. Adding the flag at each of the
  // three records would give 5 instead.
  BossFlags boss{true, false, false};
  const SectorTally first = sectors(sectorsLump({{0}, {11}, {11}}), boss);
  EXPECT_EQ(first.ends, 3);
  EXPECT_FALSE(boss.spiderMastermind);

  // Each raised flag is worth one end of its own, so three flags over two plain records give 3,
  // neither 1 nor 6.
  BossFlags all{true, true, true};
  EXPECT_EQ(sectors(sectorsLump({{0}, {0}}), all).ends, 3);
  EXPECT_FALSE(all.spiderMastermind || all.cyberdemon || all.bossBrain);

  // A lump with no record leaves the flags for the next one.
  BossFlags kept{false, true, false};
  EXPECT_EQ(sectors({}, kept).ends, 0);
  EXPECT_TRUE(kept.cyberdemon);
}

// Follows a boss from one lump to the next. Two spiders raise the same flag, which can only be set
// or not, so the sectors show one end and not two. The flags are copied first because t is const
// and tallySectors clears what it is given.
TEST(SectorSpecials, ABossCountedInThingsBecomesOneEnd) {
  const Tallied t = tally({{7, 7}, {7, 7}}, 7, false, {3, 8, 0});
  BossFlags boss = t.boss;
  EXPECT_EQ(sectors(sectorsLump({{0}, {0}}), boss).ends, 1);
}

// A record counts when its first 25 bytes are present.
TEST(SectorSpecials, TrailingRemainderCountsFromTwentyFiveBytes) {
  const Bytes two = sectorsLump({{9}, {9}});
  // Sector records are 26 bytes, so the lump holds one whole record and part of a second. At 26 +
  // 24 bytes one secret counts; at 26 + 25 both do, although the last byte is still missing.
  for (std::size_t remainder : {1U, 22U, 23U, 24U, 25U}) {
    BossFlags none;
    Bytes cut(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(26 + remainder));
    EXPECT_EQ(sectors(cut, none).secrets, remainder == 25 ? 2 : 1) << "remainder " << remainder;
  }
}

// ---- counts past what a lane holds ---------------------------------------------

// The record loops count in narrow lanes over blocks of records and spread
// each block into the real counts. One call with more records of one class
// than a lane or a block holds, with a remainder that is not a multiple of
// the loops' unrolling, must still count every record exactly once.
TEST(RecordLoops, CountEveryRecordPastTheLaneWidth) {

  // The first count that no longer fits in 16 bits, 65536. The sizes tested are one below it,
  // exactly on it, and three times it plus 7, which crosses several blocks and leaves an odd
  // remainder. A count that wrapped at 65536 would come out as 0 for the second size and 7 for the
  // third.
  const std::size_t linedefLane = std::size_t{1} << 16;
  // 2097152 records, the boundary used for sectors and things. With 6 more records at 26 bytes
  // each the sector lump reaches about 54 MB, so raising this value costs noticeable memory and
  // time.
  const std::size_t tripleLane = std::size_t{1} << 21;
  for (const std::size_t n : {linedefLane - 1, linedefLane, 3 * linedefLane + 7}) {
    EXPECT_EQ(linedefs(repeated(linedefsLump({{97}}), n)).teleporters, static_cast<std::int64_t>(n)) << n;
  }
  for (const std::size_t n : {tripleLane - 1, tripleLane + 6}) {
    BossFlags none;
    EXPECT_EQ(sectors(repeated(sectorsLump({{9}}), n), none).secrets, static_cast<std::int64_t>(n)) << n;
    // Flags 7 with skill choice 7 make each record count in all three groups, so the three counts
    // grow side by side and an overflow from one into another would show.
    const Bytes things = repeated(thingsLump({{3001, 7}}), n);
    Tallied t;
    tallyThings(things, Choices{7, false}, {}, t.tallies, t.boss);
    for (Group g : kGroups) EXPECT_EQ(t.tallies[g][Column::IMP], static_cast<std::int64_t>(n)) << n;
  }
}

// ---- derived figures --------------------------------------------------------

GroupTally groupOf(std::initializer_list<std::pair<Column, std::int64_t>> counts) {
  GroupTally g;
  for (const auto& [column, n] : counts) g.counts[static_cast<std::size_t>(columnIndex(column))] = n;
  return g;
}

struct FiguresCase {
  const char* name;
  GroupTally tally;
  std::int64_t health;
  std::int64_t armour;
  RatioKind kind;
  // This total, the firepower and the ratio text are compared only when the kind is Ratio; the
  // other rows fill them with zeros and an empty text.
  std::int64_t monsterTotal;
  std::int64_t firepowerTotal;
  const char* ratioText;  // for kind Ratio
};

void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }

class Figures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, FromOneGroupTally) {
  const FiguresCase& c = GetParam();
  const DerivedFigures f = deriveFigures(c.tally);
  EXPECT_EQ(f.health, c.health);
  EXPECT_EQ(f.armour, c.armour);
  // Stops the case when the kind is wrong, since comparing totals and a ratio that belong to
  // another kind would only add misleading failures.
  ASSERT_EQ(f.kind, c.kind);
  if (c.kind != RatioKind::Ratio) return;
  EXPECT_EQ(f.monsterTotal, c.monsterTotal);
  EXPECT_EQ(f.firepowerTotal, c.firepowerTotal);
  EXPECT_EQ(ratioPicture(f.ratio), c.ratioText);
}

using C = Column;
// Used as a count to push a sum past the 64-bit range. Health, for instance, would be this value
// times 100 plus 1, and has to stay at the largest value.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
// In e1m3_easy, health is 4 * 10 + 2 * 25 + 10 * 1 = 100 and armour is 8 * 1 + 100 = 108. The
// monsters are 12 * 2 + 7 * 3 + 9 * 6 + 2 * 14 = 127, and 127 / 646 gives 0.1966. Firepower starts
// at 50 even with no weapon, so a lone cyberdemon is 400 / 50 = 8. With a BFG present, a plasma
// gun rises from 80 to 100 and a cell from 40 to 50. Sums are written out where the separate
// weights matter.
INSTANTIATE_TEST_SUITE_P(
    Groups, Figures,
    ::testing::Values(
        // The easy group of the E1M3 example.
        FiguresCase{"e1m3_easy",
                    groupOf({{C::HUM, 12}, {C::SRG, 7}, {C::IMP, 9}, {C::DEM, 2}, {C::SHT, 1}, {C::CLP, 6},
                             {C::SH4, 3}, {C::BSH, 1}, {C::STM, 4}, {C::MED, 2}, {C::HEA, 10}, {C::ARM, 8},
                             {C::GRE, 1}, {C::RAD, 1}, {C::BAR, 5}, {C::RKE, 1}, {C::BKE, 1}}),
                    100, 108, RatioKind::Ratio, 127, 646, " 0.1966"},
        FiguresCase{"one_zombieman", groupOf({{C::HUM, 1}}), 0, 0, RatioKind::Ratio, 2, 55, " 0.0364"},
        FiguresCase{"sergeant_opens_the_shotgun_step", groupOf({{C::SRG, 1}}), 0, 0, RatioKind::Ratio, 3, 78,
                    " 0.0385"},
        FiguresCase{"cyberdemon", groupOf({{C::CYB, 1}}), 0, 0, RatioKind::Ratio, 400, 50, " 8.0000"},
        FiguresCase{"two_spiders_and_an_imp", groupOf({{C::SPM, 2}, {C::IMP, 1}}), 0, 0, RatioKind::Ratio, 606, 50,
                    "12.1200"},
        FiguresCase{"hundred_and_more", groupOf({{C::CYB, 13}}), 0, 0, RatioKind::Ratio, 5200, 50, "%104.0000"},
        FiguresCase{"keen_weighs_twelve", groupOf({{C::KEE, 1}}), 0, 0, RatioKind::Ratio, 12, 50, " 0.2400"},
        // Cells count only with a plasma gun or a BFG; the BFG step replaces the plasma one.
        FiguresCase{"cells_alone_add_nothing", groupOf({{C::IMP, 1}, {C::CEL, 3}, {C::BCE, 1}, {C::BPK, 1}}), 0, 0,
                    RatioKind::Ratio, 6, 50, " 0.1200"},
        FiguresCase{"cells_with_plasma", groupOf({{C::IMP, 1}, {C::PLS, 1}, {C::CEL, 1}, {C::BCE, 1}, {C::BPK, 1}}),
                    0, 0, RatioKind::Ratio, 6, 50 + 80 + 40 + 200 + 98, " 0.0128"},
        FiguresCase{"cells_with_bfg", groupOf({{C::IMP, 1}, {C::BFG, 1}, {C::CEL, 1}}), 0, 0, RatioKind::Ratio, 6,
                    50 + 100 + 50, " 0.0300"},
        FiguresCase{"cells_with_bfg_and_plasma",
                    groupOf({{C::IMP, 1}, {C::BFG, 1}, {C::PLS, 2}, {C::CEL, 1}, {C::BCE, 1}, {C::BPK, 1}}),
                    0, 0, RatioKind::Ratio, 6, 50 + 200 + 100 + 50 + 250 + 108, " 0.0079"},
        // Rockets count only with a launcher; the chainsaw never counts.
        FiguresCase{"rockets_without_launcher", groupOf({{C::IMP, 1}, {C::ROK, 5}, {C::BRK, 1}, {C::CSW, 3}}), 0, 0,
                    RatioKind::Ratio, 6, 50, " 0.1200"},
        FiguresCase{"rockets_with_launcher", groupOf({{C::IMP, 1}, {C::RKL, 1}, {C::ROK, 2}, {C::BRK, 1}}), 0, 0,
                    RatioKind::Ratio, 6, 50 + 40 + 40 + 100, " 0.0261"},
        FiguresCase{"always_available_firepower",
                    groupOf({{C::COM, 1}, {C::CLP, 1}, {C::CHG, 1}, {C::BAM, 1}, {C::SH4, 4}}), 0, 0,
                    RatioKind::Ratio, 7, 50 + 20 + 10 + 20 + 50, " 0.0467"},
        FiguresCase{"double_barrel_opens_the_shotgun_step", groupOf({{C::IMP, 1}, {C::DBL, 1}, {C::SH4, 1}}), 0, 0,
                    RatioKind::Ratio, 6, 50 + 112 + 28, " 0.0316"},
        FiguresCase{"every_monster_weight",
                    groupOf({{C::SS, 1}, {C::SPT, 1}, {C::LS, 1}, {C::CAC, 1}, {C::HKN, 1}, {C::BOH, 1}, {C::ARA, 1},
                             {C::PE, 1}, {C::REV, 1}, {C::MAN, 1}, {C::ARV, 1}}),
                    0, 0, RatioKind::Ratio, 5 + 14 + 10 + 36 + 50 + 100 + 50 + 40 + 30 + 60 + 70, 50, " 9.3000"},
        // Health and armour pick-ups.
        FiguresCase{"megasphere", groupOf({{C::MEG, 1}}), 100, 200, RatioKind::NoMonsters, 0, 0, ""},
        FiguresCase{"every_health_and_armour_weight",
                    groupOf({{C::STM, 1}, {C::MED, 1}, {C::HEA, 1}, {C::SOU, 1}, {C::BER, 1}, {C::ARM, 1}, {C::GRE, 1},
                             {C::BLU, 1}, {C::VUL, 4}, {C::VIS, 4}, {C::RAD, 4}, {C::MAP, 4}, {C::LIT, 4}}),
                    10 + 25 + 1 + 100 + 99, 1 + 100 + 200, RatioKind::NoMonsters, 0, 0, ""},
        // A boss brain makes the group time based, whatever else is there.
        FiguresCase{"brain_only", groupOf({{C::BS, 1}, {C::STM, 1}, {C::GRE, 1}}), 10, 100, RatioKind::TimeBased, 0,
                    0, ""},
        FiguresCase{"brain_and_monsters", groupOf({{C::BS, 1}, {C::CYB, 2}}), 0, 0, RatioKind::TimeBased, 0, 0, ""},
        FiguresCase{"nothing", GroupTally{}, 0, 0, RatioKind::NoMonsters, 0, 0, ""},
        // Counts past any lump's reach: each figure stops at the largest value, never wraps.
        FiguresCase{"counts_past_any_lump_stop_at_the_largest_value",
                    groupOf({{C::SOU, kLargest}, {C::HEA, 1}, {C::BLU, kLargest}, {C::CYB, kLargest}, {C::IMP, 1},
                             {C::SHT, kLargest}}),
                    kLargest, kLargest, RatioKind::Ratio, kLargest, kLargest, " 1.0000"}),
    [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

TEST(RatioPicture, FourDecimalsInSevenCharactersOrPercentAndAllDigits) {
  EXPECT_EQ(ratioPicture(127.0F / 646.0F), " 0.1966");
  EXPECT_EQ(ratioPicture(12.5F), "12.5000");
  EXPECT_EQ(ratioPicture(0.0F), " 0.0000");
  EXPECT_EQ(ratioPicture(99.99F), "99.9900");
  EXPECT_EQ(ratioPicture(123.45678F), "%123.4568");
  EXPECT_EQ(ratioPicture(1234.5F), "%1234.5000");
}

}  // namespace
}  // namespace maplog::test

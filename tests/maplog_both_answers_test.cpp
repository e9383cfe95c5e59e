// One walk of a WAD gives the figures of both multiplayer answers (the
// catalogue and the pages hold both): for every level, what the walk counts
// for the other answer equals what a walk with that answer gives, and the
// asked answer's figures are those of a walk that asks for one answer only.
// The fixtures (support/answer_fixtures.h) hold what makes the answers differ.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "maplog/read_wad.h"
#include "platform/input_file.h"
#include "support/answer_fixtures.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// For each choice of skill and answer a WAD is read three times: with both answers, with the asked
// answer alone, and with multiplayer flipped. The first read's main figures must match the second
// read's, and its otherAnswer fields the third's. The expectSame helpers compare the parts, while
// one Differences tally, passed by reference through the calls, notes whether the two answers gave
// different figures at all. An input that does not open yields empty figures, which the later
// check for at least one level also reports.
WadFigures readAs(const std::string& path, Choices choices, bool bothAnswers) {
  ReadRequest request;
  request.choices = choices;
  request.bothAnswers = bothAnswers;
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(path, error);
  // EXPECT_TRUE only records the failure and carries on, and a gtest ASSERT cannot be used in a
  // function that returns a value. The early return below therefore keeps the empty optional from
  // being dereferenced.
  EXPECT_TRUE(file) << error;
  if (!file) return {};
  return readWad(*file, path, std::nullopt, request);
}

void expectSameGroups(const std::vector<GroupFigures>& got, const std::vector<GroupFigures>& want,
                      const std::string& where) {
  // Groups are paired by position, so their order counts too. A size mismatch ends this helper
  // before the loop could index past the shorter vector; the caller still goes on to its other
  // comparisons.
  ASSERT_EQ(got.size(), want.size()) << where;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].group, want[i].group) << where;
    EXPECT_EQ(got[i].tally.counts, want[i].tally.counts) << where << " group " << i;
    EXPECT_EQ(got[i].derived.health, want[i].derived.health) << where;
    EXPECT_EQ(got[i].derived.armour, want[i].derived.armour) << where;
    EXPECT_EQ(got[i].derived.kind, want[i].derived.kind) << where;
    EXPECT_EQ(got[i].derived.monsterTotal, want[i].derived.monsterTotal) << where;
    EXPECT_EQ(got[i].derived.firepowerTotal, want[i].derived.firepowerTotal) << where;
    // Exact equality, with no tolerance: equal counts put through the same arithmetic must give
    // the same ratio.
    EXPECT_EQ(got[i].derived.ratio, want[i].derived.ratio) << where;
  }
}

// For the other answer this runs only on the extended figures, through expectSameExtended.
void expectSameLines(const LinedefTally& got, const LinedefTally& want, const std::string& where) {
  EXPECT_EQ(got.exits, want.exits) << where;
  EXPECT_EQ(got.secretExits, want.secretExits) << where;
  EXPECT_EQ(got.crushers, want.crushers) << where;
  EXPECT_EQ(got.teleporters, want.teleporters) << where;
}

void expectSameSectors(const SectorTally& got, const SectorTally& want, const std::string& where) {
  EXPECT_EQ(got.ends, want.ends) << where;
  EXPECT_EQ(got.secrets, want.secrets) << where;
  EXPECT_EQ(got.damageAreas, want.damageAreas) << where;
}

void expectSameExtended(const std::optional<ExtendedFigures>& got, const std::optional<ExtendedFigures>& want,
                        const std::string& where) {
  ASSERT_EQ(got.has_value(), want.has_value()) << where;
  // The assertion above has settled that both sides are present or both absent, so testing one is
  // enough before both are dereferenced.
  if (!got) return;
  expectSameGroups(got->groups, want->groups, where + " extended");
  expectSameLines(got->linedefs, want->linedefs, where + " extended");
  expectSameSectors(got->sectors, want->sectors, where + " extended");
}

// What tells the answers apart somewhere in the WADs compared.
struct Differences {
  // These count comparisons, not levels: a level whose ends differ at both skills adds 4, once for
  // each skill and each asked answer. Only zero or more than zero matters.
  int ends = 0;
  int extendedEnds = 0;
  int hexenGroups = 0;
  int udmfGroups = 0;
};

// The WAD read with both answers, against a walk for each answer alone.
void expectBothAnswersFromOneWalk(const std::string& path, const std::string& name, Differences& seen) {
  for (const int skill : {7, 5}) {
    for (const bool multiplayer : {false, true}) {
      const std::string choice = name + " skill " + std::to_string(skill) + (multiplayer ? " multiplayer" : "");
      const WadFigures both = readAs(path, {skill, multiplayer}, true);
      const WadFigures asked = readAs(path, {skill, multiplayer}, false);
      const WadFigures other = readAs(path, {skill, !multiplayer}, false);
      EXPECT_EQ(both.notices, asked.notices) << choice;
      ASSERT_EQ(both.levels.size(), asked.levels.size()) << choice;
      ASSERT_EQ(both.levels.size(), other.levels.size()) << choice;
      // Without this a WAD read as having no levels would skip the loop and pass with nothing
      // compared.
      ASSERT_FALSE(both.levels.empty()) << choice;
      for (std::size_t i = 0; i < both.levels.size(); ++i) {
        const LevelFigures& b = both.levels[i];
        const LevelFigures& a = asked.levels[i];
        const LevelFigures& o = other.levels[i];
        const std::string where = choice + " level " + std::to_string(i) + " " + b.name.value_or("(none)");
        EXPECT_EQ(b.name, a.name) << where;
        EXPECT_EQ(b.format, a.format) << where;
        EXPECT_EQ(b.counted, a.counted) << where;
        expectSameGroups(b.groups, a.groups, where);
        expectSameLines(b.linedefs, a.linedefs, where);
        expectSameSectors(b.sectors, a.sectors, where);
        expectSameExtended(b.extended, a.extended, where);
        expectSameGroups(b.otherAnswerGroups, o.groups, where + " other answer");
        expectSameSectors(b.otherAnswerSectors, o.sectors, where + " other answer");
        expectSameExtended(b.otherAnswerExtended, o.extended, where + " other answer");
        // A walk that asks for one answer fills none of the other's.
        EXPECT_TRUE(a.otherAnswerGroups.empty()) << where;
        EXPECT_FALSE(a.otherAnswerExtended.has_value()) << where;

        seen.ends += a.sectors.ends != o.sectors.ends ? 1 : 0;
        if (a.extended && o.extended) seen.extendedEnds += a.extended->sectors.ends != o.extended->sectors.ends;
        // Only the last group is looked at, so a difference confined to earlier groups is not
        // tallied. The test for emptiness comes first because back() needs an element.
        const bool groupsDiffer = !a.groups.empty() && a.groups.back().tally.counts != o.groups.back().tally.counts;
        if (a.format == LevelFormat::Hexen) seen.hexenGroups += groupsDiffer ? 1 : 0;
        if (a.format == LevelFormat::Udmf) seen.udmfGroups += groupsDiffer ? 1 : 0;
      }
    }
  }
}

TEST(MaplogBothAnswers, OneWalkGivesTheOtherAnswerAsAWalkWithItDoesOnTheFixtures) {
  TempDir dir;
  Differences seen;
  for (const AnswerFixture& fixture : answerFixtures()) {
    // Every fixture uses the same path, so each must be compared before the next one is written.
    const std::string path = dir.file("fixture.wad");
    writeFile(path, fixture.make());
    expectBothAnswersFromOneWalk(path, fixture.name, seen);
  }
  // Equal figures prove little if the answers never differ, so each kind of difference must turn
  // up at least once. The tally spans all fixtures, so one fixture per kind is enough.
  EXPECT_GT(seen.ends, 0);
  EXPECT_GT(seen.extendedEnds, 0);
  EXPECT_GT(seen.hexenGroups, 0);
  EXPECT_GT(seen.udmfGroups, 0);
}

TEST(MaplogBothAnswers, OneWalkGivesTheOtherAnswerAsAWalkWithItDoesOnFreedoom) {
  int compared = 0;
  // The call needs a tally, but it is not checked here: that the answers differ is demanded of the
  // fixtures only.
  Differences seen;
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const std::string path = std::string("/usr/share/games/doom/") + wad;
    if (access(path.c_str(), R_OK) != 0) continue;
    expectBothAnswersFromOneWalk(path, wad, seen);
    ++compared;
  }
  // A single readable WAD is enough for the test to count; it is skipped only when all three are
  // absent or unreadable.
  if (compared == 0) GTEST_SKIP() << "no Freedoom WAD is installed in /usr/share/games/doom";
}

}  // namespace
}  // namespace maplog::test

// One report over Freedoom's real freedoom2.wad (Debian package freedoom),
// skill choice 7 with multiplayer items: the report's shape, and the counts of
// MAP01 and MAP30 against a decoder of the WAD written here from the file
// format alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;

const char* const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// ---- an independent look at the WAD -------------------------------------------

std::int32_t s32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}
unsigned u8(const std::string& b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }
// Low byte first: B9 0B reads as 0x0BB9, which is 3001.
unsigned u16(const std::string& b, std::size_t at) { return u8(b, at) | (u8(b, at + 1) << 8); }

struct MapLumps {
  std::string things, linedefs, sectors;
  // Stays -1 until a REJECT lump is met, so a missing lump differs from one of size 0.
  std::int32_t rejectSize = -1;
};

// The four lumps that follow the marker `map` in the directory.
MapLumps lumpsOf(const std::string& wad, const std::string& map) {
  const std::int32_t count = s32(wad, 4);
  const std::int32_t dir = s32(wad, 8);
  MapLumps out;
  bool inMap = false;
  for (std::int32_t i = 0; i < count; ++i) {
    // A directory entry takes 16 bytes: offset at 0, size at 4, name at 8.
    const std::size_t e = static_cast<std::size_t>(dir) + 16 * static_cast<std::size_t>(i);
    std::string name = wad.substr(e + 8, 8);
    // Names shorter than 8 characters are padded with zero bytes. A full-length name has none, and
    // then find gives npos and substr keeps all 8.
    name = name.substr(0, name.find('\0'));
    const auto offset = static_cast<std::size_t>(s32(wad, e));
    const std::int32_t size = s32(wad, e + 4);
    // A name that begins with MAP is taken as a marker. Markers before the wanted one leave inMap
    // false; the first one after it ends the walk, so lumps of the next level cannot overwrite
    // these.
    if (name.rfind("MAP", 0) == 0) {
      if (inMap) break;
      inMap = name == map;
      continue;
    }
    if (!inMap) continue;
    const std::string bytes = wad.substr(offset, static_cast<std::size_t>(size));
    if (name == "THINGS") out.things = bytes;
    if (name == "LINEDEFS") out.linedefs = bytes;
    if (name == "SECTORS") out.sectors = bytes;
    if (name == "REJECT") out.rejectSize = size;
  }
  return out;
}

// Per skill group (easy, medium, hard): how many things of each type, with
// multiplayer items counted.
std::array<std::map<unsigned, int>, 3> thingTypes(const std::string& things) {
  std::array<std::map<unsigned, int>, 3> groups;
  // Things are records of 10 bytes; the bound drops a cut record at the end and gives no rounds
  // for an empty lump.
  for (std::size_t at = 0; at + 10 <= things.size(); at += 10) {
    const unsigned type = u16(things, at + 6);
    const unsigned skillBits = u8(things, at + 8) & 7U;
    for (unsigned g = 0; g < 3; ++g) {
      // Bit g of the flags stands for group g: flags 6 count in medium and hard, and a thing with
      // none of the three bits counts in all groups. The other flag bits are not looked at, which
      // is how multiplayer items get counted.
      if (skillBits == 0 || (skillBits & (1U << g)) != 0) ++groups[g][type];
    }
  }
  return groups;
}

// Sums over the listed types. It uses find because a type the level lacks has no entry in the map,
// and counts as 0.
int countOf(const std::map<unsigned, int>& types, std::initializer_list<unsigned> of) {
  int n = 0;
  for (unsigned t : of) {
    const auto it = types.find(t);
    if (it != types.end()) n += it->second;
  }
  return n;
}

// A count in its 4-character field: sign place, digits, blanks.
std::string field4(int n) {
  std::string s = " " + std::to_string(n);
  s.resize(4, ' ');
  return s;
}

// ---- the run ----------------------------------------------------------------------

constexpr int kSectionLines = 20;
// Three sections of 20 lines, then the EXITS, ENDS and REJECT lines at indexes 60 to 62: 63 in
// all.
constexpr int kLevelLines = 3 * kSectionLines + 3;

// The program runs once for the whole suite and the tests share its results through static
// pointers, which they only read. A null wad_ means that the WAD is not installed.
class Freedoom2Report : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving here keeps all four pointers null; SetUp turns that into a skip.
    if (!fs::exists(kFreedoom2)) return;
    std::ifstream in(kFreedoom2, std::ios::binary);
    wad_ = new std::string(std::istreambuf_iterator<char>(in), {});
    dir_ = new TempDir();
    fs::copy_file(kFreedoom2, dir_->file("freedoom2.wad"));
    // The input names the report, which is read back from the same temporary directory below, and
    // the WAD by its name in that directory, so the copy has to be made first.
    run_ = new ProgramRun(runProgram(maplogrPath(), "report.txt\nn\nfreedoom2.wad\n7\ny\nn\n", dir_->path(), 120.0));
    report_ = new std::string(readFile(dir_->file("report.txt")));
  }
  static void TearDownTestSuite() {
    // Deleting a null pointer does nothing, so this also holds when the suite's setup returned
    // early.
    delete report_;
    delete run_;
    delete dir_;
    delete wad_;
  }
  void SetUp() override {
    // Comes before the checks on run_, which is null too when the WAD is missing. A skip or a
    // failed ASSERT here keeps the test body from running, so the bodies can use the pointers
    // unchecked.
    if (wad_ == nullptr) GTEST_SKIP() << kFreedoom2 << " is missing: install the Debian package freedoom";
    ASSERT_FALSE(run_->timedOut);
    ASSERT_EQ(run_->exitStatus, 0) << run_->err;
  }

  // The report's lines of level `index` (0 for MAP01), after its separator.
  static std::vector<std::string> levelLines(int index) {
    const std::vector<std::string> all = splitCrlf(*report_);
    // Four blank lines open the report, and a level takes its 63 lines and one separator. Level 0
    // starts at 4, level 1 at 68 and level 29 at 1860. The range is not checked against the
    // report's length.
    const auto first = static_cast<std::ptrdiff_t>(4 + index * (kLevelLines + 1));
    return {all.begin() + first, all.begin() + first + kLevelLines};
  }

  static std::string* wad_;
  static TempDir* dir_;
  static ProgramRun* run_;
  static std::string* report_;
};

std::string* Freedoom2Report::wad_ = nullptr;
TempDir* Freedoom2Report::dir_ = nullptr;
ProgramRun* Freedoom2Report::run_ = nullptr;
std::string* Freedoom2Report::report_ = nullptr;

TEST_F(Freedoom2Report, ThirtyTwoLevelsOfThreeSectionsThenTheirLumpLines) {
  ASSERT_TRUE(report_->ends_with("\r\n"));
  const std::vector<std::string> lines = splitCrlf(*report_);
  // 4 + 32 * 63 + 31 = 2051: separators stand between levels, so there is one fewer than levels.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 + 32 * kLevelLines + 31));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "");
  const char* const titles[] = {"SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH", "SKILL:  HURT ME PLENTY",
                                "SKILL:  ULTRA-VIOLENCE  AND  NIGHTMARE!"};
  for (int level = 0; level < 32; ++level) {
    // Level is counted from 0, so 8 gives " MAP09" and 9 gives " MAP10".
    const std::string map = std::string(level < 9 ? " MAP0" : " MAP") + std::to_string(level + 1);
    const std::vector<std::string> l = levelLines(level);
    if (level > 0) {
      EXPECT_EQ(lines[static_cast<std::size_t>(4 + level * (kLevelLines + 1) - 1)], "");
    }
    for (int g = 0; g < 3; ++g) {
      const std::size_t s = static_cast<std::size_t>(g * kSectionLines);
      EXPECT_EQ(l[s], "");
      EXPECT_EQ(l[s + 1], "* FREEDOOM2.WAD");
      EXPECT_EQ(l[s + 2], map);
      EXPECT_EQ(l[s + 3], titles[g]);
      EXPECT_EQ(l[s + 4], "STARTS");
      // rfind with position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(l[s + 19].rfind("HEALTH IN % = ", 0), 0U) << map;
    }
    EXPECT_EQ(l[60].rfind("EXITS : ", 0), 0U) << map;
    EXPECT_EQ(l[61].rfind("ENDS : ", 0), 0U) << map;
    EXPECT_EQ(l[62].rfind("REJECT HAS  ", 0), 0U) << map;
  }
  // Each summary says multiplayer items are counted.
  std::size_t summaries = 0;
  for (std::size_t at = run_->out.find("MULTIPLAYER ITEMS BEING PROCESSED\n"); at != std::string::npos;
       at = run_->out.find("MULTIPLAYER ITEMS BEING PROCESSED\n", at + 1)) {
    ++summaries;
  }
  // 32 levels times three skill groups.
  EXPECT_EQ(summaries, 96U);
}

TEST_F(Freedoom2Report, Map01CountsMatchTheWadItself) {
  const MapLumps lumps = lumpsOf(*wad_, "MAP01");
  // Without this, a marker that was not found would turn the expected counts below into zeros.
  ASSERT_FALSE(lumps.things.empty());
  const auto groups = thingTypes(lumps.things);
  const std::vector<std::string> l = levelLines(0);
  for (int g = 0; g < 3; ++g) {
    const auto& types = groups[static_cast<std::size_t>(g)];
    const std::size_t s = static_cast<std::size_t>(g * kSectionLines);
    EXPECT_EQ(l[s + 5], " COOP STARTS:  1: " + field4(countOf(types, {1})) + " 2: " + field4(countOf(types, {2})) +
                            " 3: " + field4(countOf(types, {3})) + " 4: " + field4(countOf(types, {4})) +
                            " DEATHMATCH STARTS: " + field4(countOf(types, {11})))
        << "group " << g;
    // Columns are four characters wide, so column i starts at 4 * i: SRG, the third, stands at 8
    // and IMP, the fifth, at 16.
    const std::string& monsters = l[s + 9];
    EXPECT_EQ(monsters.substr(0, 4), field4(countOf(types, {3004}))) << "HUM, group " << g;
    EXPECT_EQ(monsters.substr(8, 4), field4(countOf(types, {9}))) << "SRG, group " << g;
    EXPECT_EQ(monsters.substr(16, 4), field4(countOf(types, {3001}))) << "IMP, group " << g;
    const std::string& ammo = l[s + 13];
    EXPECT_EQ(ammo.substr(4, 4), field4(countOf(types, {2001}))) << "SHT, group " << g;
    EXPECT_EQ(ammo.substr(28, 4), field4(countOf(types, {2007}))) << "CLP, group " << g;
    const std::string& other = l[s + 17];
    EXPECT_EQ(other.substr(0, 4), field4(countOf(types, {2011}))) << "STM, group " << g;
    // Two thing types share this column, and their counts are added.
    EXPECT_EQ(other.substr(60, 4), field4(countOf(types, {6, 39}))) << "YKE, group " << g;
  }

  int exits = 0, secretExits = 0, crushers = 0, teleporters = 0;
  // Linedefs are records of 14 bytes; the low byte of the special is at 6.
  for (std::size_t at = 0; at + 14 <= lumps.linedefs.size(); at += 14) {
    const unsigned special = u8(lumps.linedefs, at + 6);
    exits += special == 11 || special == 52;
    secretExits += special == 51 || special == 124;
    teleporters += special == 39 || special == 97;
    // The list holds no number twice, so a line adds at most 1.
    for (unsigned c : {56, 94, 6, 25, 73, 77, 57, 74, 141, 49, 44, 72, 41, 43, 65, 55}) crushers += special == c;
  }
  EXPECT_EQ(l[60], "EXITS : " + field4(exits) + "     SECRET EXITS : " + field4(secretExits) +
                       "     CRUSHERS : " + field4(crushers) + "     TELEPORTERS : " + field4(teleporters));

  int ends = 0, secrets = 0, damage = 0;
  // Sectors are records of 26 bytes, with the special at 22.
  for (std::size_t at = 0; at + 26 <= lumps.sectors.size(); at += 26) {
    const unsigned special = u8(lumps.sectors, at + 22);
    ends += special == 11;
    secrets += special == 9;
    damage += special == 4 || special == 5 || special == 7 || special == 16;
  }
  EXPECT_EQ(l[61], "ENDS : " + field4(ends) + "      LEVEL SECRETS : " + field4(secrets) +
                       "      DAMAGE AREAS : " + field4(damage));

  // The field is seven characters with its leading blank: a size of 436 gives " 436   ".
  std::string reject = " " + std::to_string(lumps.rejectSize);
  reject.resize(7, ' ');
  EXPECT_EQ(l[62], "REJECT HAS  " + reject + " BYTES");
}

// MAP30's boss brain makes every group that holds it time based and is one
// more end of the level.
TEST_F(Freedoom2Report, Map30BossBrainIsOneMoreEnd) {
  const MapLumps lumps = lumpsOf(*wad_, "MAP30");
  const auto groups = thingTypes(lumps.things);
  const std::vector<std::string> l = levelLines(29);
  bool anyBrain = false;
  for (int g = 0; g < 3; ++g) {
    const bool brain = countOf(groups[static_cast<std::size_t>(g)], {88}) > 0;
    anyBrain = anyBrain || brain;
    // Checked both ways: a group without the brain must not end like this.
    EXPECT_EQ(l[static_cast<std::size_t>(g * kSectionLines + 19)].ends_with("BOSS RATIO = TIME BASED"), brain);
  }
  // The brain adds one end to the level, however many groups hold it.
  int ends = anyBrain ? 1 : 0;
  for (std::size_t at = 0; at + 26 <= lumps.sectors.size(); at += 26) ends += u8(lumps.sectors, at + 22) == 11;
  // The label takes 7 characters and the count 4, hence 11.
  EXPECT_EQ(l[61].substr(0, 11), "ENDS : " + field4(ends));
}

}  // namespace
}  // namespace maplog::test

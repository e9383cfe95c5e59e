// The directory walk over WAD files written to a temporary folder: which
// entries reach which lump handler, the level identity each handler sees, and
// how a damaged file is read only within its own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/speaker.h"
#include "report/report_handlers.h"
#include "scanner/lump_reader.h"
#include "scanner/wad_walk.h"
#include "support/kept_tallies.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// There is no default case, so a kind outside the four falls through to the "?" below and shows up
// in a log compare as a wrong name.
std::string kindName(LumpKind kind) {
  switch (kind) {
    case LumpKind::Things: return "THINGS";
    case LumpKind::Linedefs: return "LINEDEFS";
    case LumpKind::Reject: return "REJECT";
    case LumpKind::Sectors: return "SECTORS";
  }
  return "?";
}

// The entry name with each NUL shown as "." so a log line is readable.
std::string shownName(const DirEntry& entry) {
  // The view spans all eight stored characters, padding included, which is why a four-letter name
  // logs as "E1M1....".
  std::string name(entry.nameView());
  for (char& c : name) {
    if (c == '\0') c = '.';
  }
  return name;
}

// Joins the three numbers as episode/mission/map, so E1M2 followed by MAP05 reads "1/2/5" in a log
// line.
std::string identity(const LevelIdentity& l) {
  return std::to_string(l.episode) + "/" + std::to_string(l.mission) + "/" + std::to_string(l.map);
}

// Logs every call of the walk in order. Each lump call also reads the lump
// the way the handlers do and logs how many of its bytes came back.
class RecordingHandlers : public WalkHandlers {
 public:
  bool announce(std::string_view displayName, std::int64_t length) override {
    log.push_back("announce " + std::string(displayName) + " " + std::to_string(length));
    return true;
  }
  void notice(std::string_view text) override { log.push_back("notice " + std::string(text)); }
  // Kept in its own list, so the expected logs below hold announcements, notices, lump calls and
  // finished entries but no line for a mere read.
  bool entryRead(const DirEntry& entry) override {
    reads.push_back(shownName(entry));
    return true;
  }
  bool lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) override {
    // Sums over the chunks, so a lump that arrives in several pieces still logs one total. The
    // size logged beside it is the one the directory claims, and the two differ when a lump is
    // cut.
    std::size_t bytes = 0;
    const ChunkConsumer count = [&](std::span<const std::uint8_t> chunk) { bytes += chunk.size(); };
    readLumpInParts(file, entry.lump, 10, {&count, 1});
    log.push_back("lump " + kindName(kind) + " size " + std::to_string(entry.lump.size) + " level " +
                  identity(state.level) + " read " + std::to_string(bytes));
    // Looked at before the flags are raised below, so a lump call notices flags left by an earlier
    // call but not its own. Swapping these two steps would set bossSeen on the first lump whenever
    // raiseBossFlags is on.
    bossSeen = bossSeen || state.boss.spiderMastermind || state.boss.cyberdemon || state.boss.bossBrain;
    if (raiseBossFlags) state.boss = {true, true, true};
    return true;
  }
  // Logged in the same list as the lump calls, which lets a test check that an entry is offered
  // after its handler and not before.
  bool entryDone(const DirEntry& entry) override {
    log.push_back("entry " + shownName(entry));
    return true;
  }

  std::vector<std::string> log;
  std::vector<std::string> reads;
  // Makes each lump call leave all three boss flags set in the walk's state, as material for
  // checking that the next walk does not inherit them.
  bool raiseBossFlags = false;
  bool bossSeen = false;  // a lump call was handed a raised boss flag
};

// Gives each test its own temporary folder, since gtest builds a new fixture object per test.
// Files written by one test are therefore not there for the next.
class WadWalk : public ::testing::Test {
 protected:
  struct Walked {
    WalkOutcome outcome;
    std::vector<std::string> log;
    std::vector<std::string> lumps;  // the lump lines of the log only
  };

  // Writes to the same file name each time, so a test may call it in a loop; each walk is finished
  // before the next call replaces the bytes.
  Walked walkBytes(const Bytes& bytes) {
    const std::string path = dir_.file("test.wad");
    writeFile(path, bytes);
    return walkPath(path);
  }

  Walked walkPath(const std::string& path) {
    // New handlers for each walk keep the logs apart. A test that needs one handler object to
    // survive two walks has to call walkWad itself.
    RecordingHandlers handlers;
    Walked w;
    // The display name is fixed, whatever the path, so the logs of two walks can be compared
    // whole.
    w.outcome = walkWad(path, "TEST.WAD", handlers);
    w.log = handlers.log;
    for (const std::string& line : w.log) {
      // With position 0, rfind can match at the start of the line only, so this is a prefix test;
      // notices and entry lines that mention a lump are left out.
      if (line.rfind("lump ", 0) == 0) w.lumps.push_back(line);
    }
    return w;
  }

  TempDir dir_;
};

// ---- entry names --------------------------------------------------------------

struct NameCase {
  std::string name;        // as stored, NULs added up to 8
  const char* handler;     // the lump handler called, or "" for none
};

TEST_F(WadWalk, EntryNamesMatchOnTheirFirstCharactersExactly) {
  // The name starting with a NUL is built with an explicit length, because a string made from the
  // bare literal would stop at the NUL and be empty.
  const NameCase cases[] = {
      {"THINGS", "THINGS"},     {"THINGSXY", "THINGS"},     {"THING", ""},
      {"things", ""},           {"THINGs", ""},             {"LINEDEFS", "LINEDEFS"},
      {"LINEDEF", ""},          {"REJECT", "REJECT"},       {"REJECTED", "REJECT"},
      {"SECTORS", "SECTORS"},   {"SECTORSX", "SECTORS"},    {"SECTOR", ""},
      {std::string("\0THINGS", 7), ""}, {" THINGS", ""},
  };
  for (const NameCase& c : cases) {
    const Walked w = walkBytes(WadBuilder().lump(c.name, Bytes(10, 0)).build());
    std::vector<std::string> expected;
    // An empty handler name leaves the expected list empty. The level is 0/0/0 because the file's
    // single entry is not a level marker.
    if (*c.handler != '\0') expected.push_back(std::string("lump ") + c.handler + " size 10 level 0/0/0 read 10");
    EXPECT_EQ(w.lumps, expected) << "entry name \"" << c.name << "\"";
  }
}

// The name test on stored names, all eight bytes: NULs inside a name,
// bytes past the prefix, bytes with the high bit set and lower case.
TEST(LumpName, KindOfAStoredName) {
  struct Case {
    std::string stored;  // eight bytes
    std::optional<LumpKind> kind;
  };
  // Rows with a NUL inside give the length 8, as a bare literal would end at the first NUL. The
  // bytes \xD4 and \xD3 are T (0x54) and S (0x53) plus 0x80, so a compare that dropped the high
  // bit would wrongly accept those rows.
  const Case cases[] = {
      {std::string("THINGS\0\0", 8), LumpKind::Things},
      {"THINGSXY", LumpKind::Things},
      {std::string("THINGS\0X", 8), LumpKind::Things},
      {"THINGS\xFF\xFF", LumpKind::Things},
      {std::string("THING\0S\0", 8), std::nullopt},
      {std::string("\xD4HINGS\0\0", 8), std::nullopt},  // T with the high bit set
      {std::string("THINGs\0\0", 8), std::nullopt},
      {std::string("things\0\0", 8), std::nullopt},
      {"LINEDEFS", LumpKind::Linedefs},
      {std::string("LINEDEF\0", 8), std::nullopt},
      {"LINEDEFs", std::nullopt},
      {"LINEDEF\xD3", std::nullopt},
      {std::string("REJECT\0\0", 8), LumpKind::Reject},
      {"REJECTED", LumpKind::Reject},
      {std::string("REJEC\0T\0", 8), std::nullopt},
      {std::string("SECTORS\0", 8), LumpKind::Sectors},
      {"SECTORSX", LumpKind::Sectors},
      {std::string("SECTOR\0S", 8), std::nullopt},
      {std::string("SSECTORS", 8), std::nullopt},
      {std::string("\0THINGS\0", 8), std::nullopt},
      {std::string(8, '\0'), std::nullopt},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", std::nullopt},
  };
  for (const Case& c : cases) {
    // Must stay ahead of the copy: a longer row would write past the eight-byte array, and ASSERT
    // leaves the test before that happens.
    ASSERT_EQ(c.stored.size(), 8U);
    std::array<char, 8> name{};
    std::copy(c.stored.begin(), c.stored.end(), name.begin());
    EXPECT_EQ(lumpKindOf(name), c.kind) << "entry name \"" << c.stored << "\"";
    // The same answer as a compare of the stored name's text with each prefix.
    std::optional<LumpKind> byText;
    // Works the answer out a second way, from the pattern table itself, so lumpKindOf and
    // kLumpPatterns cannot drift apart unnoticed.
    for (const LumpPattern& pattern : kLumpPatterns) {
      if (std::string_view(c.stored).starts_with(pattern.prefix)) byText = pattern.kind;
    }
    EXPECT_EQ(lumpKindOf(name), byText) << "entry name \"" << c.stored << "\"";
  }
}

TEST_F(WadWalk, EveryEntryIsOfferedAfterItsHandlerReturns) {
  const Walked w =
      walkBytes(WadBuilder().lump("E1M1").lump("THINGS", Bytes(20, 0)).lump("VERTEXES", Bytes(4, 0)).build());
  // The announced length is the 12-byte header, 20 + 4 lump bytes and three 16-byte directory
  // entries, 84 in all. E1M1 and VERTEXES have an entry line but no lump line, since no handler
  // takes them.
  const std::vector<std::string> expected = {
      "announce TEST.WAD " + std::to_string(12 + 24 + 3 * 16),
      "entry E1M1....",
      "lump THINGS size 20 level 1/1/0 read 20",
      "entry THINGS..",
      "entry VERTEXES",
  };
  EXPECT_EQ(w.outcome, WalkOutcome::Finished);
  EXPECT_EQ(w.log, expected);
}

// A NUL-first name is still tested (it matches nothing) and still offered.
TEST_F(WadWalk, NulFirstNameIsOfferedAndMatchesNothing) {
  const Walked w = walkBytes(WadBuilder().lump(std::string("\0THINGS", 7), Bytes(10, 0)).build());
  // The two lines are the announcement and the entry, so a lump call for this name would already
  // fail here.
  ASSERT_EQ(w.log.size(), 2U);
  EXPECT_EQ(w.log[1], "entry .THINGS.");
}

TEST_F(WadWalk, IdentificationIsNeverLookedAt) {
  const auto level = [](std::string_view id) {
    return WadBuilder().identification(id).level("E1M1", {{1, 7}}, {{11}}, {{9}}, 16).build();
  };
  const Walked reference = walkBytes(level("IWAD"));
  // Makes sure the reference walk really reaches the handlers; without this, two walks that both
  // read nothing would also compare equal.
  EXPECT_EQ(reference.lumps.size(), 4U);
  // The four NULs need their length spelled out, or the view would be empty. All identifications
  // are four bytes long, so the announced file size stays the same and whole logs can be compared.
  for (std::string_view id : {std::string_view("PWAD"), std::string_view("    "), std::string_view("\0\0\0\0", 4),
                              std::string_view("ZZZZ")}) {
    EXPECT_EQ(walkBytes(level(id)).log, reference.log);
  }
}

TEST_F(WadWalk, LumpCountZeroGivesTheSizeLineOnly) {
  const Walked w = walkBytes(WadBuilder().build());
  EXPECT_EQ(w.outcome, WalkOutcome::Finished);
  // A bare header is 12 bytes long. A count of zero is a valid directory, so the walk finishes
  // without a notice.
  EXPECT_EQ(w.log, std::vector<std::string>{"announce TEST.WAD 12"});
}

TEST_F(WadWalk, EmptyMissingOrUnreadableFileIsMissing) {
  // Four ways of having nothing to read: a file of zero bytes, a name that does not exist, a
  // folder in place of a file, and a file in a folder that does not exist. All must end before the
  // announcement.
  writeFile(dir_.file("empty.wad"), Bytes{});
  std::filesystem::create_directory(dir_.file("folder.wad"));
  for (const std::string& path : {dir_.file("empty.wad"), dir_.file("nothere.wad"), dir_.file("folder.wad"),
                                  dir_.file("nofolder/x.wad")}) {
    const Walked w = walkPath(path);
    EXPECT_EQ(w.outcome, WalkOutcome::Missing) << path;
    EXPECT_TRUE(w.log.empty()) << path;
  }
}

TEST_F(WadWalk, ThingsOfSizeZeroStillCallsTheHandler) {
  const Walked w = walkBytes(WadBuilder().lump("MAP01").lump("THINGS").lump("LINEDEFS").build());
  const std::vector<std::string> expected = {"lump THINGS size 0 level 0/0/1 read 0",
                                             "lump LINEDEFS size 0 level 0/0/1 read 0"};
  EXPECT_EQ(w.lumps, expected);
}

// ---- level identity -----------------------------------------------------------

TEST_F(WadWalk, LevelIdentityFollowsTheLatestMarkers) {
  const Bytes wad = WadBuilder()
                        .lump("THINGS")    // before any marker
                        .lump("E1M1")
                        .lump("THINGS")
                        .lump("E1M2")
                        .lump("LINEDEFS")
                        .lump("MAP05")     // the map number only
                        .lump("SECTORS")
                        .lump("ENDOOM")    // third character D: no marker
                        .lump("REJECT")
                        .lump("EXMY")      // a marker with no digits
                        .lump("THINGS")
                        .lump("MAP1")      // one digit, then NULs
                        .lump("THINGS")
                        .lump("E4M9")
                        .lump("THINGS")
                        .lump("E1M10")     // only one character is read
                        .lump("THINGS")
                        .lump("MAP 7")     // leading blanks are skipped
                        .lump("THINGS")
                        .lump("MAPINFO")   // MAP and no number: map 0
                        .lump("THINGS")
                        .build();
  // An ExMy marker replaces episode and mission and leaves the map; a MAP marker does the reverse.
  // So after 1/2/5, EXMY gives 0/0/5, MAP1 gives 0/0/1 and E4M9 gives 4/9/1, with the map number
  // carried along.
  const std::vector<std::string> expected = {
      "lump THINGS size 0 level 0/0/0 read 0",   "lump THINGS size 0 level 1/1/0 read 0",
      "lump LINEDEFS size 0 level 1/2/0 read 0", "lump SECTORS size 0 level 1/2/5 read 0",
      "lump REJECT size 0 level 1/2/5 read 0",   "lump THINGS size 0 level 0/0/5 read 0",
      "lump THINGS size 0 level 0/0/1 read 0",   "lump THINGS size 0 level 4/9/1 read 0",
      "lump THINGS size 0 level 1/1/1 read 0",   "lump THINGS size 0 level 1/1/7 read 0",
      "lump THINGS size 0 level 1/1/0 read 0",
  };
  EXPECT_EQ(walkBytes(wad).lumps, expected);
}

TEST(LevelMarker, ParseOfOneEntryName) {
  struct Case {
    std::string name;
    LevelIdentity before;
    LevelIdentity after;
  };
  // The starting identities are mostly nonzero, so a field that should be left alone can be told
  // from one that was reset: EXMY turns 1/2/3 into 0/0/3, while ENDOOM and a bare MA leave 1/2/3
  // as it was.
  const Case cases[] = {
      {std::string("E1M1\0\0\0\0", 8), {0, 0, 7}, {1, 1, 7}},
      {std::string("MAP31\0\0\0", 8), {2, 3, 0}, {2, 3, 31}},
      {std::string("MAP99XYZ", 8), {0, 0, 0}, {0, 0, 99}},
      {std::string("E2M8XXXX", 8), {0, 0, 0}, {2, 8, 0}},
      {std::string("ENDOOM\0\0", 8), {1, 2, 3}, {1, 2, 3}},
      {std::string("EXMY\0\0\0\0", 8), {1, 2, 3}, {0, 0, 3}},
      {std::string("MA\0\0\0\0\0\0", 8), {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // applyLevelMarker changes the identity it is given, so it works on a copy.
    LevelIdentity level = c.before;
    applyLevelMarker(c.name, level);
    EXPECT_EQ(identity(level), identity(c.after)) << c.name.c_str();
  }
}

// Each walk starts with identity 0 and clear boss flags, whatever the walk
// before it with the same handlers left behind.
TEST_F(WadWalk, EveryWalkStartsAfresh) {
  RecordingHandlers handlers;
  handlers.raiseBossFlags = true;
  // This walk ends with identity 3/8/30 and raised boss flags. It holds a single handled lump on
  // purpose: a second one would see the flags raised by the first and set bossSeen before the walk
  // under test began.
  writeFile(dir_.file("a.wad"), WadBuilder().lump("E3M8").lump("MAP30").lump("THINGS").build());
  writeFile(dir_.file("b.wad"), WadBuilder().lump("THINGS").lump("SECTORS").build());
  ASSERT_EQ(walkWad(dir_.file("a.wad"), "A.WAD", handlers), WalkOutcome::Finished);
  handlers.log.clear();
  // Must be off for the second walk, or its THINGS call would raise the flags and its SECTORS call
  // would report them as seen.
  handlers.raiseBossFlags = false;
  ASSERT_EQ(walkWad(dir_.file("b.wad"), "B.WAD", handlers), WalkOutcome::Finished);
  // The file is 44 bytes: the 12-byte header and two 16-byte entries for empty lumps.
  const std::vector<std::string> expected = {"announce B.WAD 44", "lump THINGS size 0 level 0/0/0 read 0",
                                             "entry THINGS..", "lump SECTORS size 0 level 0/0/0 read 0",
                                             "entry SECTORS."};
  EXPECT_EQ(handlers.log, expected);
  EXPECT_FALSE(handlers.bossSeen);
}

// An open file walks as the same file opened by its path does; an empty one
// is missing and announces nothing.
TEST_F(WadWalk, OpenFileWalksAsItsPathDoes) {
  const std::string path = dir_.file("open.wad");
  writeFile(path, WadBuilder().lump("E1M1").lump("THINGS", Bytes(30, 1)).lump("LINEDEFS", Bytes(14, 2)).build());
  const Walked byPath = walkPath(path);
  const std::optional<ReadOnlyFile> file = ReadOnlyFile::open(path);
  ASSERT_TRUE(file.has_value());
  RecordingHandlers handlers;
  // The name has to be the one walkPath uses, as it is part of the announce line compared next.
  EXPECT_EQ(walkWadFile(*file, "TEST.WAD", handlers), WalkOutcome::Finished);
  EXPECT_EQ(handlers.log, byPath.log);

  writeFile(dir_.file("empty.wad"), Bytes{});
  const std::optional<ReadOnlyFile> empty = ReadOnlyFile::open(dir_.file("empty.wad"));
  // Opening an empty file succeeds; it is the walk that reports it as missing. Whoever opens the
  // file first must still look at the outcome.
  ASSERT_TRUE(empty.has_value());
  RecordingHandlers none;
  EXPECT_EQ(walkWadFile(*empty, "EMPTY.WAD", none), WalkOutcome::Missing);
  EXPECT_TRUE(none.log.empty());
}

// ---- damaged files ------------------------------------------------------------

Bytes threeLumps() {
  // Sound base for the damage tests, 104 bytes long: E1M1 holds no data, THINGS starts at 12,
  // LINEDEFS at 42, and the three directory entries at 56, 72 and 88. Changing a lump size here
  // shifts the numbers those tests rely on.
  return WadBuilder().lump("E1M1").lump("THINGS", Bytes(30, 1)).lump("LINEDEFS", Bytes(14, 2)).build();
}
constexpr std::size_t kThreeLumpsDirectory = 12 + 30 + 14;  // where the directory starts

TEST_F(WadWalk, HeaderShorterThanTwelveBytes) {
  // The bytes stop after the lump count, before the directory offset. Such a file counts as
  // Finished with a notice, not as Missing, because it does hold bytes.
  const Walked w = walkBytes(Bytes{'P', 'W', 'A', 'D', 1, 0, 0, 0});
  EXPECT_EQ(w.outcome, WalkOutcome::Finished);
  const std::vector<std::string> expected = {"announce TEST.WAD 8",
                                             "notice WAD HEADER CUT: THE FILE HOLDS ONLY 8 BYTES, NO DIRECTORY READ"};
  EXPECT_EQ(w.log, expected);
}

TEST_F(WadWalk, DirectoryRunningPastTheEndKeepsTheWholeEntriesInside) {
  Bytes wad = threeLumps();
  // Leaves 95 bytes: two whole entries and 7 of the third's 16. The LINEDEFS data is still in the
  // file, but without a whole entry it is not reached.
  wad.resize(kThreeLumpsDirectory + 16 + 16 + 7);  // the third entry is cut
  const Walked w = walkBytes(wad);
  const std::vector<std::string> expected = {
      "announce TEST.WAD " + std::to_string(wad.size()),
      "notice DIRECTORY CUT: ONLY 2 OF 3 ENTRIES LIE INSIDE THE FILE",
      "entry E1M1....",
      "lump THINGS size 30 level 1/1/0 read 30",
      "entry THINGS..",
  };
  EXPECT_EQ(w.log, expected);
}

TEST_F(WadWalk, HugeLumpCountReadsOnlyTheEntriesInTheFile) {
  // The larger count times 16 bytes per entry does not fit in 32 bits, so a limit worked out in
  // that width would go wrong here.
  for (std::int32_t count : {1000000, 0x7FFFFFFF}) {
    Bytes wad = threeLumps();
    // Byte 4 of the header is the lump count, stored as a signed 32-bit number; byte 8 is the
    // directory offset.
    putS32(wad, 4, count);
    const Walked w = walkBytes(wad);
    ASSERT_GE(w.log.size(), 2U);
    EXPECT_EQ(w.log[1], "notice DIRECTORY CUT: ONLY 3 OF " + std::to_string(count) + " ENTRIES LIE INSIDE THE FILE");
    // All three entries are walked, but E1M1 is a marker and has no handler, which leaves two lump
    // calls.
    EXPECT_EQ(w.lumps.size(), 2U);
  }
}

TEST_F(WadWalk, NegativeOrOutsideDirectoryFields) {
  struct Case {
    std::size_t field;
    std::int32_t value;
    std::string notice;
  };
  // Negative fields get a notice of their own. An offset past the end is treated as a cut
  // directory with no whole entry inside, so it reports 0 of 3.
  const Case cases[] = {
      {4, -1, "BAD LUMP COUNT -1: NO DIRECTORY ENTRY READ"},
      {4, std::numeric_limits<std::int32_t>::min(), "BAD LUMP COUNT -2147483648: NO DIRECTORY ENTRY READ"},
      {8, -16, "BAD DIRECTORY OFFSET -16: NO DIRECTORY ENTRY READ"},
      {8, 1000000, "DIRECTORY CUT: ONLY 0 OF 3 ENTRIES LIE INSIDE THE FILE"},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so one damaged field is tested at a time.
    Bytes wad = threeLumps();
    putS32(wad, c.field, c.value);
    const Walked w = walkBytes(wad);
    EXPECT_EQ(w.outcome, WalkOutcome::Finished);
    const std::vector<std::string> expected = {"announce TEST.WAD " + std::to_string(wad.size()), "notice " + c.notice};
    EXPECT_EQ(w.log, expected);
  }
}

TEST_F(WadWalk, LumpsReachingPastTheEndAreReadOnlyWithinTheFile) {
  Bytes wad = threeLumps();
  // Within a directory entry the lump's offset is at byte 0 and its size at byte 4. THINGS is the
  // second entry, hence the 16.
  const std::size_t thingsEntry = kThreeLumpsDirectory + 16;
  putS32(wad, thingsEntry + 4, 1 << 30);  // THINGS claims a gigabyte
  const std::size_t linedefsEntry = kThreeLumpsDirectory + 32;
  putS32(wad, linedefsEntry + 0, static_cast<std::int32_t>(wad.size()) - 4);  // LINEDEFS starts 4 bytes before the end
  const Walked w = walkBytes(wad);
  // THINGS starts at 12, so 92 of the file's 104 bytes come back, running on over LINEDEFS and the
  // directory. LINEDEFS now starts at 100 and yields 4 of its 14 bytes. The handler still sees the
  // claimed size.
  const std::vector<std::string> expected = {
      "lump THINGS size 1073741824 level 1/1/0 read " + std::to_string(wad.size() - 12),
      "lump LINEDEFS size 14 level 1/1/0 read 4",
  };
  EXPECT_EQ(w.lumps, expected);
}

TEST(LumpCut, NoticeForEachKindOfCut) {
  // The pair is offset and size, the last number the file's length. Bytes 100 to 149 lie inside
  // 1000, so there is nothing to report; at offset 990 just 10 of 50 are left.
  EXPECT_EQ(lumpCutNotice("THINGS", {100, 50}, 1000), std::nullopt);
  EXPECT_EQ(lumpCutNotice("THINGS", {100, 0}, 1000), std::nullopt);
  EXPECT_EQ(lumpCutNotice("THINGS", {990, 50}, 1000), "THINGS LUMP CUT: ONLY 10 OF 50 BYTES LIE INSIDE THE FILE");
  EXPECT_EQ(lumpCutNotice("SECTORS", {5000, 26}, 1000), "SECTORS LUMP CUT: ONLY 0 OF 26 BYTES LIE INSIDE THE FILE");
  EXPECT_EQ(lumpCutNotice("LINEDEFS", {12, -14}, 1000), "LINEDEFS LUMP HAS A NEGATIVE SIZE (-14): NOTHING READ");
  EXPECT_EQ(lumpCutNotice("THINGS", {-10, 20}, 1000), "THINGS LUMP HAS A NEGATIVE OFFSET (-10): NOTHING READ");
  // Offset plus size is 4294967279 here, too large for a signed 32-bit sum. A wrapped sum would
  // look negative and could pass as lying inside the file.
  EXPECT_EQ(lumpCutNotice("THINGS", {0x7FFFFFF0, 0x7FFFFFFF}, 1000),
            "THINGS LUMP CUT: ONLY 0 OF 2147483647 BYTES LIE INSIDE THE FILE");
}

TEST_F(WadWalk, NegativeLumpFieldsReadNothing) {
  Bytes wad = threeLumps();
  // A negative size or offset does not skip the lump: the handler is still called, sees the size
  // as stored, and gets no bytes.
  putS32(wad, kThreeLumpsDirectory + 16 + 4, -30);  // THINGS size
  putS32(wad, kThreeLumpsDirectory + 32, -100);     // LINEDEFS offset
  const std::vector<std::string> expected = {"lump THINGS size -30 level 1/1/0 read 0",
                                             "lump LINEDEFS size 14 level 1/1/0 read 0"};
  EXPECT_EQ(walkBytes(wad).lumps, expected);
}

// ---- records as the handlers count them ----------------------------------------

// Large lumps are read in pieces; every record, and a trailing one that is
// complete enough, must still count exactly once.
TEST_F(WadWalk, LargeLumpsCountEveryRecordAcrossReads) {
  // The last argument of each repeated call adds part of one more record: 9 of 10 bytes for
  // THINGS, 7 of 14 for LINEDEFS, 25 of 26 for SECTORS. These parts count, so 2 * 8192 + 5 whole
  // things are expected as 2 * 8192 + 6.
  const Bytes wad = WadBuilder()
                        .lump("E3M8")
                        .lump("THINGS", repeated(thingsLump({{7, 7}}), 2 * 8192 + 5, 9))
                        .lump("LINEDEFS", repeated(linedefsLump({{97}}), 8192 + 3, 7))
                        .lump("SECTORS", repeated(sectorsLump({{9}}), 8192 + 1, 25))
                        .lump("REJECT", Bytes(3, 0))
                        .build();
  writeFile(dir_.file("big.wad"), wad);
  KeptTallies recorder;
  ASSERT_EQ(walkWad(dir_.file("big.wad"), "BIG.WAD", recorder), WalkOutcome::Finished);
  ASSERT_EQ(recorder.thingTallies().size(), 1U);
  // Option value 7 sets the bits of all three skill groups, so each group must reach the full
  // count.
  for (Group g : kGroups) EXPECT_EQ(recorder.thingTallies()[0][g][Column::SPM], 2 * 8192 + 6);
  ASSERT_EQ(recorder.linedefTallies().size(), 1U);
  EXPECT_EQ(recorder.linedefTallies()[0].teleporters, 8192 + 4);
  ASSERT_EQ(recorder.sectorTallies().size(), 1U);
  EXPECT_EQ(recorder.sectorTallies()[0].secrets, 8192 + 2);
  // More than sixteen thousand masterminds still give one end: the number does not grow with the
  // records.
  EXPECT_EQ(recorder.sectorTallies()[0].ends, 1);  // the spider mastermind, once
  EXPECT_EQ(recorder.rejectSizes(), std::vector<std::int32_t>{3});
  // A part record at the end of a lump that lies wholly inside the file is not a cut, so it brings
  // no notice.
  EXPECT_TRUE(recorder.notices.empty());
}

// A lump cut by the end of the file counts the records inside it, a trailing
// part record by the same rule as inside the file.
TEST_F(WadWalk, CutLumpCountsTheRecordsInsideTheFile) {
  Bytes wad = WadBuilder().lump("MAP01").lump("THINGS", thingsLump({{3001, 7}})).build();
  // Point THINGS at the last 29 bytes of the file and claim 100.
  const std::size_t thingsEntry = wad.size() - 16;
  Bytes tail = thingsLump({{3001, 7}, {3001, 7}, {3001, 7}});
  // Two whole records and 9 bytes of a third, which lacks just the high byte of its options. The
  // low byte holding the 7 is there, so the third imp counts too.
  tail.resize(29);
  // Taken before the insert, when the file's length is still the place where the tail will start.
  // Data may follow the directory, since the header gives the directory's offset.
  const auto at = static_cast<std::int32_t>(wad.size());
  wad.insert(wad.end(), tail.begin(), tail.end());
  putS32(wad, thingsEntry, at);
  putS32(wad, thingsEntry + 4, 100);
  writeFile(dir_.file("cut.wad"), wad);
  KeptTallies recorder;
  ASSERT_EQ(walkWad(dir_.file("cut.wad"), "CUT.WAD", recorder), WalkOutcome::Finished);
  EXPECT_EQ(recorder.notices, std::vector<std::string>{"THINGS LUMP CUT: ONLY 29 OF 100 BYTES LIE INSIDE THE FILE"});
  ASSERT_EQ(recorder.thingTallies().size(), 1U);
  EXPECT_EQ(recorder.thingTallies()[0][Group::Easy][Column::IMP], 3);
}

// ---- the report program's entry lines ----------------------------------------

// Names are shown in walk order with other screen lines between them, the
// last ones by the end of the walk at the latest.
TEST(ReportEntryLines, NamesShownWithNulsAsBlanksAndNulFirstNamesNotAtAll) {
  std::istringstream in;
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {true, false});
  ReportRun run;
  // Copies at most eight characters, the size of a stored name; shorter names keep the entry's own
  // padding after them.
  const auto entry = [](std::string_view name) {
    DirEntry e;
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) e.name[i] = name[i];
    return e;
  };
  {
    // The inner block ends the handlers' life before the output is read, so names they may still
    // be holding back are included in the check.
    ReportHandlers handlers(console, run);
    handlers.announce("TEST.WAD", 1234);
    handlers.entryDone(entry("E1M1"));
    handlers.entryDone(entry("THINGSXY"));
    handlers.notice("A NOTICE");
    // Leaves no trace in the expected output, not even a blank line.
    handlers.entryDone(entry(std::string_view("\0THINGS", 7)));
    handlers.entryDone(entry(std::string_view("A\0B", 3)));
    // The escape character comes out as "?", so a stored name cannot send control codes to the
    // terminal.
    handlers.entryDone(entry("X\x1b" "Y"));
  }
  // Takes the size line from the output itself, so its wording is not tested here. With no newline
  // at all, npos + 1 wraps to 0, the prefix is empty and the compare fails.
  const std::string sizeLine = out.str().substr(0, out.str().find('\n') + 1);
  // Names are padded with blanks to eight characters, and a NUL inside a name becomes a blank too,
  // as in "A B". The notice stands between the names offered before and after it.
  EXPECT_EQ(out.str(), sizeLine + "E1M1    \nTHINGSXY\nA NOTICE\nA B     \nX?Y     \n");
}

}  // namespace
}  // namespace maplog::test

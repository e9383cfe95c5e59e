#include "support/answer_fixtures.h"

#include <cstddef>
#include <cstdint>

namespace maplog::test {
namespace {

// The Doom format's multiplayer item (flags 16 to 31), here in all groups.
constexpr std::uint16_t kMultiplayerOnly = 16 | 7;
// Bit 16 with a high digit of 3: a multiplayer item by Boom's rules only.
constexpr std::uint16_t kBoomMultiplayerOnly = 32 | 16 | 7;

template <typename Record>
std::vector<Record> times(const std::vector<Record>& records, std::size_t n) {
  std::vector<Record> out;
  for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), records.begin(), records.end());
  return out;
}

Bytes bossLevels() {
  return WadBuilder()
      .level("E3M8", {{7, kMultiplayerOnly}, {3004, 7}, {2012, 16 | 1}, {3001, 128 | 7}}, {{11}, {197}},
             {{0}, {9}, {11}, {0x60}})
      .level("E2M8", {{16, 16 | 4}, {16, 4}, {2048, kBoomMultiplayerOnly}}, {{52}}, {{0}})
      .level("E3M8", {{7, kBoomMultiplayerOnly}}, {}, {{5}})  // the report counts it in both answers
      .level("MAP30", {{88, kMultiplayerOnly}, {7, 7}, {2001, 16 | 2}}, {{124}}, {{5}, {9}})
      .build();
}

Bytes bossEndsInTheNextLevel() {
  // E3M8's SECTORS lump is empty and E2M8 has none: their bosses' ends are
  // made at the next level's first sector record in the report's figures.
  return WadBuilder()
      .level("E3M8", {{7, kMultiplayerOnly}, {3004, 7}})
      .level("E3M9", {{3004, 7}}, {}, {{0}, {9}})
      .lump("E2M8")
      .lump("THINGS", thingsLump({{16, kMultiplayerOnly}}))
      .level("E2M9", {{3001, 16 | 3}}, {}, {{11}})
      .build();
}

Bytes twoThingsLumps() {
  return WadBuilder()
      .lump("MAP30")
      .lump("THINGS", thingsLump({{3004, 7}, {2012, kBoomMultiplayerOnly}}))
      .lump("THINGS", thingsLump({{88, kMultiplayerOnly}, {3001, 16 | 4}}))
      .lump("LINEDEFS", linedefsLump({{11}, {0x6000 | 0x1000}}))
      .lump("SECTORS", sectorsLump({{0}, {9}}))
      .lump("SECTORS", sectorsLump({{7}}))
      .level("MAP31", {{3004, kMultiplayerOnly}}, {}, {{0}})
      .build();
}

Bytes lumpsBeforeAnyMarker() {
  return WadBuilder()
      .lump("PLAYPAL", Bytes(8))
      .lump("THINGS", thingsLump({{3001, kMultiplayerOnly}, {2011, 7}}))
      .lump("SECTORS", sectorsLump({{9}}))
      .level("MAP30", {{88, kMultiplayerOnly}}, {}, {{0}})
      .build();
}

Bytes lumpsReadInParts() {
  // Well over 16 chunks of 8192 records per lump, so each is read in parts;
  // the boss is in the last part of its lump.
  std::vector<ThingRecord> things =
      times(std::vector<ThingRecord>{{3004, kMultiplayerOnly}, {3001, kBoomMultiplayerOnly}, {2012, 7}}, 50000);
  things.push_back({7, kMultiplayerOnly});
  return WadBuilder()
      .level("E3M8", things, times(std::vector<LinedefRecord>{{11}, {198}}, 80000),
             times(std::vector<SectorRecord>{{9}, {0x80}}, 80000))
      .build();
}

Bytes otherFormats() {
  // A Hexen-format MAP30 whose first thing, read as Doom-format records by
  // the walk, is a multiplayer boss brain (z 88, angle 0x17), and that has
  // no SECTORS lump: in the report's walk its end falls to MAP31.
  Bytes hexenThings(20, 0);
  putU16(hexenThings, 6, 88);
  putU16(hexenThings, 8, kMultiplayerOnly);
  putU16(hexenThings, 10, 3004);
  putU16(hexenThings, 12, 0x0107);
  const Bytes more = hexenThingsLump({{88, 0x0007}, {3001, 0x0007}, {2012, 0x0103}});
  hexenThings.insert(hexenThings.end(), more.begin(), more.end());
  return WadBuilder()
      .lump("MAP30")
      .lump("THINGS", hexenThings)
      .lump("LINEDEFS", hexenLinedefsLump({{243}}))
      .lump("BEHAVIOR")
      .level("MAP31", {{3004, 7}}, {}, {{0}})
      .hexenLevel("E3M8", {{7, 0x0007}, {3004, 0x0107}}, {{243}}, {{0}, {1024}})
      .udmfLevel("MAP30",
                 "namespace = \"zdoom\";\n"
                 "sector { special = 1024; }\n"
                 "thing { type = 88; skill1 = true; skill4 = true; }\n"
                 "thing { type = 3004; skill3 = true; single = true; }\n"
                 "thing { type = 3001; skill3 = true; skill5 = true; }\n")
      .udmfLevel("MAP07", "namespace = \"heretic\";\nthing { type = 3004; skill1 = true; }\n")
      .build();
}

}  // namespace

const std::vector<AnswerFixture>& answerFixtures() {
  static const std::vector<AnswerFixture> fixtures{
      {"boss levels", bossLevels},
      {"boss ends in the next level", bossEndsInTheNextLevel},
      {"two THINGS lumps", twoThingsLumps},
      {"lumps before any marker", lumpsBeforeAnyMarker},
      {"lumps read in parts", lumpsReadInParts},
      {"Hexen and UDMF levels", otherFormats},
  };
  return fixtures;
}

void writeAnswerFixtures(const std::string& folder) {
  int n = 0;
  for (const AnswerFixture& fixture : answerFixtures()) {
    writeFile(folder + "/f" + std::to_string(++n) + ".wad", fixture.make());
  }
}

}  // namespace maplog::test

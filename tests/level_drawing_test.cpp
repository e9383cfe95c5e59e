// The drawing's records and rules: the lump decoders, the one thing test that
// the tally's tables are made from, the line and sector classes, and what a
// level's drawing holds, damaged levels included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/level_tally.h"
#include "analysis/map_records.h"
#include "maplog/level_drawing.h"
#include "maplog/level_drawing_read.h"
#include "platform/files.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// ---- agreement with the tallies -----------------------------------------------

// The drawing places what groupCountsThing accepts; the figures are what
// tallyThings counts. For every flags byte, group and answer they must agree,
// or a page would show things its own table does not count.
TEST(ThingPredicate, AgreesWithTheTallyOnEveryFlagsByte) {
  for (unsigned f = 0; f < 256; ++f) {
    for (bool multiplayer : {false, true}) {
      // The high byte must not matter to either.
      const Bytes lump = thingsLump({{3001, static_cast<std::uint16_t>(f | 0xA500U)}});
      ThingTallies tallies;
      BossFlags boss;
      tallyThings(lump, Choices{7, multiplayer}, {}, tallies, boss);
      for (Group g : kGroups) {
        EXPECT_EQ(groupCountsThing(static_cast<std::uint8_t>(f), g, multiplayer), tallies[g][Column::IMP] == 1)
            << "flags " << f << ", group " << static_cast<int>(g) << ", multiplayer " << multiplayer;
      }
    }
  }
}

TEST(SpecialClasses, AgreeWithTheLinedefAndSectorTalliesOnEveryByte) {
  for (unsigned s = 0; s < 256; ++s) {
    // A high byte that the tallies ignore.
    const auto special = static_cast<std::uint16_t>(s | 0x0300U);
    LinedefTally lines;
    tallyLinedefs(linedefsLump({{special}}), lines);
    const LineSpecialClass line = lineSpecialClass(static_cast<std::uint8_t>(s));
    EXPECT_EQ(lines.exits, line == LineSpecialClass::Exit ? 1 : 0) << s;
    EXPECT_EQ(lines.secretExits, line == LineSpecialClass::SecretExit ? 1 : 0) << s;
    EXPECT_EQ(lines.crushers, line == LineSpecialClass::Crusher ? 1 : 0) << s;
    EXPECT_EQ(lines.teleporters, line == LineSpecialClass::Teleporter ? 1 : 0) << s;

    SectorTally sectors;
    BossFlags boss;
    tallySectors(sectorsLump({{special}}), sectors, boss);
    const SectorSpecialClass sector = sectorSpecialClass(static_cast<std::uint8_t>(s));
    EXPECT_EQ(sectors.ends, sector == SectorSpecialClass::End ? 1 : 0) << s;
    EXPECT_EQ(sectors.secrets, sector == SectorSpecialClass::Secret ? 1 : 0) << s;
    EXPECT_EQ(sectors.damageAreas, sector == SectorSpecialClass::DamagingFloor ? 1 : 0) << s;
  }
}

// ---- record decoders ----------------------------------------------------------

Bytes words(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (std::uint16_t v : values) appendU16(out, v);
  return out;
}

TEST(MapRecords, FieldsAtTheirOffsetsSignedWhereCoordinates) {
  const std::vector<MapVertex> v = decodeVertexes(words({0xFFFF, 0x8000, 0x7FFF, 12, 1}));  // a last part record
  ASSERT_EQ(v.size(), 2U);
  EXPECT_EQ(v[0].x, -1);
  EXPECT_EQ(v[0].y, -32768);
  EXPECT_EQ(v[1].x, 32767);
  EXPECT_EQ(v[1].y, 12);

  const std::vector<MapLinedef> l = decodeLinedefs(words({1, 2, 0x0004, 0x0134, 7, 3, 0xFFFF, 9}));
  ASSERT_EQ(l.size(), 1U);
  EXPECT_EQ(l[0].v1, 1);
  EXPECT_EQ(l[0].v2, 2);
  EXPECT_EQ(l[0].flags, 0x0004);
  EXPECT_EQ(l[0].special, 0x0134);
  EXPECT_EQ(l[0].tag, 7);
  EXPECT_EQ(l[0].right, 3);
  EXPECT_EQ(l[0].left, kNoSidedef);

  Bytes side(30, 0x41);  // texture names and offsets around the sector field
  putU16(side, 28, 513);
  const std::vector<MapSidedef> s = decodeSidedefs(side);
  ASSERT_EQ(s.size(), 1U);
  EXPECT_EQ(s[0].sector, 513);
  EXPECT_TRUE(decodeSidedefs(Bytes(29, 0)).empty());

  const std::vector<MapThing> t = decodeThings(words({0xFFF0, 32, 270, 3001, 0x0107}));
  ASSERT_EQ(t.size(), 1U);
  EXPECT_EQ(t[0].x, -16);
  EXPECT_EQ(t[0].y, 32);
  EXPECT_EQ(t[0].angle, 270);
  EXPECT_EQ(t[0].type, 3001);
  EXPECT_EQ(t[0].flags, 0x0107);
}

// Part records count exactly where the tallies count them.
TEST(MapRecords, PartRecordsCountWhereTheTalliesCountThem) {
  struct Case {
    const char* lump;
    std::size_t bytes;
    std::size_t records;
  };
  const Case cases[] = {
      {"THINGS", 20, 2},  {"THINGS", 19, 2},  {"THINGS", 18, 1},  {"THINGS", 8, 0},    {"SECTORS", 52, 2},
      {"SECTORS", 51, 2}, {"SECTORS", 50, 1}, {"SECTORS", 24, 0}, {"LINEDEFS", 28, 2}, {"LINEDEFS", 27, 1},
  };
  const Bytes things = thingsLump({{3004, 0x0107}, {3004, 0x0107}});
  const Bytes sectors = sectorsLump({{0x0209}, {0x0209}});
  const Bytes lines = linedefsLump({{11}, {11}});
  for (const Case& c : cases) {
    const std::string lump = c.lump;
    std::size_t got = 0;
    if (lump == "THINGS") got = decodeThings(std::span(things.data(), c.bytes)).size();
    if (lump == "SECTORS") got = decodeSectors(std::span(sectors.data(), c.bytes)).size();
    if (lump == "LINEDEFS") got = decodeLinedefs(std::span(lines.data(), c.bytes)).size();
    EXPECT_EQ(got, c.records) << c.lump << " of " << c.bytes << " bytes";
  }
  // A 9-byte thing keeps its low flags byte; a 25-byte sector its whole special.
  EXPECT_EQ(decodeThings(std::span(things.data(), 19))[1].flags, 7);
  EXPECT_EQ(decodeSectors(std::span(sectors.data(), 51))[1].special, 0x0209);
}

// ---- a level's drawing ----------------------------------------------------------

// A square room (vertexes 0 to 3) beside a second sector, with hand-made
// sides: enough to show every line class and mark.
struct Fixture {
  Bytes vertexes = words({0, 0, 256, 0, 256, 0xFF00 /* -256 */, 0, 0xFF00, 512, 64});
  Bytes sidedefs;
  Bytes sectors = sectorsLump({{0}, {0x0109 /* secret, by its low byte */}, {16 /* damaging */}});
  Bytes linedefs;
  Bytes things;

  Fixture() {
    for (std::uint16_t sector : {0, 1, 2}) {
      Bytes side(30, 0);
      putU16(side, 28, sector);
      sidedefs.insert(sidedefs.end(), side.begin(), side.end());
    }
    // v1, v2, flags, special, tag, right, left
    const std::vector<std::vector<std::uint16_t>> lines{
        {0, 1, 0x0001, 0, 0, 0, 0xFFFF},       // one-sided
        {1, 2, 0x0004, 0, 0, 0, 1},            // two-sided, secret sector behind
        {2, 3, 0x0004, 52, 0, 0, 2},           // exit wins over two-sided; damaging floor behind
        {3, 0, 0x0001, 0x0133, 0, 0, 0xFFFF},  // secret exit (low byte 51)
        {0, 4, 0x0001, 97, 0, 2, 0xFFFF},      // teleporter, damaging in front
        {4, 1, 0x0001, 73, 0, 77, 0xFFFF},     // crusher; a side past the SIDEDEFS lump marks nothing
        {0, 5, 0x0001, 0, 0, 0, 0xFFFF},       // vertex 5 does not exist
        {9, 0, 0x0001, 11, 0, 0, 0xFFFF},      // nor vertex 9
    };
    for (const auto& l : lines) {
      for (std::uint16_t v : l) appendU16(linedefs, v);
    }
    // x, y, angle, type, flags
    const std::vector<std::vector<std::uint16_t>> records{
        {10, 20, 90, 1, 7},        // player 1 start
        {30, 0xFFC0, 0, 3001, 4},  // imp, hard only, at y -64
        {40, 50, 0, 2012, 0x13},   // medikit, multiplayer only, easy and medium
        {60, 70, 0, 40, 7},        // blue skull key
        {80, 90, 0, 2028, 7},      // a lamp: counted by no column, not drawn
        {1, 2, 0, 2022, 0},        // no skill bit: every group
    };
    for (const auto& r : records) {
      for (std::uint16_t v : r) appendU16(things, v);
    }
  }

  LevelLumps lumps() const {
    LevelLumps l;
    l.hasVertexes = true;
    l.vertexes = vertexes;
    l.linedefs = linedefs;
    l.sidedefs = sidedefs;
    l.sectors = sectors;
    l.things = {things};
    return l;
  }
};

TEST(LevelDrawing, LinesTakeTheirClassAndMarksFromSpecialsSidesAndSectors) {
  const Fixture f;
  const LevelDrawing d = drawLevel(f.lumps());
  ASSERT_TRUE(d.drawn);
  struct Expected {
    LineClass lineClass;
    bool secret;
    bool damaging;
  };
  const std::vector<Expected> expected{
      {LineClass::OneSided, false, false},   {LineClass::TwoSided, true, false},   {LineClass::Exit, false, true},
      {LineClass::SecretExit, false, false}, {LineClass::Teleporter, false, true}, {LineClass::Crusher, false, false},
  };
  ASSERT_EQ(d.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.lines[i].lineClass, expected[i].lineClass) << "line " << i;
    EXPECT_EQ(d.lines[i].secretSector, expected[i].secret) << "line " << i;
    EXPECT_EQ(d.lines[i].damagingFloor, expected[i].damaging) << "line " << i;
  }
  ASSERT_EQ(d.vertexes.size(), 5U);
  ASSERT_EQ(d.lines[1].v1, 1);
  ASSERT_EQ(d.lines[1].v2, 2);
  EXPECT_EQ(d.vertexes[1].x, 256);
  EXPECT_EQ(d.vertexes[1].y, 0);
  EXPECT_EQ(d.vertexes[2].x, 256);
  EXPECT_EQ(d.vertexes[2].y, -256);
  // The lines with a missing vertex are left out and said so, once.
  ASSERT_EQ(d.notices.size(), 1U);
  EXPECT_EQ(d.notices[0], "2 lines left out: a vertex number past the level's 5 vertexes");
  EXPECT_EQ(d.bounds.minX, 0);
  EXPECT_EQ(d.bounds.minY, -256);
  EXPECT_EQ(d.bounds.maxX, 512);
  EXPECT_EQ(d.bounds.maxY, 64);
}

TEST(LevelDrawing, ThingsCarryTheirKindAndTheChoicesThatCountThem) {
  const Fixture f;
  const LevelDrawing d = drawLevel(f.lumps());
  struct Expected {
    std::uint16_t type;
    ThingKind kind;
    const char* single;       // groups counting it without multiplayer items, easy medium hard
    const char* multiplayer;  // and with them
  };
  const std::vector<Expected> expected{
      {1, ThingKind::PlayerStart, "111", "111"},       {3001, ThingKind::Monster, "001", "001"},
      {2012, ThingKind::HealthOrArmour, "000", "110"}, {40, ThingKind::BlueKey, "111", "111"},
      {2022, ThingKind::OtherPickup, "111", "111"},
  };
  ASSERT_EQ(d.things.size(), expected.size());  // the lamp is left out
  const auto groups = [](const DrawnThing& t, bool mp) {
    std::string s;
    for (Group g : kGroups) s += t.countedBy(g, mp) ? '1' : '0';
    return s;
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.things[i].type, expected[i].type);
    EXPECT_EQ(d.things[i].kind, expected[i].kind) << "type " << expected[i].type;
    EXPECT_EQ(groups(d.things[i], false), expected[i].single) << "type " << expected[i].type;
    EXPECT_EQ(groups(d.things[i], true), expected[i].multiplayer) << "type " << expected[i].type;
  }
  EXPECT_EQ(d.things[1].y, -64);
}

TEST(LevelDrawing, KindsFollowTheFiguresTheyFeed) {
  // Everything behind the health % and the armour % is health or armour;
  // every section's columns keep to their kind.
  for (Column c : {Column::STM, Column::MED, Column::HEA, Column::SOU, Column::MEG, Column::BER, Column::ARM,
                   Column::GRE, Column::BLU}) {
    EXPECT_EQ(thingKindOf(c), ThingKind::HealthOrArmour) << columnIndex(c);
  }
  for (Column c : {Column::VUL, Column::VIS, Column::RAD, Column::MAP, Column::LIT, Column::BAR}) {
    EXPECT_EQ(thingKindOf(c), ThingKind::OtherPickup) << columnIndex(c);
  }
  EXPECT_EQ(thingKindOf(Column::YKE), ThingKind::YellowKey);
  EXPECT_EQ(thingKindOf(Column::RKE), ThingKind::RedKey);
  EXPECT_EQ(thingKindOf(Column::Deathmatch), ThingKind::PlayerStart);
  EXPECT_EQ(thingKindOf(Column::KEE), ThingKind::Monster);
  EXPECT_EQ(thingKindOf(Column::BPK), ThingKind::WeaponOrAmmo);
}

TEST(LevelDrawing, ThingsOfEveryThingsLumpAreDrawn) {
  const Fixture f;
  LevelLumps lumps = f.lumps();
  const Bytes second = thingsLump({{3001, 7}, {3001, 7}});
  lumps.things.push_back(second);
  EXPECT_EQ(drawLevel(lumps).things.size(), 7U);
}

TEST(LevelDrawing, LevelsWithoutVertexesOrInOtherFormatsAreNotDrawn) {
  const Fixture f;
  struct Case {
    const char* name;
    LevelLumps lumps;
    const char* reason;
  };
  LevelLumps none = f.lumps();
  none.hasVertexes = false;
  none.vertexes = {};
  LevelLumps empty = f.lumps();
  empty.vertexes = std::span(f.vertexes.data(), 3);  // less than one vertex
  LevelLumps udmf;
  udmf.format = LevelFormat::Udmf;
  LevelLumps hexen = f.lumps();
  hexen.format = LevelFormat::Hexen;
  const Case cases[] = {
      {"no VERTEXES", none, "it has no VERTEXES lump"},
      {"empty VERTEXES", empty, "its VERTEXES lump holds no vertex"},
      {"UDMF", udmf, "a UDMF level: its TEXTMAP is not drawn"},
      {"Hexen", hexen, "a Hexen-format level: its records are not drawn"},
  };
  for (const Case& c : cases) {
    const LevelDrawing d = drawLevel(c.lumps);
    EXPECT_FALSE(d.drawn) << c.name;
    EXPECT_EQ(d.notDrawnReason, c.reason) << c.name;
    EXPECT_TRUE(d.lines.empty() && d.things.empty()) << c.name;
  }
}

TEST(LevelDrawing, LumpsFoundByNameAsTheTallyFindsThem) {
  const auto entry = [](std::string_view name) {
    DirEntry e;
    name.copy(e.name.data(), std::min<std::size_t>(8, name.size()));
    return e;
  };
  EXPECT_EQ(drawingLumpOf(entry("VERTEXES")), DrawingLump::Vertexes);
  EXPECT_EQ(drawingLumpOf(entry("SIDEDEFS")), DrawingLump::Sidedefs);
  EXPECT_EQ(drawingLumpOf(entry("LINEDEFS")), DrawingLump::Linedefs);
  EXPECT_EQ(drawingLumpOf(entry("SECTORS")), DrawingLump::Sectors);
  EXPECT_EQ(drawingLumpOf(entry("THINGS")), DrawingLump::Things);
  EXPECT_EQ(drawingLumpOf(entry("THINGS2")), DrawingLump::Things);  // the tally's test is on the first characters
  EXPECT_EQ(drawingLumpOf(entry("things")), DrawingLump::None);
  EXPECT_EQ(drawingLumpOf(entry("SEGS")), DrawingLump::None);
  EXPECT_EQ(drawingLumpOf(entry("SSECTORS")), DrawingLump::None);
}

// Damaged lumps of any length: nothing breaks, nothing invented.
TEST(LevelDrawing, CutLumpsAtEveryLengthDrawWhatIsThere) {
  const Fixture f;
  for (std::size_t cut = 0; cut <= f.linedefs.size(); ++cut) {
    LevelLumps lumps = f.lumps();
    lumps.linedefs = std::span(f.linedefs.data(), cut);
    lumps.sidedefs = std::span(f.sidedefs.data(), std::min(cut, f.sidedefs.size()));
    lumps.sectors = std::span(f.sectors.data(), std::min(cut, f.sectors.size()));
    lumps.things = {std::span(f.things.data(), std::min(cut, f.things.size()))};
    const LevelDrawing d = drawLevel(lumps);
    EXPECT_LE(d.lines.size(), cut / kLinedefRecordSize) << cut;
    EXPECT_LE(d.things.size(), 5U) << cut;
  }
}

// A THINGS lump cut anywhere draws the things of the records the decoder
// reads from it, a last part record holding its flags' byte among them.
TEST(LevelDrawing, CutThingsDrawTheRecordsTheDecoderReads) {
  const Fixture f;
  const auto drawnThings = [&](std::size_t bytes) {
    LevelLumps lumps = f.lumps();
    lumps.things = {std::span(f.things.data(), bytes)};
    return drawLevel(lumps).things;
  };
  for (std::size_t cut = 0; cut <= f.things.size(); ++cut) {
    const std::size_t records = decodeThings(std::span(f.things.data(), cut)).size();
    const std::vector<DrawnThing> cutThings = drawnThings(cut);
    const std::vector<DrawnThing> wholeThings = drawnThings(records * maplog::ThingRecord::kSize);
    ASSERT_EQ(cutThings.size(), wholeThings.size()) << cut;
    for (std::size_t i = 0; i < cutThings.size(); ++i) {
      EXPECT_EQ(cutThings[i].type, wholeThings[i].type) << cut;
      EXPECT_EQ(cutThings[i].x, wholeThings[i].x) << cut;
      EXPECT_EQ(cutThings[i].y, wholeThings[i].y) << cut;
      EXPECT_EQ(cutThings[i].multiplayerGroups, wholeThings[i].multiplayerGroups) << cut;
    }
  }
}

// ---- reading the lumps from the file -------------------------------------------

// The directory of a WAD image, as the walk gives its entries.
std::vector<DirEntry> directoryOf(const Bytes& wad) {
  const auto s32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(wad[at] | (wad[at + 1] << 8) | (wad[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(wad[at + 3]) << 24));
  };
  std::vector<DirEntry> entries;
  const auto dir = static_cast<std::size_t>(s32(8));
  for (std::int32_t i = 0; i < s32(4); ++i) {
    const std::size_t at = dir + 16 * static_cast<std::size_t>(i);
    DirEntry e;
    e.lump = {s32(at), s32(at + 4)};
    for (std::size_t k = 0; k < 8; ++k) e.name[k] = static_cast<char>(wad[at + 8 + k]);
    entries.push_back(e);
  }
  return entries;
}

// Index of an entry in the fixture level below.
enum FixtureEntry : std::size_t { kMarker, kThings, kLinedefs, kSidedefs, kVertexes, kSectors };

TEST(LevelDrawingRead, ReadsEachLumpWithinTheFileAsTheDirectoryGivesIt) {
  const Fixture f;
  const Bytes wad = WadBuilder()
                        .lump("MAP01")
                        .lump("THINGS", f.things)
                        .lump("LINEDEFS", f.linedefs)
                        .lump("SIDEDEFS", f.sidedefs)
                        .lump("VERTEXES", f.vertexes)
                        .lump("SECTORS", f.sectors)
                        .build();
  const TempDir dir;
  writeFile(dir.file("level.wad"), wad);
  const std::optional<ReadOnlyFile> file = ReadOnlyFile::open(dir.file("level.wad"));
  ASSERT_TRUE(file.has_value());

  struct Case {
    const char* name;
    FixtureEntry entry;
    std::int32_t offset;  // 0: as built
    std::int32_t size;    // 0: as built
    bool drawn;
    std::size_t lines;
    std::string reason;
  };
  const std::int32_t past = static_cast<std::int32_t>(wad.size()) + 100;
  const Case cases[] = {
      {"whole level", kMarker, 0, 0, true, 6, ""},
      // VERTEXES claims more than the file holds: every byte up to the end of
      // the file is read as vertexes, so vertexes 5 and 9 now exist and all
      // eight lines are drawn.
      {"VERTEXES running past the end", kVertexes, 0, 1 << 20, true, 8, ""},
      {"VERTEXES wholly past the end", kVertexes, past, 20, false, 0, "its VERTEXES lump holds no vertex"},
      {"VERTEXES at a negative offset", kVertexes, -4, 20, false, 0, "its VERTEXES lump holds no vertex"},
      {"LINEDEFS past the end", kLinedefs, past, 28, true, 0, ""},
      {"LINEDEFS too large to draw", kLinedefs, 0, (16 << 20) + 1, false, 0,
       "its LINEDEFS lump of 16777217 bytes is larger than a page can show"},
  };
  for (const Case& c : cases) {
    std::vector<DirEntry> entries = directoryOf(wad);
    if (c.offset != 0) entries[c.entry].lump.offset = c.offset;
    if (c.size != 0) entries[c.entry].lump.size = c.size;
    const std::shared_ptr<const LevelDrawing> d = readLevelDrawing(*file, entries, LevelFormat::Doom);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->drawn, c.drawn) << c.name;
    EXPECT_EQ(d->lines.size(), c.lines) << c.name;
    EXPECT_EQ(d->notDrawnReason, c.reason) << c.name;
    if (c.drawn) {
      EXPECT_EQ(d->things.size(), 5U) << c.name;
    }
  }
  // Without its VERTEXES entry the level says so.
  std::vector<DirEntry> entries = directoryOf(wad);
  entries.erase(entries.begin() + kVertexes);
  EXPECT_EQ(readLevelDrawing(*file, entries, LevelFormat::Doom)->notDrawnReason, "it has no VERTEXES lump");
}

TEST(LevelDrawingRead, LumpsOfManyPiecesDrawAsTheWholeLumps) {
  // Lumps that take several read pieces each, with marks, missing vertexes
  // and sides past the lumps spread over them, and a THINGS lump ending in a
  // part record that still counts: read a piece at a time, the drawing must
  // be the one made from the whole lumps.
  Bytes vertexes, linedefs, sidedefs, sectors, things;
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245U + 12345U;
    return static_cast<std::uint16_t>((seed >> 8) % bound);
  };
  for (int i = 0; i < 40000; ++i) {  // 160,000 bytes
    appendU16(vertexes, next(65536));
    appendU16(vertexes, next(65536));
  }
  for (int i = 0; i < 6000; ++i) {  // 156,000 bytes
    Bytes sector(22, 0);
    appendU16(sector, next(12));  // specials 9 (secret) and 5, 7, 16, 4, 11 (damaging) among them
    appendU16(sector, 0);
    sectors.insert(sectors.end(), sector.begin(), sector.end());
  }
  for (int i = 0; i < 9000; ++i) {  // 270,000 bytes
    Bytes side(28, 0);
    appendU16(side, next(6100));  // a few past the sectors
    sidedefs.insert(sidedefs.end(), side.begin(), side.end());
  }
  for (int i = 0; i < 12000; ++i) {  // 168,000 bytes
    for (std::uint16_t v : {next(40010), next(40010), next(8), next(120), std::uint16_t{0}, next(9100), next(9100)}) {
      appendU16(linedefs, v);
    }
  }
  for (int i = 0; i < 14000; ++i) {  // 140,000 bytes, and 9 more
    for (std::uint16_t v : {next(65536), next(65536), next(360), std::uint16_t{3001}, next(32)}) appendU16(things, v);
  }
  things.insert(things.end(), {1, 0, 2, 0, 0, 0, 0xDC, 0x07, 7});  // a medikit of every group, its last byte cut
  const Bytes wad = WadBuilder()
                        .lump("MAP01")
                        .lump("THINGS", things)
                        .lump("LINEDEFS", linedefs)
                        .lump("SIDEDEFS", sidedefs)
                        .lump("VERTEXES", vertexes)
                        .lump("SECTORS", sectors)
                        .build();
  const TempDir dir;
  writeFile(dir.file("level.wad"), wad);
  const std::optional<ReadOnlyFile> file = ReadOnlyFile::open(dir.file("level.wad"));
  ASSERT_TRUE(file.has_value());
  const std::shared_ptr<const LevelDrawing> read = readLevelDrawing(*file, directoryOf(wad), LevelFormat::Doom);
  LevelLumps lumps;
  lumps.hasVertexes = true;
  lumps.vertexes = vertexes;
  lumps.linedefs = linedefs;
  lumps.sidedefs = sidedefs;
  lumps.sectors = sectors;
  lumps.things = {things};
  const LevelDrawing whole = drawLevel(lumps);

  ASSERT_TRUE(whole.drawn);
  EXPECT_EQ(read->drawn, whole.drawn);
  EXPECT_EQ(read->notices, whole.notices);
  ASSERT_EQ(whole.notices.size(), 1U);  // some lines lost a vertex
  EXPECT_EQ(read->bounds.minX, whole.bounds.minX);
  EXPECT_EQ(read->bounds.minY, whole.bounds.minY);
  EXPECT_EQ(read->bounds.maxX, whole.bounds.maxX);
  EXPECT_EQ(read->bounds.maxY, whole.bounds.maxY);
  ASSERT_EQ(read->vertexes.size(), whole.vertexes.size());
  for (std::size_t i = 0; i < whole.vertexes.size(); ++i) {
    ASSERT_EQ(read->vertexes[i].x, whole.vertexes[i].x) << i;
    ASSERT_EQ(read->vertexes[i].y, whole.vertexes[i].y) << i;
  }
  ASSERT_EQ(read->lines.size(), whole.lines.size());
  std::size_t secret = 0;
  std::size_t damaging = 0;
  for (std::size_t i = 0; i < whole.lines.size(); ++i) {
    const DrawnLine& a = read->lines[i];
    const DrawnLine& b = whole.lines[i];
    ASSERT_TRUE(a.v1 == b.v1 && a.v2 == b.v2 && a.lineClass == b.lineClass && a.secretSector == b.secretSector &&
                a.damagingFloor == b.damagingFloor)
        << "line " << i;
    secret += b.secretSector ? 1 : 0;
    damaging += b.damagingFloor ? 1 : 0;
  }
  EXPECT_GT(secret, 0U);
  EXPECT_GT(damaging, 0U);
  ASSERT_EQ(read->things.size(), whole.things.size());
  ASSERT_EQ(whole.things.back().type, 2012);  // the cut record is drawn
  for (std::size_t i = 0; i < whole.things.size(); ++i) {
    const DrawnThing& a = read->things[i];
    const DrawnThing& b = whole.things[i];
    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.type == b.type && a.singleGroups == b.singleGroups &&
                a.multiplayerGroups == b.multiplayerGroups)
        << "thing " << i;
  }
}

}  // namespace
}  // namespace maplog::test

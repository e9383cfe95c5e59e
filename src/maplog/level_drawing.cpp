#include "maplog/level_drawing.h"

#include <algorithm>
#include <array>

#include "analysis/le_bytes.h"
#include "analysis/map_records.h"

namespace maplog {
namespace {

constexpr std::array<Column, 9> kHealthOrArmourColumns{Column::STM, Column::MED, Column::HEA, Column::ARM, Column::GRE,
                                                       Column::BLU, Column::MEG, Column::SOU, Column::BER};

constexpr ThingKind kindOf(const ThingColumn& row) {
  switch (row.section) {
    case Section::Starts: return ThingKind::PlayerStart;
    case Section::Monsters: return ThingKind::Monster;
    case Section::Ammo: return ThingKind::WeaponOrAmmo;
    case Section::Other: break;
  }
  if (row.column == Column::BKE) return ThingKind::BlueKey;
  if (row.column == Column::YKE) return ThingKind::YellowKey;
  if (row.column == Column::RKE) return ThingKind::RedKey;
  for (Column c : kHealthOrArmourColumns) {
    if (c == row.column) return ThingKind::HealthOrArmour;
  }
  return ThingKind::OtherPickup;
}

constexpr std::array<ThingKind, kColumnCount> thingKinds() {
  std::array<ThingKind, kColumnCount> kinds{};
  for (const ThingColumn& row : kThingColumns) kinds[static_cast<std::size_t>(columnIndex(row.column))] = kindOf(row);
  return kinds;
}
constexpr std::array<ThingKind, kColumnCount> kThingKinds = thingKinds();

LineClass classOf(const MapLinedef& line) {
  switch (lineSpecialClass(static_cast<std::uint8_t>(line.special & 0xFFU))) {
    case LineSpecialClass::Exit: return LineClass::Exit;
    case LineSpecialClass::SecretExit: return LineClass::SecretExit;
    case LineSpecialClass::Teleporter: return LineClass::Teleporter;
    case LineSpecialClass::Crusher: return LineClass::Crusher;
    case LineSpecialClass::None: break;
  }
  return (line.flags & kTwoSidedFlag) != 0 ? LineClass::TwoSided : LineClass::OneSided;
}

std::int16_t readS16(const std::uint8_t* p) { return static_cast<std::int16_t>(readU16(p)); }

// What a side's sector marks on its line, one bit each.
constexpr std::uint8_t kFacesSecret = 1;
constexpr std::uint8_t kFacesDamagingFloor = 2;

// The marks of each sector, counted as the decoders count a part record;
// none at all when no sector marks its lines, so that their sides need not
// be looked at.
std::vector<std::uint8_t> sectorMarks(std::span<const std::uint8_t> bytes) {
  using R = SectorRecord;
  std::vector<std::uint8_t> marks(recordsHolding(bytes.size(), R::kSize, R::kBytesCounted));
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const SectorSpecialClass c = sectorSpecialClass(bytes[i * R::kSize + R::kSpecial]);
    marks[i] = c == SectorSpecialClass::Secret          ? kFacesSecret
               : c == SectorSpecialClass::DamagingFloor ? kFacesDamagingFloor
                                                        : 0;
    any |= marks[i];
  }
  if (any == 0) marks.clear();
  return marks;
}

void addThings(std::span<const std::uint8_t> bytes, std::vector<DrawnThing>& out) {
  const std::array<std::uint8_t, 65536>& slots = columnSlots();
  for (const MapThing& t : decodeThings(bytes)) {
    const std::uint8_t slot = slots[t.type];
    if (slot == 0) continue;  // a type no column counts
    DrawnThing d;
    d.x = t.x;
    d.y = t.y;
    d.angle = t.angle;
    d.type = t.type;
    d.column = kThingColumns[slot - 1U].column;
    d.kind = kThingKinds[slot - 1U];
    const auto flags = static_cast<std::uint8_t>(t.flags & 0xFFU);
    for (Group g : kGroups) {
      if (groupCountsThing(flags, g, false)) d.singleGroups |= groupBit(g);
      if (groupCountsThing(flags, g, true)) d.multiplayerGroups |= groupBit(g);
    }
    if (d.multiplayerGroups != 0) out.push_back(d);
  }
}

}  // namespace

ThingKind thingKindOf(Column column) { return kThingKinds[static_cast<std::size_t>(columnIndex(column))]; }

LevelDrawing drawLevel(const LevelLumps& lumps) {
  LevelDrawing drawing;
  if (lumps.format == LevelFormat::Udmf) {
    drawing.notDrawnReason = "a UDMF level: its TEXTMAP is not drawn";
    return drawing;
  }
  if (lumps.format == LevelFormat::Hexen) {
    drawing.notDrawnReason = "a Hexen-format level: its records are not drawn";
    return drawing;
  }
  // Fields are read in place at their offsets: a level has thousands of
  // lines and sides, and the drawing keeps only what it draws.
  const std::uint8_t* const vertexBytes = lumps.vertexes.data();
  const std::size_t vertexCount = lumps.vertexes.size() / VertexRecord::kSize;
  if (vertexCount == 0) {
    drawing.notDrawnReason = lumps.hasVertexes ? "its VERTEXES lump holds no vertex" : "it has no VERTEXES lump";
    return drawing;
  }
  drawing.drawn = true;
  drawing.vertexes.resize(vertexCount);
  DrawnVertex* const vertexes = drawing.vertexes.data();
  for (std::size_t v = 0; v < vertexCount; ++v) {
    const std::uint8_t* r = vertexBytes + v * VertexRecord::kSize;
    vertexes[v] = {readS16(r + VertexRecord::kX), readS16(r + VertexRecord::kY)};
  }
  DrawingBounds& b = drawing.bounds;
  b = {vertexes[0].x, vertexes[0].y, vertexes[0].x, vertexes[0].y};
  for (std::size_t v = 1; v < vertexCount; ++v) {
    b.minX = std::min(b.minX, vertexes[v].x);
    b.minY = std::min(b.minY, vertexes[v].y);
    b.maxX = std::max(b.maxX, vertexes[v].x);
    b.maxY = std::max(b.maxY, vertexes[v].y);
  }
  const std::vector<std::uint8_t> marks = sectorMarks(lumps.sectors);
  const std::size_t sideCount = lumps.sidedefs.size() / SidedefRecord::kSize;
  // None for no side, or a side or sector number past the end of its lump.
  const auto facedMarks = [&](std::uint16_t side) -> std::uint8_t {
    if (side >= sideCount) return 0;
    const std::uint16_t sector =
        readU16(lumps.sidedefs.data() + std::size_t{side} * SidedefRecord::kSize + SidedefRecord::kSector);
    return sector < marks.size() ? marks[sector] : 0;
  };
  using L = LinedefRecord;
  const std::size_t lineCount = lumps.linedefs.size() / L::kSize;
  drawing.lines.resize(lineCount);
  DrawnLine* const lines = drawing.lines.data();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lineCount; ++i) {
    const std::uint8_t* r = lumps.linedefs.data() + i * L::kSize;
    const std::uint16_t v1 = readU16(r + L::kStartVertex);
    const std::uint16_t v2 = readU16(r + L::kEndVertex);
    if (v1 >= vertexCount || v2 >= vertexCount) continue;
    DrawnLine& d = lines[kept++];
    d.v1 = v1;
    d.v2 = v2;
    MapLinedef line;
    line.flags = readU16(r + L::kFlags);
    line.special = readU16(r + L::kSpecial);
    d.lineClass = classOf(line);
    const std::uint8_t faced = marks.empty() ? std::uint8_t{0}
                                             : static_cast<std::uint8_t>(facedMarks(readU16(r + L::kRightSide)) |
                                                                         facedMarks(readU16(r + L::kLeftSide)));
    d.secretSector = (faced & kFacesSecret) != 0;
    d.damagingFloor = (faced & kFacesDamagingFloor) != 0;
  }
  const std::size_t leftOut = lineCount - kept;
  drawing.lines.resize(kept);
  if (leftOut > 0) {
    drawing.notices.push_back(std::to_string(leftOut) + (leftOut == 1 ? " line" : " lines") +
                              " left out: a vertex number past the level's " + std::to_string(vertexCount) +
                              " vertexes");
  }
  for (std::span<const std::uint8_t> lump : lumps.things) addThings(lump, drawing.things);
  return drawing;
}

DrawingLump drawingLumpOf(const DirEntry& entry) {
  // THINGS, LINEDEFS and SECTORS by the tally's own test (the name's first
  // characters), so the things drawn are the things counted.
  struct Rule {
    std::string_view prefix;
    DrawingLump lump;
  };
  static constexpr std::array<Rule, 5> kRules{{{"THINGS", DrawingLump::Things},
                                               {"LINEDEFS", DrawingLump::Linedefs},
                                               {"SECTORS", DrawingLump::Sectors},
                                               {"VERTEXES", DrawingLump::Vertexes},
                                               {"SIDEDEFS", DrawingLump::Sidedefs}}};
  const std::string_view name = entry.nameView();
  for (const Rule& rule : kRules) {
    if (name.substr(0, rule.prefix.size()) == rule.prefix) return rule.lump;
  }
  return DrawingLump::None;
}

}  // namespace maplog

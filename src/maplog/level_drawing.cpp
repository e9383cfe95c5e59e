#include "maplog/level_drawing.h"

#include <algorithm>
#include <array>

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

// The sector class a side faces; None for no side, or a side or sector
// number past the end of its lump.
SectorSpecialClass facedClass(std::uint16_t side, const std::vector<MapSidedef>& sides,
                              const std::vector<MapSector>& sectors) {
  if (side >= sides.size()) return SectorSpecialClass::None;
  const std::uint16_t sector = sides[side].sector;
  if (sector >= sectors.size()) return SectorSpecialClass::None;
  return sectorSpecialClass(static_cast<std::uint8_t>(sectors[sector].special & 0xFFU));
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
  const std::vector<MapVertex> vertexes = decodeVertexes(lumps.vertexes);
  if (vertexes.empty()) {
    drawing.notDrawnReason = lumps.hasVertexes ? "its VERTEXES lump holds no vertex" : "it has no VERTEXES lump";
    return drawing;
  }
  drawing.drawn = true;
  DrawingBounds& b = drawing.bounds;
  b = {vertexes[0].x, vertexes[0].y, vertexes[0].x, vertexes[0].y};
  for (const MapVertex& v : vertexes) {
    b.minX = std::min(b.minX, v.x);
    b.minY = std::min(b.minY, v.y);
    b.maxX = std::max(b.maxX, v.x);
    b.maxY = std::max(b.maxY, v.y);
  }
  const std::vector<MapSidedef> sides = decodeSidedefs(lumps.sidedefs);
  const std::vector<MapSector> sectors = decodeSectors(lumps.sectors);
  const std::vector<MapLinedef> linedefs = decodeLinedefs(lumps.linedefs);
  drawing.lines.reserve(linedefs.size());
  std::size_t leftOut = 0;
  for (const MapLinedef& line : linedefs) {
    if (line.v1 >= vertexes.size() || line.v2 >= vertexes.size()) {
      ++leftOut;
      continue;
    }
    DrawnLine d;
    d.x1 = vertexes[line.v1].x;
    d.y1 = vertexes[line.v1].y;
    d.x2 = vertexes[line.v2].x;
    d.y2 = vertexes[line.v2].y;
    d.lineClass = classOf(line);
    for (std::uint16_t side : {line.right, line.left}) {
      const SectorSpecialClass faced = facedClass(side, sides, sectors);
      d.secretSector = d.secretSector || faced == SectorSpecialClass::Secret;
      d.damagingFloor = d.damagingFloor || faced == SectorSpecialClass::DamagingFloor;
    }
    drawing.lines.push_back(d);
  }
  if (leftOut > 0) {
    drawing.notices.push_back(std::to_string(leftOut) + (leftOut == 1 ? " line" : " lines") +
                              " left out: a vertex number past the level's " + std::to_string(vertexes.size()) +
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

#include "maplog/level_drawing.h"

#include <algorithm>
#include <array>

#include "analysis/le_bytes.h"
#include "analysis/map_records.h"

namespace maplog {
namespace {

constexpr std::array<Column, 9> kHealthOrArmourColumns{Column::STM, Column::MED, Column::HEA, Column::ARM, Column::GRE,
                                                       Column::BLU, Column::MEG, Column::SOU, Column::BER};

// The section settles the kind for starts, monsters and ammo; only rows of the Other section are
// told apart by column, and what matches neither a key nor the list above falls through to
// OtherPickup.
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

// Filled by column index rather than by row position, so a lookup does not depend on the order of
// the rows.
constexpr std::array<ThingKind, kColumnCount> thingKinds() {
  std::array<ThingKind, kColumnCount> kinds{};
  for (const ThingColumn& row : kThingColumns) kinds[static_cast<std::size_t>(columnIndex(row.column))] = kindOf(row);
  return kinds;
}
constexpr std::array<ThingKind, kColumnCount> kThingKinds = thingKinds();

// Each line's class by its special's low byte and its two-sided flag (index:
// the byte times 2, plus 1 when two-sided), made once from the tallies' table:
// a special the linedef figures count wins over the sides.
std::array<LineClass, 512> lineClasses() {
  std::array<LineClass, 512> classes{};
  for (unsigned s = 0; s < 256; ++s) {
    for (unsigned twoSided = 0; twoSided < 2; ++twoSided) {
      LineClass c = twoSided != 0 ? LineClass::TwoSided : LineClass::OneSided;
      switch (lineSpecialClass(static_cast<std::uint8_t>(s))) {
        case LineSpecialClass::Exit: c = LineClass::Exit; break;
        case LineSpecialClass::SecretExit: c = LineClass::SecretExit; break;
        case LineSpecialClass::Teleporter: c = LineClass::Teleporter; break;
        case LineSpecialClass::Crusher: c = LineClass::Crusher; break;
        case LineSpecialClass::None: break;
      }
      classes[s * 2 + twoSided] = c;
    }
  }
  return classes;
}

// Coordinates are signed: the bytes FF FF read as 65535 and become -1.
std::int16_t readS16(const std::uint8_t* p) { return static_cast<std::int16_t>(readU16(p)); }

// What a side's sector marks on its line, one bit each.
constexpr std::uint8_t kFacesSecret = 1;
constexpr std::uint8_t kFacesDamagingFloor = 2;

// The groups that count a thing under each multiplayer answer, by its
// flags' low byte: made once from the tally's own rule.
struct FlagGroups {
  std::uint8_t single = 0;
  std::uint8_t multiplayer = 0;
};

constexpr std::array<FlagGroups, 256> flagGroups() {
  std::array<FlagGroups, 256> groups{};
  for (unsigned f = 0; f < 256; ++f) {
    const auto flags = static_cast<std::uint8_t>(f);
    for (Group g : kGroups) {
      if (groupCountsThing(flags, g, false)) groups[f].single |= groupBit(g);
      if (groupCountsThing(flags, g, true)) groups[f].multiplayer |= groupBit(g);
    }
  }
  return groups;
}
constexpr std::array<FlagGroups, 256> kFlagGroups = flagGroups();

void addThings(std::span<const std::uint8_t> bytes, std::vector<DrawnThing>& out) {
  const std::array<std::uint8_t, 65536>& slots = columnSlots();
  // Fields read where they lie, a part record counted as the decoders count
  // it (its flags' low byte is all the drawing reads of them).
  using R = ThingRecord;
  const std::size_t count = recordsHolding(bytes.size(), R::kSize, R::kBytesCounted);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* r = bytes.data() + i * R::kSize;
    const std::uint16_t type = readU16(r + R::kType);
    const std::uint8_t slot = slots[type];
    if (slot == 0) continue;  // a type no column counts
    const FlagGroups groups = kFlagGroups[r[R::kFlags]];
    if (groups.multiplayer == 0) continue;
    DrawnThing d;
    d.x = readS16(r + R::kX);
    d.y = readS16(r + R::kY);
    d.angle = readU16(r + R::kAngle);
    d.type = type;
    d.column = kThingColumns[slot - 1U].column;
    d.kind = kThingKinds[slot - 1U];
    d.singleGroups = groups.single;
    d.multiplayerGroups = groups.multiplayer;
    out.push_back(d);
  }
}

}  // namespace

ThingKind thingKindOf(Column column) { return kThingKinds[static_cast<std::size_t>(columnIndex(column))]; }

LevelDrawingBuilder::LevelDrawingBuilder(LevelFormat format, bool hasVertexes)
    : format_(format), hasVertexes_(hasVertexes) {}

void LevelDrawingBuilder::reserve(std::size_t sides, std::size_t vertexes, std::size_t lines) {
  if (anySectorMarks_) sideMarks_.reserve(sides + 1);  // and the lines' entry past the last side
  drawing_.vertexes.reserve(vertexes);
  drawing_.lines.reserve(lines);
}

void LevelDrawingBuilder::sectors(std::span<const std::uint8_t> bytes) {
  // Counted as the decoders count a part record.
  using R = SectorRecord;
  const std::size_t count = recordsHolding(bytes.size(), R::kSize, R::kBytesCounted);
  const std::size_t first = sectorMarks_.size();
  sectorMarks_.resize(first + count);
  std::uint8_t* const sectorMarks = sectorMarks_.data() + first;
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const SectorSpecialClass c = sectorSpecialClass(bytes[i * R::kSize + R::kSpecial]);
    const std::uint8_t marks = c == SectorSpecialClass::Secret          ? kFacesSecret
                               : c == SectorSpecialClass::DamagingFloor ? kFacesDamagingFloor
                                                                        : 0;
    sectorMarks[i] = marks;
    any |= marks;
  }
  anySectorMarks_ = anySectorMarks_ || any != 0;
}

void LevelDrawingBuilder::sidedefs(std::span<const std::uint8_t> bytes) {
  // When no sector marks its lines, their sides need not be looked at.
  if (!anySectorMarks_) return;
  const std::size_t count = bytes.size() / SidedefRecord::kSize;
  const std::size_t first = sideMarks_.size();
  sideMarks_.resize(first + count);
  // Held in locals: a store of a byte may alias anything, so the vectors'
  // own fields would be read again for every side.
  const std::uint8_t* const sectorMarks = sectorMarks_.data();
  const std::size_t sectorCount = sectorMarks_.size();
  std::uint8_t* const sideMarks = sideMarks_.data() + first;
  const std::uint8_t* const records = bytes.data();
  for (std::size_t i = 0; i < count; ++i) {
    // A sector number past the SECTORS lump marks nothing.
    const std::uint16_t sector = readU16(records + i * SidedefRecord::kSize + SidedefRecord::kSector);
    sideMarks[i] = sector < sectorCount ? sectorMarks[sector] : 0;
  }
}

void LevelDrawingBuilder::vertexes(std::span<const std::uint8_t> bytes) {
  if (format_ != LevelFormat::Doom) return;
  const std::size_t count = bytes.size() / VertexRecord::kSize;
  if (count == 0) return;
  const std::size_t first = drawing_.vertexes.size();
  drawing_.vertexes.resize(first + count);
  DrawnVertex* const vertexes = drawing_.vertexes.data() + first;
  DrawingBounds& b = drawing_.bounds;
  if (first == 0) {
    const std::int16_t x = readS16(bytes.data() + VertexRecord::kX);
    const std::int16_t y = readS16(bytes.data() + VertexRecord::kY);
    b = {x, y, x, y};
  }
  // The bounds kept in locals as the vertexes are placed, in one pass.
  std::int16_t minX = b.minX, minY = b.minY, maxX = b.maxX, maxY = b.maxY;
  for (std::size_t v = 0; v < count; ++v) {
    const std::uint8_t* r = bytes.data() + v * VertexRecord::kSize;
    const std::int16_t x = readS16(r + VertexRecord::kX);
    const std::int16_t y = readS16(r + VertexRecord::kY);
    vertexes[v] = {x, y};
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  b = {minX, minY, maxX, maxY};
}

void LevelDrawingBuilder::linedefs(std::span<const std::uint8_t> bytes) {
  const std::size_t vertexCount = drawing_.vertexes.size();
  if (vertexCount == 0) return;
  // Fields are read in place at their offsets: a level has thousands of
  // lines, and the drawing keeps only what it draws.
  using L = LinedefRecord;
  const std::size_t lineCount = bytes.size() / L::kSize;
  // A side's marks by its number, with no marks past the last side: one
  // entry more, so that no side (0xFFFF) and a side past the end of its lump
  // are looked up there, as arithmetic rather than a choice the compiler
  // would make a branch (one-sided and two-sided lines come in no order a
  // processor could learn).
  const std::size_t sideCount = sideMarks_.size();
  static constexpr std::uint8_t kNoMarks = 0;
  if (sideCount != 0) sideMarks_.push_back(0);
  const std::uint8_t* const sideMarks = sideCount != 0 ? sideMarks_.data() : &kNoMarks;
  const auto faced = [sideMarks, sideCount](std::uint16_t side) {
    return sideMarks[std::min(std::size_t{side}, sideCount)];
  };
  static const std::array<LineClass, 512> classes = lineClasses();
  std::vector<DrawnLine>& lines = drawing_.lines;
  if (lines.capacity() < lines.size() + lineCount) {
    lines.reserve(std::max(lines.size() + lineCount, 2 * lines.capacity()));
  }
  for (std::size_t i = 0; i < lineCount; ++i) {
    const std::uint8_t* r = bytes.data() + i * L::kSize;
    const std::uint16_t v1 = readU16(r + L::kStartVertex);
    const std::uint16_t v2 = readU16(r + L::kEndVertex);
    if (v1 >= vertexCount || v2 >= vertexCount) {
      ++linesLeftOut_;
      continue;
    }
    const std::size_t twoSided = (r[L::kFlags] & kTwoSidedFlag) != 0 ? 1 : 0;
    const unsigned marks = faced(readU16(r + L::kRightSide)) | faced(readU16(r + L::kLeftSide));
    lines.push_back({v1, v2, classes[std::size_t{r[L::kSpecial]} * 2 + twoSided], (marks & kFacesSecret) != 0,
                     (marks & kFacesDamagingFloor) != 0});
  }
  if (sideCount != 0) sideMarks_.pop_back();
}

void LevelDrawingBuilder::things(std::span<const std::uint8_t> bytes) {
  if (!drawing_.vertexes.empty()) addThings(bytes, drawing_.things);
}

LevelDrawing LevelDrawingBuilder::finish() {
  if (format_ == LevelFormat::Udmf) {
    drawing_.notDrawnReason = "a UDMF level: its TEXTMAP is not drawn";
  } else if (format_ == LevelFormat::Hexen) {
    drawing_.notDrawnReason = "a Hexen-format level: its records are not drawn";
  } else if (drawing_.vertexes.empty()) {
    drawing_.notDrawnReason = hasVertexes_ ? "its VERTEXES lump holds no vertex" : "it has no VERTEXES lump";
  } else {
    drawing_.drawn = true;
  }
  if (linesLeftOut_ > 0) {
    drawing_.notices.push_back(std::to_string(linesLeftOut_) + (linesLeftOut_ == 1 ? " line" : " lines") +
                               " left out: a vertex number past the level's " +
                               std::to_string(drawing_.vertexes.size()) + " vertexes");
  }
  return std::move(drawing_);
}

LevelDrawing drawLevel(const LevelLumps& lumps) {
  LevelDrawingBuilder builder(lumps.format, lumps.hasVertexes);
  builder.sectors(lumps.sectors);
  builder.sidedefs(lumps.sidedefs);
  builder.vertexes(lumps.vertexes);
  builder.linedefs(lumps.linedefs);
  for (std::span<const std::uint8_t> lump : lumps.things) builder.things(lump);
  return builder.finish();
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
    // Compares the beginning of the name only, so THINGS2 counts as THINGS. A name shorter than
    // the prefix yields a shorter piece and cannot match.
    if (name.substr(0, rule.prefix.size()) == rule.prefix) return rule.lump;
  }
  return DrawingLump::None;
}

}  // namespace maplog

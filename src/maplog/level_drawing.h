// A level as the pages draw it: its lines with their class, and the things
// that some skill group counts, each with the choices that count it. Made
// from the level's lump bytes by a pure function; the reading hands the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/level_tally.h"
#include "maplog/wad_figures.h"

namespace maplog {

// A line's class on the drawing. A special that the linedef figures count
// wins over the line's sides.
enum class LineClass : std::uint8_t { OneSided, TwoSided, Exit, SecretExit, Teleporter, Crusher };
inline constexpr int kLineClassCount = 6;

// What a counted thing is drawn as.
enum class ThingKind : std::uint8_t {
  PlayerStart,
  Monster,
  WeaponOrAmmo,
  HealthOrArmour,  // the columns behind the health % and the armour %
  BlueKey,
  YellowKey,
  RedKey,
  OtherPickup,  // power-ups, the computer map, barrels
};
inline constexpr int kThingKindCount = 8;

ThingKind thingKindOf(Column column);

// A vertex of the drawing, as the VERTEXES lump gives it.
struct DrawnVertex {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// A line between two of the drawing's vertexes (both numbers within them).
// Lines name their vertexes rather than copy their places: a vertex is shared
// by a few lines, and its place is written as text once for all of them.
struct DrawnLine {
  std::uint16_t v1 = 0;
  std::uint16_t v2 = 0;
  LineClass lineClass = LineClass::OneSided;
  bool secretSector = false;   // a side faces a secret sector
  bool damagingFloor = false;  // a side faces a sector with a damaging floor
};

// Bits of the groups that count a thing: easy 1, medium 2, hard 4.
constexpr std::uint8_t groupBit(Group group) { return static_cast<std::uint8_t>(1U << static_cast<unsigned>(group)); }

struct DrawnThing {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t angle = 0;
  std::uint16_t type = 0;
  Column column = Column::Coop1;
  ThingKind kind = ThingKind::PlayerStart;
  std::uint8_t singleGroups = 0;       // groups that count it without multiplayer items
  std::uint8_t multiplayerGroups = 0;  // groups that count it with them

  bool countedBy(Group group, bool multiplayer) const {
    return ((multiplayer ? multiplayerGroups : singleGroups) & groupBit(group)) != 0;
  }
};

struct DrawingBounds {
  std::int16_t minX = 0;
  std::int16_t minY = 0;
  std::int16_t maxX = 0;
  std::int16_t maxY = 0;
};

struct LevelDrawing {
  bool drawn = false;
  std::string notDrawnReason;  // when not drawn: why, in a few words
  DrawingBounds bounds;        // of every vertex
  std::vector<DrawnVertex> vertexes;
  std::vector<DrawnLine> lines;
  std::vector<DrawnThing> things;    // only those some group counts, in lump order
  std::vector<std::string> notices;  // what of a damaged level was left out
};

// The lumps of one level that the drawing reads. A level may hold two lumps
// of one kind: the things of every THINGS lump are drawn, as the tally counts
// them all; lines come from the first LINEDEFS, VERTEXES, SIDEDEFS and SECTORS.
struct LevelLumps {
  LevelFormat format = LevelFormat::Doom;
  bool hasVertexes = false;
  std::span<const std::uint8_t> vertexes;
  std::span<const std::uint8_t> linedefs;
  std::span<const std::uint8_t> sidedefs;
  std::span<const std::uint8_t> sectors;
  std::vector<std::span<const std::uint8_t>> things;
};

LevelDrawing drawLevel(const LevelLumps& lumps);

// The same drawing made a piece at a time, so that a reading can hold a
// small part of one lump at a time: SECTORS, then SIDEDEFS, VERTEXES,
// LINEDEFS and each THINGS lump, in that order, each in pieces of whole
// records (only a lump's last piece may end in a part record); a lump the
// level lacks is not given. drawLevel is these steps over whole lumps.
class LevelDrawingBuilder {
 public:
  LevelDrawingBuilder(LevelFormat format, bool hasVertexes);
  // Room for the records of SIDEDEFS, VERTEXES and LINEDEFS lumps of these
  // counts, taken (after SECTORS) before their first pieces: a lump given in
  // pieces would otherwise move what is kept of it to larger room, fresh
  // memory each time, as its pieces come.
  void reserve(std::size_t sides, std::size_t vertexes, std::size_t lines);
  // Whether SIDEDEFS are looked at, once SECTORS are given: only when some
  // sector marks its lines (a secret, a damaging floor), so a level with
  // none need not read them.
  bool takesSidedefs() const { return anySectorMarks_; }
  void sectors(std::span<const std::uint8_t> bytes);
  void sidedefs(std::span<const std::uint8_t> bytes);
  void vertexes(std::span<const std::uint8_t> bytes);
  void linedefs(std::span<const std::uint8_t> bytes);
  void things(std::span<const std::uint8_t> bytes);
  LevelDrawing finish();

 private:
  LevelFormat format_;
  bool hasVertexes_;
  LevelDrawing drawing_;
  std::vector<std::uint8_t> sectorMarks_;  // each sector's marks on its lines
  bool anySectorMarks_ = false;
  std::vector<std::uint8_t> sideMarks_;  // each side's sector's marks; none when no sector marks any
  std::size_t linesLeftOut_ = 0;         // for a vertex number past the VERTEXES lump
};

// Which of a level's lumps the drawing reads, by directory name.
enum class DrawingLump : std::uint8_t { None, Vertexes, Linedefs, Sidedefs, Sectors, Things };
DrawingLump drawingLumpOf(const DirEntry& entry);

}  // namespace maplog

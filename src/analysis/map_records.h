// Record views of the lumps a level is drawn from: VERTEXES, LINEDEFS,
// SIDEDEFS, SECTORS and THINGS in the Doom format. Each decoder takes a
// lump's bytes and returns its whole records; a part record at the end is
// left out, except where a field the programs use is already complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace maplog {

inline constexpr std::size_t kVertexRecordSize = 4;
inline constexpr std::size_t kSidedefRecordSize = 30;

// A sidedef number of 0xFFFF means "no side".
inline constexpr std::uint16_t kNoSidedef = 0xFFFF;

// Line flag: the line has a sector on both sides.
inline constexpr std::uint16_t kTwoSidedFlag = 0x0004;

struct MapVertex {
  std::int16_t x = 0;  // map units, signed
  std::int16_t y = 0;
};

struct MapLinedef {
  std::uint16_t v1 = 0;  // start vertex index
  std::uint16_t v2 = 0;  // end vertex index
  std::uint16_t flags = 0;
  std::uint16_t special = 0;
  std::uint16_t tag = 0;
  std::uint16_t right = kNoSidedef;  // sidedef index of the front side
  std::uint16_t left = kNoSidedef;   // sidedef index of the back side
};

struct MapSidedef {
  std::uint16_t sector = 0;  // the sector this side faces (offset 28); textures are not kept
};

struct MapSector {
  std::uint16_t special = 0;  // offset 22
};

struct MapThing {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t angle = 0;  // degrees, 0 east, counter-clockwise
  std::uint16_t type = 0;
  std::uint16_t flags = 0;  // skill bits in the low byte; the high byte of a 9-byte part record is 0
};

std::vector<MapVertex> decodeVertexes(std::span<const std::uint8_t> bytes);
std::vector<MapLinedef> decodeLinedefs(std::span<const std::uint8_t> bytes);
std::vector<MapSidedef> decodeSidedefs(std::span<const std::uint8_t> bytes);
// SECTORS records as the sector tally takes them: a record counts once its
// first 25 bytes are there.
std::vector<MapSector> decodeSectors(std::span<const std::uint8_t> bytes);
// THINGS records as the thing tally takes them: a trailing 9-byte record
// counts, since its flags byte is complete.
std::vector<MapThing> decodeThings(std::span<const std::uint8_t> bytes);

}  // namespace maplog

// The records of a level's lumps: each field's offset within its record,
// read with the little-endian helpers of le_bytes.h, never through casts or
// packed structs. The counts read only some fields; the others are named so
// that a record reads whole. The Doom format's THINGS, LINEDEFS and SECTORS,
// then the Hexen format's THINGS and LINEDEFS (its SECTORS are the Doom
// format's), then the VERTEXES and SIDEDEFS that the drawing of a level reads,
// with the decoders it reads every record through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace maplog {

// A THINGS record, 10 bytes.
struct ThingRecord {
  static constexpr std::size_t kSize = 10;
  static constexpr std::size_t kX = 0;      // signed 16-bit map position
  static constexpr std::size_t kY = 2;
  static constexpr std::size_t kAngle = 4;  // signed 16-bit, degrees
  static constexpr std::size_t kType = 6;   // unsigned 16-bit thing type
  static constexpr std::size_t kFlags = 8;  // 16-bit; the counts read its low byte only
  // A record counts when it holds the flags' low byte: a trailing 9-byte
  // remainder still counts, since the last byte is unused.
  static constexpr std::size_t kBytesCounted = kFlags + 1;
};

// A LINEDEFS record, 14 bytes.
struct LinedefRecord {
  static constexpr std::size_t kSize = 14;
  static constexpr std::size_t kStartVertex = 0;  // unsigned 16-bit vertex numbers
  static constexpr std::size_t kEndVertex = 2;
  static constexpr std::size_t kFlags = 4;
  static constexpr std::size_t kSpecial = 6;      // 16-bit; the counts read its low byte only
  static constexpr std::size_t kTag = 8;
  static constexpr std::size_t kRightSide = 10;   // sidedef numbers
  static constexpr std::size_t kLeftSide = 12;
  // A record counts when it holds the special's low byte.
  static constexpr std::size_t kBytesCounted = kSpecial + 1;
};

// A SECTORS record, 26 bytes.
struct SectorRecord {
  static constexpr std::size_t kSize = 26;
  static constexpr std::size_t kFloorHeight = 0;    // signed 16-bit
  static constexpr std::size_t kCeilingHeight = 2;
  static constexpr std::size_t kFloorFlat = 4;      // 8 name characters
  static constexpr std::size_t kCeilingFlat = 12;   // 8 name characters
  static constexpr std::size_t kLight = 20;
  static constexpr std::size_t kSpecial = 22;       // 16-bit; the counts read its low byte only
  static constexpr std::size_t kTag = 24;
  // The format fixes that a record counts once its first 25 bytes are
  // present: up to the tag's low byte, though the tag is never read.
  static constexpr std::size_t kBytesCounted = kTag + 1;
};

// A Hexen-format THINGS record, 20 bytes.
struct HexenThingRecord {
  static constexpr std::size_t kSize = 20;
  static constexpr std::size_t kTid = 0;        // unsigned 16-bit thing id for scripts
  static constexpr std::size_t kX = 2;          // signed 16-bit map position
  static constexpr std::size_t kY = 4;
  static constexpr std::size_t kZ = 6;          // signed 16-bit height above the floor
  static constexpr std::size_t kAngle = 8;      // signed 16-bit, degrees
  static constexpr std::size_t kType = 10;      // unsigned 16-bit thing type
  static constexpr std::size_t kFlags = 12;     // 16-bit: skill bits 1/2/4, single-player 256, ...
  static constexpr std::size_t kSpecial = 14;   // action special, 1 byte
  static constexpr std::size_t kArgs = 15;      // its five arguments, 1 byte each
  // A record counts when it holds its type and flags.
  static constexpr std::size_t kBytesCounted = kFlags + 2;
};

// A Hexen-format LINEDEFS record, 16 bytes.
struct HexenLinedefRecord {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kStartVertex = 0;  // unsigned 16-bit vertex numbers
  static constexpr std::size_t kEndVertex = 2;
  static constexpr std::size_t kFlags = 4;        // 16-bit, the activation in bits 10 to 12
  static constexpr std::size_t kSpecial = 6;      // action special, 1 byte
  static constexpr std::size_t kArgs = 7;         // its five arguments, 1 byte each
  static constexpr std::size_t kRightSide = 12;   // sidedef numbers
  static constexpr std::size_t kLeftSide = 14;
  // A record counts when it holds its special, as in the Doom format.
  static constexpr std::size_t kBytesCounted = kSpecial + 1;
};

// One record of a lump, however short the lump's last record is: a field that
// lies past the end of a cut record reads as 0.
class RecordView {
 public:
  RecordView(std::span<const std::uint8_t> lump, std::size_t offset, std::size_t size)
      : bytes_(lump.subspan(offset, offset + size <= lump.size() ? size : lump.size() - offset)) {}

  std::uint8_t u8(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Records of recordSize bytes in a lump of `bytes` bytes that hold their
// first `needed` bytes (a record's kBytesCounted).
constexpr std::size_t recordsHolding(std::size_t bytes, std::size_t recordSize, std::size_t needed) {
  return bytes >= needed ? (bytes - needed) / recordSize + 1 : 0;
}

// A VERTEXES record, 4 bytes.
struct VertexRecord {
  static constexpr std::size_t kSize = 4;
  static constexpr std::size_t kX = 0;  // signed 16-bit map position
  static constexpr std::size_t kY = 2;
};

// A SIDEDEFS record, 30 bytes.
struct SidedefRecord {
  static constexpr std::size_t kSize = 30;
  static constexpr std::size_t kXOffset = 0;        // signed 16-bit texture offsets
  static constexpr std::size_t kYOffset = 2;
  static constexpr std::size_t kUpperTexture = 4;   // 8 name characters
  static constexpr std::size_t kLowerTexture = 12;  // 8 name characters
  static constexpr std::size_t kMiddleTexture = 20; // 8 name characters
  static constexpr std::size_t kSector = 28;        // unsigned 16-bit sector number
};

// A sidedef number of 0xFFFF means "no side".
inline constexpr std::uint16_t kNoSidedef = 0xFFFF;

// Line flag: the line has a sector on both sides.
inline constexpr std::uint16_t kTwoSidedFlag = 0x0004;

// Records as decoded for the drawing.
struct MapVertex {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct MapLinedef {
  std::uint16_t v1 = 0;  // start vertex number
  std::uint16_t v2 = 0;  // end vertex number
  std::uint16_t flags = 0;
  std::uint16_t special = 0;
  std::uint16_t tag = 0;
  std::uint16_t right = kNoSidedef;  // sidedef number of the front side
  std::uint16_t left = kNoSidedef;   // sidedef number of the back side
};

struct MapSidedef {
  std::uint16_t sector = 0;  // the sector this side faces; textures are not kept
};

struct MapSector {
  std::uint16_t special = 0;
};

struct MapThing {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t angle = 0;
  std::uint16_t type = 0;
  std::uint16_t flags = 0;  // the high byte of a 9-byte part record is 0
};

// Each decoder takes a lump's bytes and returns its records, counting a part
// record at the end exactly where the tallies count one: THINGS and SECTORS
// by kBytesCounted, the others only whole.
std::vector<MapVertex> decodeVertexes(std::span<const std::uint8_t> bytes);
std::vector<MapLinedef> decodeLinedefs(std::span<const std::uint8_t> bytes);
std::vector<MapSidedef> decodeSidedefs(std::span<const std::uint8_t> bytes);
std::vector<MapSector> decodeSectors(std::span<const std::uint8_t> bytes);
std::vector<MapThing> decodeThings(std::span<const std::uint8_t> bytes);

}  // namespace maplog

// Record views of the binary level lumps that the Doom-format tally does not
// read: the Hexen format's THINGS and LINEDEFS, and the 16-bit fields of the
// Doom format's records that Boom's additions give a meaning. Fields are read
// at fixed offsets, little-endian; a field that lies past the end of a cut
// record reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace maplog {

// One record of a lump, however short the lump's last record is.
class RecordView {
 public:
  RecordView(std::span<const std::uint8_t> lump, std::size_t offset, std::size_t size)
      : bytes_(lump.subspan(offset, offset + size <= lump.size() ? size : lump.size() - offset)) {}

  std::uint8_t u8(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Records of recordSize bytes in a lump of `bytes` bytes that have their
// first `needed` bytes: the rule the Doom-format tally uses for a cut last record.
constexpr std::size_t recordsHolding(std::size_t bytes, std::size_t recordSize, std::size_t needed) {
  return bytes >= needed ? (bytes - needed) / recordSize + 1 : 0;
}

// Hexen-format THINGS record, 20 bytes.
struct HexenThingField {
  static constexpr std::size_t kSize = 20;
  static constexpr std::size_t kTid = 0;    // u16, thing id for scripts
  static constexpr std::size_t kX = 2;      // s16
  static constexpr std::size_t kY = 4;      // s16
  static constexpr std::size_t kZ = 6;      // s16, height above the floor
  static constexpr std::size_t kAngle = 8;  // u16
  static constexpr std::size_t kType = 10;  // u16, the thing type
  static constexpr std::size_t kFlags = 12;  // u16: skill bits 1/2/4, single-player 0x100, ...
  static constexpr std::size_t kSpecial = 14;  // u8, action special
  static constexpr std::size_t kArgs = 15;     // u8[5]
  // A record counts when its type and flags are present.
  static constexpr std::size_t kNeeded = kFlags + 2;
};

// Hexen-format LINEDEFS record, 16 bytes.
struct HexenLinedefField {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kStart = 0;    // u16, start vertex
  static constexpr std::size_t kEnd = 2;      // u16, end vertex
  static constexpr std::size_t kFlags = 4;    // u16, with the activation in bits 10 to 12
  static constexpr std::size_t kSpecial = 6;  // u8, action special
  static constexpr std::size_t kArgs = 7;     // u8[5]
  static constexpr std::size_t kRight = 12;   // u16, right sidedef
  static constexpr std::size_t kLeft = 14;    // u16, left sidedef
  // A record counts when its special is present, as in the Doom format.
  static constexpr std::size_t kNeeded = kSpecial + 1;
};

// The Doom-format fields read as whole 16-bit words (THINGS 10 bytes,
// LINEDEFS 14, SECTORS 26); SECTORS is the same in the Hexen format.
struct DoomThingField {
  static constexpr std::size_t kSize = 10;
  static constexpr std::size_t kType = 6;
  static constexpr std::size_t kFlags = 8;
  static constexpr std::size_t kNeeded = 9;  // as the Doom-format tally counts a cut record
};

struct DoomLinedefField {
  static constexpr std::size_t kSize = 14;
  static constexpr std::size_t kFlags = 4;
  static constexpr std::size_t kSpecial = 6;
  static constexpr std::size_t kNeeded = 7;
};

struct SectorField {
  static constexpr std::size_t kSize = 26;
  static constexpr std::size_t kSpecial = 22;
  static constexpr std::size_t kNeeded = 25;
};

}  // namespace maplog

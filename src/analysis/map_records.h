// The records of a level's THINGS, LINEDEFS and SECTORS lumps: each field's
// offset within its record, read with the little-endian helpers of
// le_bytes.h, never through casts or packed structs. Only the fields the
// counts read are used; the others are named so that a record reads whole.
#pragma once

#include <cstddef>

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

}  // namespace maplog

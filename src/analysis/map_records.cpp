/*
 * Turns the raw little-endian bytes of one lump into a vector of plain structs, in lump order.
 * Each public decoder supplies a record size, the number of bytes a record must hold to count, and
 * a lambda that reads the fields. decodeAll fixes the record count from these before it touches
 * any byte, which is why the lambdas read without bounds checks. Nothing is kept between calls.
 */
#include "analysis/map_records.h"

#include "analysis/le_bytes.h"

namespace maplog {
namespace {

std::int16_t readS16(const std::uint8_t* p) { return static_cast<std::int16_t>(readU16(p)); }

// How many records of recordSize bytes have their first `needed` bytes in `bytes`.
std::size_t countedRecords(std::size_t bytes, std::size_t recordSize, std::size_t needed) {
  // The test comes first because the unsigned subtraction would wrap on a shorter lump. With
  // 10-byte records needing 9 bytes, 29 bytes give (29 - 9) / 10 + 1 = 3 and 28 give 2.
  return bytes >= needed ? (bytes - needed) / recordSize + 1 : 0;
}

// `decode` gets each record's first byte and how many bytes of the lump are
// left from there.
template <typename Record, typename Decode>
std::vector<Record> decodeAll(std::span<const std::uint8_t> bytes, std::size_t recordSize, std::size_t needed,
                              Decode decode) {
  const std::size_t count = countedRecords(bytes.size(), recordSize, needed);
  std::vector<Record> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(decode(bytes.data() + i * recordSize, bytes.size() - i * recordSize));
  }
  return out;
}

}  // namespace

std::vector<MapVertex> decodeVertexes(std::span<const std::uint8_t> bytes) {
  using R = VertexRecord;
  return decodeAll<MapVertex>(bytes, R::kSize, R::kSize, [](const std::uint8_t* r, std::size_t) {
    return MapVertex{readS16(r + R::kX), readS16(r + R::kY)};
  });
}

std::vector<MapLinedef> decodeLinedefs(std::span<const std::uint8_t> bytes) {
  using R = LinedefRecord;
  return decodeAll<MapLinedef>(bytes, R::kSize, R::kSize, [](const std::uint8_t* r, std::size_t) {
    // The braces fill MapLinedef by position, and its members share one type, so a changed order
    // here or in the struct would still compile.
    return MapLinedef{readU16(r + R::kStartVertex), readU16(r + R::kEndVertex), readU16(r + R::kFlags),
                      readU16(r + R::kSpecial),     readU16(r + R::kTag),       readU16(r + R::kRightSide),
                      readU16(r + R::kLeftSide)};
  });
}

std::vector<MapSidedef> decodeSidedefs(std::span<const std::uint8_t> bytes) {
  using R = SidedefRecord;
  return decodeAll<MapSidedef>(bytes, R::kSize, R::kSize,
                               [](const std::uint8_t* r, std::size_t) { return MapSidedef{readU16(r + R::kSector)}; });
}

std::vector<MapSector> decodeSectors(std::span<const std::uint8_t> bytes) {
  using R = SectorRecord;
  // A part record that counts still holds the whole special (offsets 22 and 23).
  return decodeAll<MapSector>(bytes, R::kSize, R::kBytesCounted,
                              [](const std::uint8_t* r, std::size_t) { return MapSector{readU16(r + R::kSpecial)}; });
}

std::vector<MapThing> decodeThings(std::span<const std::uint8_t> bytes) {
  using R = ThingRecord;
  return decodeAll<MapThing>(bytes, R::kSize, R::kBytesCounted, [](const std::uint8_t* r, std::size_t left) {
    // Byte 9 of a 9-byte tail lies past the end of the lump, so only the low flags byte is read
    // there.
    const std::uint16_t flags = left >= R::kSize ? readU16(r + R::kFlags) : std::uint16_t{r[R::kFlags]};
    return MapThing{readS16(r + R::kX), readS16(r + R::kY), readU16(r + R::kAngle), readU16(r + R::kType), flags};
  });
}

}  // namespace maplog

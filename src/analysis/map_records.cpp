#include "analysis/map_records.h"

#include "analysis/le_bytes.h"
#include "analysis/level_tally.h"

namespace maplog {
namespace {

std::int16_t readS16(const std::uint8_t* p) { return static_cast<std::int16_t>(readU16(p)); }

// Records of recordSize bytes that have their first `needed` bytes in `bytes`.
std::size_t recordsWith(std::size_t bytes, std::size_t recordSize, std::size_t needed) {
  return bytes >= needed ? (bytes - needed) / recordSize + 1 : 0;
}

template <typename Record, typename Decode>
std::vector<Record> decodeAll(std::span<const std::uint8_t> bytes, std::size_t recordSize, std::size_t needed,
                              Decode decode) {
  const std::size_t count = recordsWith(bytes.size(), recordSize, needed);
  std::vector<Record> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(decode(bytes.data() + i * recordSize, bytes.size() - i * recordSize));
  }
  return out;
}

}  // namespace

std::vector<MapVertex> decodeVertexes(std::span<const std::uint8_t> bytes) {
  return decodeAll<MapVertex>(bytes, kVertexRecordSize, kVertexRecordSize, [](const std::uint8_t* r, std::size_t) {
    return MapVertex{readS16(r), readS16(r + 2)};
  });
}

std::vector<MapLinedef> decodeLinedefs(std::span<const std::uint8_t> bytes) {
  return decodeAll<MapLinedef>(bytes, kLinedefRecordSize, kLinedefRecordSize, [](const std::uint8_t* r, std::size_t) {
    return MapLinedef{readU16(r),     readU16(r + 2),  readU16(r + 4), readU16(r + 6),
                      readU16(r + 8), readU16(r + 10), readU16(r + 12)};
  });
}

std::vector<MapSidedef> decodeSidedefs(std::span<const std::uint8_t> bytes) {
  return decodeAll<MapSidedef>(bytes, kSidedefRecordSize, kSidedefRecordSize,
                               [](const std::uint8_t* r, std::size_t) { return MapSidedef{readU16(r + 28)}; });
}

std::vector<MapSector> decodeSectors(std::span<const std::uint8_t> bytes) {
  // A 25-byte part record still holds the whole special (offsets 22 and 23).
  return decodeAll<MapSector>(bytes, kSectorRecordSize, 25,
                              [](const std::uint8_t* r, std::size_t) { return MapSector{readU16(r + 22)}; });
}

std::vector<MapThing> decodeThings(std::span<const std::uint8_t> bytes) {
  return decodeAll<MapThing>(bytes, kThingRecordSize, 9, [](const std::uint8_t* r, std::size_t left) {
    const std::uint16_t flags = left >= kThingRecordSize ? readU16(r + 8) : std::uint16_t{r[8]};
    return MapThing{readS16(r), readS16(r + 2), readU16(r + 4), readU16(r + 6), flags};
  });
}

}  // namespace maplog

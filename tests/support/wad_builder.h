// A tiny WAD builder for tests: levels and lumps made in code, written as the
// bytes of a real WAD file (header, lumps, directory at the end).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace maplog::test {

using Bytes = std::vector<std::uint8_t>;

struct ThingRecord {
  std::uint16_t type;
  std::uint16_t flags = 7;  // all three skill groups
};

struct LinedefRecord {
  std::uint16_t special;
};

struct SectorRecord {
  std::uint16_t special;
};

Bytes thingsLump(const std::vector<ThingRecord>& things);
Bytes linedefsLump(const std::vector<LinedefRecord>& lines);
Bytes sectorsLump(const std::vector<SectorRecord>& sectors);

// Hexen-format records: THINGS of 20 bytes, LINEDEFS of 16 (SECTORS are as
// in the Doom format).
struct HexenThingRecord {
  std::uint16_t type;
  std::uint16_t flags = 0x0107;  // all three skill groups, single player
};

struct HexenLinedefRecord {
  std::uint8_t special;
  std::array<std::uint8_t, 5> args{};
  std::uint16_t flags = 0;  // activation 0: player crosses
};

Bytes hexenThingsLump(const std::vector<HexenThingRecord>& things);
Bytes hexenLinedefsLump(const std::vector<HexenLinedefRecord>& lines);

// `times` copies of one record's bytes, then the first `remainder` of them:
// lumps of any size with a trailing part record.
Bytes repeated(const Bytes& record, std::size_t times, std::size_t remainder = 0);

class WadBuilder {
 public:
  // A lump with its bytes; the name is padded with NULs to 8 characters.
  WadBuilder& lump(std::string_view name, Bytes bytes = {});
  // A level: marker, THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS, SSECTORS,
  // NODES, SECTORS, REJECT (of rejectSize zero bytes), BLOCKMAP.
  WadBuilder& level(std::string_view marker, const std::vector<ThingRecord>& things,
                    const std::vector<LinedefRecord>& lines = {}, const std::vector<SectorRecord>& sectors = {},
                    std::size_t rejectSize = 0);
  // A Hexen-format level: the lumps of level() with Hexen-format THINGS and
  // LINEDEFS, and a BEHAVIOR lump after BLOCKMAP.
  WadBuilder& hexenLevel(std::string_view marker, const std::vector<HexenThingRecord>& things,
                         const std::vector<HexenLinedefRecord>& lines = {},
                         const std::vector<SectorRecord>& sectors = {});
  // A UDMF level: marker, TEXTMAP with the text, ENDMAP.
  WadBuilder& udmfLevel(std::string_view marker, std::string_view textmap);
  WadBuilder& identification(std::string_view id);

  Bytes build() const;

 private:
  struct Entry {
    std::string name;
    Bytes bytes;
  };
  std::string id_ = "PWAD";
  std::vector<Entry> entries_;
};

// Little-endian helpers for tests that patch bytes by hand.
void putU16(Bytes& out, std::size_t at, std::uint16_t v);
void putS32(Bytes& out, std::size_t at, std::int32_t v);
void appendU16(Bytes& out, std::uint16_t v);
void appendS32(Bytes& out, std::int32_t v);

void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, std::string_view text);
std::string readFile(const std::string& path);

// A report's lines without their CR LF ends (a last line without one too).
std::vector<std::string> splitCrlf(const std::string& text);

}  // namespace maplog::test

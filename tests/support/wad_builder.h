// A tiny WAD builder for tests: levels and lumps made in code, written as the
// bytes of a real WAD file (header, lumps, directory at the end).
#pragma once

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

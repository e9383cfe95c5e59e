/*
 * Builds WAD files in memory and holds the small file and text helpers that go with them. The lump
 * functions turn records into bytes, WadBuilder collects named lumps in the order of the calls,
 * and build lays them out as header, data and directory without changing the builder. Everything
 * numeric passes through putU16 and putS32, which fix the byte order whatever the machine's own.
 * Only the fields that tests choose vary; the others are constants.
 */
#include "support/wad_builder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace maplog::test {

// Overwrites two bytes that must already exist; the append functions grow the buffer first. 0x1234
// is stored as 34 12.
void putU16(Bytes& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void putS32(Bytes& out, std::size_t at, std::int32_t v) {
  // Shifting the unsigned form keeps the two's complement bits of a negative value: -2 becomes FE
  // FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

void appendU16(Bytes& out, std::uint16_t v) {
  out.resize(out.size() + 2);
  putU16(out, out.size() - 2, v);
}

void appendS32(Bytes& out, std::int32_t v) {
  out.resize(out.size() + 4);
  putS32(out, out.size() - 4, v);
}

// Each record is 10 bytes, five words, so three things give 30. The order of the appends is the
// record layout.
Bytes thingsLump(const std::vector<ThingRecord>& things) {
  Bytes out;
  for (const ThingRecord& t : things) {
    appendU16(out, 64);   // x
    appendU16(out, 128);  // y
    appendU16(out, 90);   // angle
    appendU16(out, t.type);
    appendU16(out, t.flags);
  }
  return out;
}

// Records are 14 bytes. They name vertexes 0 and 1, yet level() writes an empty VERTEXES lump, so
// these lines can be counted but not drawn.
Bytes linedefsLump(const std::vector<LinedefRecord>& lines) {
  Bytes out;
  for (const LinedefRecord& l : lines) {
    appendU16(out, 0);
    appendU16(out, 1);
    appendU16(out, 1);  // flags
    appendU16(out, l.special);
    appendU16(out, 0);       // tag
    appendU16(out, 0);       // right side
    appendU16(out, 0xFFFF);  // no left side
  }
  return out;
}

Bytes sectorsLump(const std::vector<SectorRecord>& sectors) {
  Bytes out;
  for (const SectorRecord& s : sectors) {
    appendU16(out, 0);    // floor height
    appendU16(out, 128);  // ceiling height
    // Two texture names of 8 bytes each, the second padded with a NUL. The explicit length 16
    // keeps that NUL, at which a view made from the bare literal would stop. The whole record is
    // 26 bytes.
    for (char c : std::string_view("FLOOR4_8CEIL3_5\0", 16)) out.push_back(static_cast<std::uint8_t>(c));
    appendU16(out, 160);  // light
    appendU16(out, s.special);
    appendU16(out, 0);  // tag
  }
  return out;
}

Bytes hexenThingsLump(const std::vector<HexenThingRecord>& things) {
  Bytes out;
  for (const HexenThingRecord& t : things) {
    appendU16(out, 0);    // thing id
    appendU16(out, 64);   // x
    appendU16(out, 128);  // y
    appendU16(out, 0);    // z
    appendU16(out, 90);   // angle
    appendU16(out, t.type);
    appendU16(out, t.flags);
    out.insert(out.end(), 6, 0);  // special and five arguments
  }
  return out;
}

Bytes hexenLinedefsLump(const std::vector<HexenLinedefRecord>& lines) {
  Bytes out;
  for (const HexenLinedefRecord& l : lines) {
    appendU16(out, 0);
    appendU16(out, 1);
    appendU16(out, l.flags);
    out.push_back(l.special);
    out.insert(out.end(), l.args.begin(), l.args.end());
    appendU16(out, 0);       // right side
    appendU16(out, 0xFFFF);  // no left side
  }
  return out;
}

// The remainder must not exceed the record's size, or the last insert reads past its end. A
// 10-byte record with times 2 and remainder 3 gives 23 bytes.
Bytes repeated(const Bytes& record, std::size_t times, std::size_t remainder) {
  Bytes out;
  out.reserve(record.size() * times + remainder);
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), record.begin(), record.end());
  out.insert(out.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(remainder));
  return out;
}

// Repeated names are kept as separate entries. The name is stored whole, and build writes only its
// first 8 characters.
WadBuilder& WadBuilder::lump(std::string_view name, Bytes bytes) {
  entries_.push_back({std::string(name), std::move(bytes)});
  return *this;
}

WadBuilder& WadBuilder::level(std::string_view marker, const std::vector<ThingRecord>& things,
                              const std::vector<LinedefRecord>& lines, const std::vector<SectorRecord>& sectors,
                              std::size_t rejectSize) {
  // The marker is an empty lump, and the lumps after it belong to the level by their position
  // alone, so the order of these calls matters.
  lump(marker);
  lump("THINGS", thingsLump(things));
  lump("LINEDEFS", linedefsLump(lines));
  lump("SIDEDEFS");
  lump("VERTEXES");
  lump("SEGS");
  lump("SSECTORS");
  lump("NODES");
  lump("SECTORS", sectorsLump(sectors));
  lump("REJECT", Bytes(rejectSize, 0));
  lump("BLOCKMAP");
  return *this;
}

WadBuilder& WadBuilder::hexenLevel(std::string_view marker, const std::vector<HexenThingRecord>& things,
                                   const std::vector<HexenLinedefRecord>& lines,
                                   const std::vector<SectorRecord>& sectors) {
  lump(marker);
  lump("THINGS", hexenThingsLump(things));
  lump("LINEDEFS", hexenLinedefsLump(lines));
  lump("SIDEDEFS");
  lump("VERTEXES");
  lump("SEGS");
  lump("SSECTORS");
  lump("NODES");
  lump("SECTORS", sectorsLump(sectors));
  lump("REJECT");
  lump("BLOCKMAP");
  lump("BEHAVIOR", Bytes{'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0});
  return *this;
}

WadBuilder& WadBuilder::udmfLevel(std::string_view marker, std::string_view textmap) {
  lump(marker);
  lump("TEXTMAP", Bytes(textmap.begin(), textmap.end()));
  lump("ENDMAP");
  return *this;
}

WadBuilder& WadBuilder::identification(std::string_view id) {
  id_ = std::string(id);
  return *this;
}

// The header takes 12 bytes and each directory entry 16. A single lump A of 3 bytes has its data
// at 12 and the directory at 15, 31 bytes in all. An identification shorter than 4 characters is
// padded with NULs, a longer one cut.
Bytes WadBuilder::build() const {
  Bytes out;
  for (std::size_t i = 0; i < 4; ++i) out.push_back(i < id_.size() ? static_cast<std::uint8_t>(id_[i]) : 0);
  appendS32(out, static_cast<std::int32_t>(entries_.size()));
  appendS32(out, 0);  // directory offset, patched below
  std::vector<std::int32_t> offsets;
  for (const Entry& e : entries_) {
    offsets.push_back(static_cast<std::int32_t>(out.size()));
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  }
  // The directory begins where the data ends, which is known only now; byte 8 is the header's
  // offset field.
  putS32(out, 8, static_cast<std::int32_t>(out.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // An empty lump gets offset 0 rather than the place where its data would have been.
    appendS32(out, entries_[i].bytes.empty() ? 0 : offsets[i]);
    appendS32(out, static_cast<std::int32_t>(entries_[i].bytes.size()));
    for (std::size_t k = 0; k < 8; ++k) {
      out.push_back(k < entries_[i].name.size() ? static_cast<std::uint8_t>(entries_[i].name[k]) : 0);
    }
  }
  return out;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in error too, so this one check also covers a path that cannot
  // be opened.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the pair CR LF ends a line; a lone LF stays inside it. "a\r\n\r\nb" gives a, an empty line
// and b, while a final CR LF adds no empty line and empty text gives none.
std::vector<std::string> splitCrlf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace maplog::test

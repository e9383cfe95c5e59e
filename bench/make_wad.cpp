// make_wad: writes a synthetic but well-formed WAD file for the benchmarks.
//
//   make_wad OUT [--levels N] [--things N] [--linedefs N] [--sectors N]
//                [--reject BYTES] [--entries N] [--seed N]
//
// Every level is a marker followed by the ten usual level lumps in the usual
// order (THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS, SSECTORS, NODES, SECTORS,
// REJECT, BLOCKMAP). Markers run through E1M1..E4M9 and MAP01..MAP99 and then
// start again, so up to 1,000 levels (or more) fit in one file. --entries pads
// the directory with empty lumps up to that many entries. The REJECT lump is
// a full table of sectors squared bits unless --reject gives its size.
//
// Only the fields the reports read are varied: thing types and flags, linedef
// and sector specials, drawn from a fixed pseudo-random sequence (same seed,
// same bytes). The geometry is not playable: every linedef joins vertex 0 to
// vertex 1 with sidedef 0, in sector 0. Every level holds monsters in all
// three skill groups and no boss brain, so a skill-7 report of every level
// writes a ratio, and does a scratch-file round trip, for all three groups.
//
// The file is streamed through a small buffer: only the directory is kept in
// memory (16 bytes per entry), whatever the size of the lumps.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/thing_table.h"

namespace maplog {
namespace {

struct Options {
  std::string out;
  std::int64_t levels = 1;
  std::int64_t things = 200;
  std::int64_t linedefs = 1000;
  std::int64_t sectors = 150;
  std::int64_t reject = -1;  // -1: the full table
  std::int64_t entries = 0;  // 0: just what the levels need
  std::uint64_t seed = 1;
};

struct Entry {
  std::int64_t offset;
  std::int64_t size;
  std::array<char, 8> name;
};

// splitmix64: fast, and the same sequence on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Appends to the output file through a 1 MiB buffer and keeps the offset.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), p, p + n);
    offset_ += static_cast<std::int64_t>(n);
    if (buffer_.size() >= kBufferSize) flush();
  }
  void u16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    bytes(b, 2);
  }
  void u32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    bytes(b, 4);
  }
  void name8(std::string_view s) {
    std::array<char, 8> n{};
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), 8), n.begin());
    bytes(n.data(), 8);
  }
  std::int64_t offset() const { return offset_; }
  bool ok() const { return ok_; }

  void flush() {
    std::size_t done = 0;
    while (ok_ && done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        std::perror("make_wad: write");
        ok_ = false;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;
  int fd_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t offset_ = 0;
  bool ok_ = true;
};

// A full reject table is sectors squared bits; past 4 MiB (about 5,800
// sectors) it is left empty, which engines take as "nothing rejected".
std::int64_t rejectBytes(const Options& o) {
  if (o.reject >= 0) return o.reject;
  if (o.sectors > 5800) return 0;
  return (o.sectors * o.sectors + 7) / 8;
}

std::string markerName(std::int64_t level) {
  // 36 ExMy names, then 99 MAPxx names, round and round.
  const std::int64_t i = level % (36 + 99);
  char text[9];
  if (i < 36) {
    std::snprintf(text, sizeof text, "E%dM%d", static_cast<int>(i / 9 + 1), static_cast<int>(i % 9 + 1));
  } else {
    std::snprintf(text, sizeof text, "MAP%02d", static_cast<int>(i - 36 + 1));
  }
  return text;
}

bool isCounted(std::uint16_t type) {
  for (const ThingColumn& row : kThingColumns) {
    if (row.types[0] == type || row.types[1] == type) return true;
  }
  return false;
}

// Thing types: every counted type but the boss brain (its levels report no
// ratio), and about as many decorations and corpses, which no column counts,
// so the table lookup is taken both ways.
std::vector<std::uint16_t> thingTypes() {
  std::vector<std::uint16_t> types;
  for (const ThingColumn& row : kThingColumns) {
    if (row.column == Column::BS) continue;
    for (std::uint16_t t : row.types) {
      if (t != 0) types.push_back(t);
    }
  }
  constexpr std::array<std::array<std::uint16_t, 2>, 8> kDecorations{
      {{10, 10}, {12, 12}, {15, 15}, {18, 37}, {41, 57}, {59, 63}, {73, 79}, {85, 86}}};
  for (const auto& [first, last] : kDecorations) {
    for (std::uint16_t t = first; t <= last; ++t) {
      if (!isCounted(t)) types.push_back(t);
    }
  }
  return types;
}

// Flags bytes as levels hold them: mostly all skills, some single groups,
// multiplayer items, and a few with bits the filter ignores.
constexpr std::array<std::uint8_t, 16> kFlags{7, 7, 7, 7, 1, 2, 4, 3, 6, 5, 0, 8, 15, 16, 23, 39};

// Specials: mostly none, the rest spread over every counted set and some
// uncounted ones.
constexpr std::array<std::uint8_t, 24> kLineSpecials{0,  0,  0,  0,  0,  0,  0,  1,  11, 52, 51, 124,
                                                     56, 94, 6,  25, 41, 141, 39, 97, 31, 62, 88, 117};
constexpr std::array<std::uint8_t, 12> kSectorSpecials{0, 0, 0, 0, 0, 0, 9, 4, 5, 7, 16, 1};

class WadWriter {
 public:
  WadWriter(Output& out, std::uint64_t seed) : out_(out), random_(seed), types_(thingTypes()) {}

  void level(std::int64_t index, const Options& o) {
    marker(markerName(index));
    lump("THINGS", [&] { things(o.things); });
    lump("LINEDEFS", [&] { linedefs(o.linedefs); });
    lump("SIDEDEFS", [&] { sidedef(); });
    lump("VERTEXES", [&] {
      for (int i = 0; i < 4; ++i) out_.u16(static_cast<std::uint16_t>(i < 2 ? 0 : 64));
    });
    lump("SEGS", [] {});
    lump("SSECTORS", [] {});
    lump("NODES", [] {});
    lump("SECTORS", [&] { sectors(o.sectors); });
    lump("REJECT", [&] { reject(rejectBytes(o)); });
    lump("BLOCKMAP", [] {});
  }

  void filler(std::int64_t index) {
    char text[9];
    std::snprintf(text, sizeof text, "FL%06llX", static_cast<unsigned long long>(index));
    marker(text);
  }

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  template <typename Body>
  void lump(std::string_view name, Body body) {
    const std::int64_t start = out_.offset();
    body();
    add(name, start, out_.offset() - start);
  }
  void marker(std::string_view name) { add(name, out_.offset(), 0); }
  void add(std::string_view name, std::int64_t offset, std::int64_t size) {
    Entry e{offset, size, {}};
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 8), e.name.begin());
    entries_.push_back(e);
  }

  void things(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      // The first three records are an imp in each skill group alone, so
      // every group has a monster and therefore a ratio.
      const std::uint16_t type = i < 3 ? 3001 : types_[random_.below(types_.size())];
      const std::uint8_t flags = i < 3 ? static_cast<std::uint8_t>(1 << i) : kFlags[random_.below(kFlags.size())];
      out_.u16(static_cast<std::uint16_t>(i % 4096 * 8));
      out_.u16(static_cast<std::uint16_t>(i / 4096 % 4096 * 8));
      out_.u16(static_cast<std::uint16_t>(i % 8 * 45));
      out_.u16(type);
      out_.u16(flags);
    }
  }
  void linedefs(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      out_.u16(0);  // start vertex
      out_.u16(1);  // end vertex
      out_.u16(1);  // impassable
      out_.u16(kLineSpecials[random_.below(kLineSpecials.size())]);
      out_.u16(0);       // tag
      out_.u16(0);       // right sidedef
      out_.u16(0xFFFF);  // no left sidedef
    }
  }
  void sidedef() {
    out_.u16(0);
    out_.u16(0);
    out_.name8("-");
    out_.name8("-");
    out_.name8("STARTAN3");
    out_.u16(0);  // sector
  }
  void sectors(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      out_.u16(0);
      out_.u16(128);
      out_.name8("FLOOR4_8");
      out_.name8("CEIL3_5");
      out_.u16(160);
      out_.u16(kSectorSpecials[random_.below(kSectorSpecials.size())]);
      out_.u16(0);
    }
  }
  void reject(std::int64_t bytes) {
    static constexpr std::uint8_t kZeros[4096] = {};
    for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(sizeof kZeros)) {
      out_.bytes(kZeros, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof kZeros)));
    }
  }

  Output& out_;
  Random random_;
  std::vector<std::uint16_t> types_;
  std::vector<Entry> entries_;
};

bool parseCount(std::string_view text, std::int64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

int usage() {
  std::fputs(
      "usage: make_wad OUT [--levels N] [--things N] [--linedefs N] [--sectors N] [--reject BYTES] [--entries N]"
      " [--seed N]\n",
      stderr);
  return 2;
}

int run(int argc, char** argv) {
  Options o;
  if (argc < 2) return usage();
  o.out = argv[1];
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc) return usage();
    const std::string_view key = argv[i];
    std::int64_t value = 0;
    if (!parseCount(argv[i + 1], value)) return usage();
    if (key == "--levels") o.levels = value;
    else if (key == "--things") o.things = value;
    else if (key == "--linedefs") o.linedefs = value;
    else if (key == "--sectors") o.sectors = value;
    else if (key == "--reject") o.reject = value;
    else if (key == "--entries") o.entries = value;
    else if (key == "--seed") o.seed = static_cast<std::uint64_t>(value);
    else return usage();
  }
  // Every offset and size must fit the directory's signed 32-bit fields.
  const std::int64_t levelBytes = o.things * 10 + o.linedefs * 14 + o.sectors * 26 + 38 + rejectBytes(o);
  if (o.things < 3 || o.things * 10 > INT32_MAX || o.linedefs * 14 > INT32_MAX || o.sectors * 26 > INT32_MAX || rejectBytes(o) > INT32_MAX ||
      o.levels * levelBytes > INT32_MAX) {
    std::fputs("make_wad: at least 3 things, and lumps and file within 2 GiB\n", stderr);
    return 2;
  }

  const int fd = ::open(o.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(o.out.c_str());
    return 1;
  }
  Output out(fd);
  const std::uint8_t placeholder[12] = {};
  out.bytes(placeholder, sizeof placeholder);
  WadWriter wad(out, o.seed);
  for (std::int64_t l = 0; l < o.levels; ++l) wad.level(l, o);
  for (std::int64_t f = static_cast<std::int64_t>(wad.entries().size()); f < o.entries; ++f) wad.filler(f);

  const std::int64_t directory = out.offset();
  for (const Entry& e : wad.entries()) {
    out.u32(static_cast<std::uint32_t>(e.offset));
    out.u32(static_cast<std::uint32_t>(e.size));
    out.bytes(e.name.data(), 8);
  }
  out.flush();

  std::uint8_t header[12] = {'I', 'W', 'A', 'D'};
  const auto count = static_cast<std::uint32_t>(wad.entries().size());
  const auto dir = static_cast<std::uint32_t>(directory);
  for (int b = 0; b < 4; ++b) {
    header[4 + b] = static_cast<std::uint8_t>(count >> (8 * b));
    header[8 + b] = static_cast<std::uint8_t>(dir >> (8 * b));
  }
  const bool headerOk = ::pwrite(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  if (::close(fd) != 0 || !headerOk || !out.ok()) {
    std::fprintf(stderr, "make_wad: cannot write %s: %s\n", o.out.c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("%s: %lld levels, %u entries, %lld bytes\n", o.out.c_str(), static_cast<long long>(o.levels), count,
              static_cast<long long>(out.offset()));
  return 0;
}

}  // namespace
}  // namespace maplog

int main(int argc, char** argv) { return maplog::run(argc, argv); }

// The level scanner: opens a WAD file, announces its size, walks its lump
// directory in file order, keeps the level identity from level markers and
// hands every THINGS, LINEDEFS, REJECT and SECTORS lump to the handlers.
// It knows lump names and level markers, nothing of reports or screens.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/level_tally.h"
#include "scanner/lump_reader.h"

namespace maplog {

class ReadOnlyFile;

// What lives for one walk of a WAD file: the level identity, the boss flags,
// and the run of lumps read together that the lumps of records are handed
// over from (the walk offers it before each such lump's call).
struct FileState {
  LevelIdentity level;
  BossFlags boss;
  LumpRun run;
};

struct DirEntry {
  Lump lump;
  std::array<char, 8> name{};  // as stored: padded with NUL bytes

  std::string_view nameView() const { return {name.data(), name.size()}; }
};

enum class LumpKind : std::uint8_t { Things, Linedefs, Reject, Sectors };

// The size of one record of a lump of that kind; a REJECT lump is bytes.
inline std::size_t recordSizeOf(LumpKind kind) {
  switch (kind) {
    case LumpKind::Things: return kThingRecordSize;
    case LumpKind::Linedefs: return kLinedefRecordSize;
    case LumpKind::Sectors: return kSectorRecordSize;
    case LumpKind::Reject: break;
  }
  return 1;
}

// The lump tests, made in this order on the first n characters of the name,
// exactly and case-sensitively.
struct LumpPattern {
  LumpKind kind;
  std::string_view prefix;
};
inline constexpr std::array<LumpPattern, 4> kLumpPatterns{{
    {LumpKind::Things, "THINGS"},
    {LumpKind::Linedefs, "LINEDEFS"},
    {LumpKind::Reject, "REJECT"},
    {LumpKind::Sectors, "SECTORS"},
}};

// A name's eight bytes as one number, the first byte lowest, so that a test
// of a prefix is one compare of the masked number: most of a directory's
// names share a first letter with some pattern (a sprite's S, say), and a
// compare of texts goes on to a call for each of them.
// (One load of the eight bytes: a compiler does not always see a load in
// the bytes shifted into place one at a time.)
constexpr std::uint64_t nameWord(const std::array<char, 8>& name) {
  const auto word = std::bit_cast<std::uint64_t>(name);
  return std::endian::native == std::endian::little ? word : __builtin_bswap64(word);
}

// A pattern as nameWord reads a name: its prefix's bytes, and a mask of them.
struct LumpPatternWord {
  LumpKind kind;
  std::uint64_t prefix;
  std::uint64_t mask;
};
inline constexpr std::array<LumpPatternWord, kLumpPatterns.size()> kLumpPatternWords = [] {
  std::array<LumpPatternWord, kLumpPatterns.size()> words{};
  for (std::size_t p = 0; p < kLumpPatterns.size(); ++p) {
    std::array<char, 8> prefix{};
    std::copy(kLumpPatterns[p].prefix.begin(), kLumpPatterns[p].prefix.end(), prefix.begin());
    const std::size_t bits = 8 * kLumpPatterns[p].prefix.size();
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    words[p] = {kLumpPatterns[p].kind, nameWord(prefix), mask};
  }
  return words;
}();

// No prefix begins another, so a name matches one pattern at most and the
// order of the tests changes nothing but their speed.
constexpr bool prefixesApart() {
  for (const LumpPattern& a : kLumpPatterns) {
    for (const LumpPattern& b : kLumpPatterns) {
      if (&a != &b && a.prefix.starts_with(b.prefix)) return false;
    }
  }
  return true;
}
static_assert(prefixesApart());

// The kind of the pattern whose prefix the stored name (NULs and all)
// begins with, none when no pattern's does.
constexpr std::optional<LumpKind> lumpKindOf(const std::array<char, 8>& name) {
  const std::uint64_t word = nameWord(name);
  for (const LumpPatternWord& pattern : kLumpPatternWords) {
    if ((word & pattern.mask) == pattern.prefix) return pattern.kind;
  }
  return std::nullopt;
}

// Applies a level marker (ExMy or MAPxx) in the entry name to the identity;
// any other name leaves it as it is.
void applyLevelMarker(std::string_view name, LevelIdentity& level);

// "TEST.WAD contains 4096 bytes."
std::string sizeLine(std::string_view displayName, std::int64_t length);

// What the walk asks of the program that runs it. Every call that returns
// false stops the walk at once (the program is ending).
class WalkHandlers {
 public:
  virtual ~WalkHandlers() = default;
  // The file is open and measured (not empty); the handlers show the size line.
  virtual bool announce(std::string_view displayName, std::int64_t length) = 0;
  // A line saying what of a damaged file was cut.
  virtual void notice(std::string_view text) = 0;
  // Every finished entry, before any test is made on it.
  virtual bool entryRead(const DirEntry&) { return true; }
  // `state` is the walk's own: the level identity from the markers so far and
  // the boss flags, which the handlers raise and clear.
  virtual bool lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) = 0;
  // Every finished entry, after its lump call.
  virtual bool entryDone(const DirEntry&) { return true; }
};

enum class WalkOutcome : std::uint8_t {
  Finished,  // the whole directory was walked
  Missing,   // no such file, or it is empty
  Stopped,   // the handlers ended the walk
};

// The first bytes of a WAD file, read once where the file is opened: the
// four that tell a WAD and the header the walk finds the directory from.
struct WadStart {
  std::array<std::uint8_t, 12> bytes{};
  std::size_t length = 0;  // the bytes read: fewer than 12 when the file is shorter

  // The four identification bytes; empty when the file holds fewer.
  std::string_view magic() const {
    return length < 4 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(bytes.data()), 4);
  }
};

WadStart readWadStart(const ReadOnlyFile& file);

// Walks one file, opened by its host path (see hostPath). Every walk starts
// with level identity 0 and all boss flags clear.
WalkOutcome walkWad(std::string_view hostPath, std::string_view displayName, WalkHandlers& handlers);

// Walks a file that is already open; Missing when it is empty.
WalkOutcome walkWadFile(const ReadOnlyFile& file, std::string_view displayName, WalkHandlers& handlers);

// The same walk of an open file whose first bytes are already read (`start`,
// from readWadStart on this file): its header is not read again.
WalkOutcome walkWadFile(const ReadOnlyFile& file, const WadStart& start, std::string_view displayName,
                        WalkHandlers& handlers);

}  // namespace maplog

#include "maplog/level_formats.h"

#include <array>
#include <span>
#include <string_view>

#include "analysis/map_records.h"
#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

// The lump kind of an entry, by the walk's own name tests.
std::optional<LumpKind> kindOf(const DirEntry& entry) {
  for (const LumpPattern& pattern : kLumpPatterns) {
    if (entry.nameView().substr(0, pattern.prefix.size()) == pattern.prefix) return pattern.kind;
  }
  return std::nullopt;
}

// The lump's records in chunks of whole records (the last may be cut), read
// on this thread.
template <typename Count>
void eachChunk(const ReadOnlyFile& file, Lump lump, std::size_t recordSize, Count count) {
  const std::array<ChunkConsumer, 1> consumer{ChunkConsumer(count)};
  readLumpInParts(file, lump, recordSize, consumer);
}

// The three binary lumps of a level, through one counting function each.
struct BinaryRules {
  std::size_t thingSize;
  std::size_t linedefSize;
  void (*things)(std::span<const std::uint8_t>, const Choices&, const LevelIdentity&, ThingTallies&, BossFlags&,
                 std::int64_t&);
  void (*linedefs)(std::span<const std::uint8_t>, LinedefTally&);
  void (*sectors)(std::span<const std::uint8_t>, SectorTally&, BossFlags&);
};

void extendedThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                    ThingTallies& tallies, BossFlags& boss, std::int64_t&) {
  tallyThingsExtended(records, choices, level, tallies, boss);
}

constexpr BinaryRules kHexenRules{HexenThingField::kSize, HexenLinedefField::kSize, tallyHexenThings,
                                  tallyHexenLinedefs, tallyZdoomSectors};
constexpr BinaryRules kExtendedRules{DoomThingField::kSize, DoomLinedefField::kSize, extendedThings,
                                     tallyLinedefsExtended, tallySectorsExtended};

// Boss flags live for the level: raised by its things, spent at its first
// sector record.
LevelCounts countBinary(const ReadOnlyFile& file, const std::vector<DirEntry>& entries, const Choices& choices,
                        const LevelIdentity& level, const BinaryRules& rules, std::int64_t& foreignType) {
  LevelCounts counts;
  BossFlags boss;
  for (const DirEntry& entry : entries) {
    const std::optional<LumpKind> kind = kindOf(entry);
    if (!kind) continue;
    switch (*kind) {
      case LumpKind::Things:
        eachChunk(file, entry.lump, rules.thingSize, [&](std::span<const std::uint8_t> records) {
          rules.things(records, choices, level, counts.things, boss, foreignType);
        });
        break;
      case LumpKind::Linedefs:
        eachChunk(file, entry.lump, rules.linedefSize,
                  [&](std::span<const std::uint8_t> records) { rules.linedefs(records, counts.linedefs); });
        break;
      case LumpKind::Sectors:
        eachChunk(file, entry.lump, SectorField::kSize,
                  [&](std::span<const std::uint8_t> records) { rules.sectors(records, counts.sectors, boss); });
        break;
      case LumpKind::Reject: break;
    }
  }
  return counts;
}

}  // namespace

LevelCounts countHexenEntries(const ReadOnlyFile& file, const std::vector<DirEntry>& entries, const Choices& choices,
                              const LevelIdentity& level) {
  std::int64_t foreignType = 0;
  LevelCounts counts = countBinary(file, entries, choices, level, kHexenRules, foreignType);
  if (foreignType != 0) {
    counts.counted = false;
    counts.reason = hexenLevelReason(foreignType);
  }
  return counts;
}

LevelCounts countUdmfEntries(const ReadOnlyFile& file, const std::vector<DirEntry>& entries, const Choices& choices,
                             const LevelIdentity& level) {
  for (const DirEntry& entry : entries) {
    const std::string_view name = entry.nameView();
    if (name.substr(0, name.find('\0')) != "TEXTMAP") continue;
    const LumpExtent extent = lumpExtent(entry.lump, file.length());
    std::string text(static_cast<std::size_t>(extent.end - extent.begin), '\0');
    text.resize(file.readAt(extent.begin, text.data(), text.size()));
    return countUdmfLevel(text, choices, level);
  }
  LevelCounts none;
  none.counted = false;
  none.reason = "no TEXTMAP lump";
  return none;
}

LevelCounts countExtendedEntries(const ReadOnlyFile& file, const std::vector<DirEntry>& entries,
                                 const Choices& choices, const LevelIdentity& level) {
  std::int64_t unused = 0;
  return countBinary(file, entries, choices, level, kExtendedRules, unused);
}

}  // namespace maplog

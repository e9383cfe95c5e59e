#include "maplog/level_formats.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/map_records.h"
#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

// Lumps up to this size are read whole; bigger ones in chunks and parts.
constexpr std::int64_t kWholeLumpBytes = std::int64_t{4} << 20;

// What one part of a huge lump adds up to; parts add in order.
struct PartCounts {
  ThingTallies things;
  LinedefTally linedefs;
  SectorTally sectors;
  BossFlags boss;
  std::int64_t foreignType = 0;
};

}  // namespace

namespace {

constexpr std::string_view kTextmap = "TEXTMAP";

// The first letters of the names isOtherFormatLump takes: most of a file's
// entries are told apart by theirs alone.
constexpr std::array<bool, 256> kFirstLetters = [] {
  std::array<bool, 256> letters{};
  for (const LumpPattern& pattern : kLumpPatterns) {
    if (pattern.kind != LumpKind::Reject) letters[static_cast<unsigned char>(pattern.prefix[0])] = true;
  }
  letters[static_cast<unsigned char>(kTextmap[0])] = true;
  return letters;
}();

}  // namespace

bool isOtherFormatLump(std::string_view name) {
  if (name.empty() || !kFirstLetters[static_cast<unsigned char>(name[0])]) return false;
  if (name == kTextmap) return true;
  for (const LumpPattern& pattern : kLumpPatterns) {
    if (pattern.kind != LumpKind::Reject && name.starts_with(pattern.prefix)) return true;
  }
  return false;
}

// The three binary lumps of a level, through one counting function each.
struct LevelFormatCounter::Rules {
  std::size_t thingSize;
  std::size_t linedefSize;
  void (*things)(std::span<const std::uint8_t>, const Choices&, const LevelIdentity&, ThingTallies&, BossFlags&,
                 std::int64_t&);
  void (*linedefs)(std::span<const std::uint8_t>, LinedefTally&);
  void (*sectors)(std::span<const std::uint8_t>, SectorTally&, BossFlags&);
};

namespace {

constexpr LevelFormatCounter::Rules kHexenRules{HexenThingRecord::kSize, HexenLinedefRecord::kSize, tallyHexenThings,
                                                tallyHexenLinedefs, tallyZdoomSectors};

}  // namespace

std::span<const std::uint8_t> LevelFormatCounter::whole(Lump lump) {
  const LumpExtent extent = lumpExtent(lump, file_.length());
  buffer_.resize(static_cast<std::size_t>(extent.end - extent.begin));
  buffer_.resize(file_.readAt(extent.begin, buffer_.data(), buffer_.size()));
  return buffer_;
}

LevelCounts LevelFormatCounter::binary(const std::vector<DirEntry>& entries, const Choices& choices,
                                       const LevelIdentity& level, const Rules& rules, std::int64_t& foreignType) {
  LevelCounts counts;
  BossFlags boss;  // raised by the level's things, spent at its first sector record
  for (const DirEntry& entry : entries) {
    const std::optional<LumpKind> kind = lumpKindOf(entry.name);  // the walk's own name test
    if (!kind || *kind == LumpKind::Reject) continue;
    // One part's counting of a chunk; part 0 is the lump's start, where the
    // boss flags of the level become ends.
    const auto count = [&](std::span<const std::uint8_t> bytes, PartCounts& part, bool first) {
      switch (*kind) {
        case LumpKind::Things: rules.things(bytes, choices, level, part.things, part.boss, part.foreignType); break;
        case LumpKind::Linedefs: rules.linedefs(bytes, part.linedefs); break;
        case LumpKind::Sectors: rules.sectors(bytes, part.sectors, first ? boss : part.boss); break;
        case LumpKind::Reject: break;
      }
    };
    const std::size_t recordSize = *kind == LumpKind::Things     ? rules.thingSize
                                   : *kind == LumpKind::Linedefs ? rules.linedefSize
                                                                 : SectorRecord::kSize;
    std::array<PartCounts, kMaxLumpParts> parts{};
    std::size_t used = 1;
    const LumpExtent extent = lumpExtent(entry.lump, file_.length());
    if (extent.end - extent.begin <= kWholeLumpBytes) {
      count(whole(entry.lump), parts[0], true);
    } else {
      std::array<ChunkConsumer, kMaxLumpParts> consumers;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        consumers[p] = [&, p](std::span<const std::uint8_t> chunk) { count(chunk, parts[p], p == 0); };
      }
      used = readLumpInParts(file_, entry.lump, recordSize,
                             std::span<const ChunkConsumer>(consumers).first(lumpPartsAllowed(lumpParts_)));
    }
    for (std::size_t p = 0; p < used; ++p) {
      counts.things += parts[p].things;
      counts.linedefs += parts[p].linedefs;
      counts.sectors += parts[p].sectors;
      boss |= parts[p].boss;
      if (foreignType == 0) foreignType = parts[p].foreignType;
    }
  }
  return counts;
}

LevelCounts LevelFormatCounter::hexen(const std::vector<DirEntry>& entries, const Choices& choices,
                                      const LevelIdentity& level) {
  std::int64_t foreignType = 0;
  LevelCounts counts = binary(entries, choices, level, kHexenRules, foreignType);
  if (foreignType != 0) {
    counts.counted = false;
    counts.reason = hexenLevelReason(foreignType);
  }
  return counts;
}

LevelCounts LevelFormatCounter::udmf(const std::vector<DirEntry>& entries, const Choices& choices,
                                     const LevelIdentity& level) {
  for (const DirEntry& entry : entries) {
    const std::string_view name = entry.nameView();
    if (name.substr(0, name.find('\0')) != "TEXTMAP") continue;
    // The text is needed whole; its size is bounded by the file's.
    const std::span<const std::uint8_t> bytes = whole(entry.lump);
    return countUdmfLevel(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), choices, level);
  }
  LevelCounts none;
  none.counted = false;
  none.reason = "no TEXTMAP lump";
  return none;
}

}  // namespace maplog

#include "scanner/tally_handlers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

void noticeIfCut(WalkHandlers& handlers, std::string_view lumpName, Lump lump, const ReadOnlyFile& file) {
  if (const auto cut = lumpCutNotice(lumpName, lump, file.length())) handlers.notice(*cut);
}

// The lump's records counted part by part (see readLumpInParts), each part
// into its own tally, and the parts that count added up. countChunk gets a
// chunk, its part's tally and the part's number; the side counter, if any,
// gets the same chunks.
template <typename Tally, typename CountChunk>
Tally countLump(const ReadOnlyFile& file, Lump lump, std::size_t recordSize, std::size_t mostParts, ChunkCounter* side,
                CountChunk countChunk) {
  std::array<Tally, kMaxLumpParts> parts{};
  std::array<ChunkConsumer, kMaxLumpParts> consumers;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    consumers[p] = [&parts, &countChunk, side, p](std::span<const std::uint8_t> records) {
      countChunk(records, parts[p], p);
      if (side != nullptr) side->chunk(records, p);
    };
  }
  const std::size_t counted = readLumpInParts(
      file, lump, recordSize,
      std::span<const ChunkConsumer>(consumers).first(std::clamp<std::size_t>(mostParts, 1, kMaxLumpParts)));
  if (side != nullptr) side->lumpEnds(counted);
  Tally total = parts[0];
  for (std::size_t p = 1; p < counted; ++p) total += parts[p];
  return total;
}

// A boss counted in any part of a THINGS lump raises its flag, so each part
// raises flags of its own and the lump's are all of them together.
struct ThingsPart {
  ThingTallies tallies;
  BossFlags boss;

  ThingsPart& operator+=(const ThingsPart& other) {
    tallies += other.tallies;
    boss |= other.boss;
    return *this;
  }
};

}  // namespace

bool TallyHandlers::lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) {
  ChunkCounter* const side = kind == LumpKind::Reject ? nullptr : chunkCounter();
  if (side != nullptr) side->lumpBegins(kind, state.level);
  switch (kind) {
    case LumpKind::Things: {
      const std::string cut = lumpCutNotice("THINGS", entry.lump, file.length()).value_or("");
      const Choices& choices = thingChoices();
      const LevelIdentity level = state.level;
      const ThingsPart counted =
          countLump<ThingsPart>(file, entry.lump, kThingRecordSize, lumpParts(), side,
                                [&](std::span<const std::uint8_t> records, ThingsPart& part, std::size_t) {
                                  tallyThings(records, choices, level, part.tallies, part.boss);
                                });
      state.boss |= counted.boss;
      return things(counted.tallies, state, cut);
    }
    case LumpKind::Linedefs: {
      noticeIfCut(*this, "LINEDEFS", entry.lump, file);
      return linedefs(countLump<LinedefTally>(file, entry.lump, kLinedefRecordSize, lumpParts(), side,
                                              [](std::span<const std::uint8_t> records, LinedefTally& part,
                                                 std::size_t) { tallyLinedefs(records, part); }));
    }
    case LumpKind::Sectors: {
      noticeIfCut(*this, "SECTORS", entry.lump, file);
      // Raised boss flags become ends at the lump's first record, which lies
      // in part 0: that part takes the file's flags, every later part starts
      // with none of its own.
      std::array<BossFlags, kMaxLumpParts> laterFlags{};
      return sectors(
          countLump<SectorTally>(file, entry.lump, kSectorRecordSize, lumpParts(), side,
                                 [&](std::span<const std::uint8_t> records, SectorTally& part, std::size_t p) {
                                   tallySectors(records, part, p == 0 ? state.boss : laterFlags[p]);
                                 }));
    }
    case LumpKind::Reject: return reject(entry.lump.size);
  }
  return true;
}

}  // namespace maplog

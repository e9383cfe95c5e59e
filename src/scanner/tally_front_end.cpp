/*
 * Adds a lump's records chunk by chunk into one local tally, then hands the finished tally to the
 * handler for that kind and returns its answer. The boss flags in the file's state outlive a lump:
 * counting THINGS can raise them and counting SECTORS uses them, so the lumps must come in that
 * order.
 */
#include "scanner/tally_front_end.h"

#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

void noticeIfCut(WalkFrontEnd& frontEnd, std::string_view lumpName, Lump lump, const ReadOnlyFile& file) {
  if (const auto cut = lumpCutNotice(lumpName, lump, file.length())) frontEnd.notice(*cut);
}

}  // namespace

bool TallyFrontEnd::lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) {
  switch (kind) {
    case LumpKind::Things: {
      // Passed along with the tallies rather than noticed beforehand; empty when the lump lies
      // wholly inside the file.
      const std::string cut = lumpCutNotice("THINGS", entry.lump, file.length()).value_or("");
      ThingTallies tallies;
      readLumpChunks(file, entry.lump, kThingRecordSize, [&](std::span<const std::uint8_t> records) {
        tallyThings(records, thingChoices(), state.level, tallies, state.boss);
      });
      return things(tallies, state, cut);
    }
    case LumpKind::Linedefs: {
      noticeIfCut(*this, "LINEDEFS", entry.lump, file);
      LinedefTally tally;
      readLumpChunks(file, entry.lump, kLinedefRecordSize,
                     [&](std::span<const std::uint8_t> records) { tallyLinedefs(records, tally); });
      return linedefs(tally);
    }
    case LumpKind::Sectors: {
      noticeIfCut(*this, "SECTORS", entry.lump, file);
      SectorTally tally;
      readLumpChunks(file, entry.lump, kSectorRecordSize,
                     [&](std::span<const std::uint8_t> records) { tallySectors(records, tally, state.boss); });
      return sectors(tally);
    }
    // Only the directory entry's size is used; no byte is read.
    case LumpKind::Reject: return reject(entry.lump.size);
  }
  return true;
}

}  // namespace maplog

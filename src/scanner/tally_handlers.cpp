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

}  // namespace

void ReportLumpCounter::lumpBegins(LumpKind kind, const LevelIdentity& level, BossFlags& boss) {
  kind_ = kind;
  level_ = level;
  boss_ = &boss;
  parts_.begin();
}

void ReportLumpCounter::chunk(std::span<const std::uint8_t> records, std::size_t part) {
  Part& p = parts_.at(part, [this](Part& fresh) {
    // Only the kind's own tally is touched by the lump's chunks and added.
    switch (kind_) {
      case LumpKind::Things: fresh.tallies.things = {}; break;
      case LumpKind::Linedefs: fresh.tallies.linedefs = {}; break;
      case LumpKind::Sectors: fresh.tallies.sectors = {}; break;
      case LumpKind::Reject: break;
    }
    fresh.boss = {};
  });
  switch (kind_) {
    case LumpKind::Things: tallyThings(records, *choices_, level_, p.tallies.things, p.boss); break;
    case LumpKind::Linedefs: tallyLinedefs(records, p.tallies.linedefs); break;
    // Raised boss flags become ends at the lump's first record, which lies
    // in part 0: that part takes the file's flags, every later part starts
    // with none of its own.
    case LumpKind::Sectors: tallySectors(records, p.tallies.sectors, part == 0 ? *boss_ : p.boss); break;
    case LumpKind::Reject: break;
  }
}

const LumpTallies& ReportLumpCounter::lumpEnds(std::size_t partsCounted) {
  switch (kind_) {
    case LumpKind::Things: total_.things = {}; break;
    case LumpKind::Linedefs: total_.linedefs = {}; break;
    case LumpKind::Sectors: total_.sectors = {}; break;
    case LumpKind::Reject: break;
  }
  parts_.eachCounted(partsCounted, [this](const Part& p) {
    switch (kind_) {
      case LumpKind::Things:
        total_.things += p.tallies.things;
        // A boss counted in any part of a THINGS lump raises its flag.
        *boss_ |= p.boss;
        break;
      case LumpKind::Linedefs: total_.linedefs += p.tallies.linedefs; break;
      case LumpKind::Sectors: total_.sectors += p.tallies.sectors; break;
      case LumpKind::Reject: break;
    }
  });
  return total_;
}

bool TallyHandlers::lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) {
  if (kind == LumpKind::Reject) return reject(entry.lump.size);
  std::string thingsCut;
  switch (kind) {
    case LumpKind::Things: thingsCut = lumpCutNotice("THINGS", entry.lump, file.length()).value_or(""); break;
    case LumpKind::Linedefs: noticeIfCut(*this, "LINEDEFS", entry.lump, file); break;
    case LumpKind::Sectors: noticeIfCut(*this, "SECTORS", entry.lump, file); break;
    case LumpKind::Reject: break;
  }
  LumpCounter* counter = lumpCounter();
  if (counter == nullptr) {
    reportCounter_.choose(thingChoices());
    counter = &reportCounter_;
  }
  // The lump's records counted part by part (see readLumpInParts), each part
  // apart, and the parts that count added up.
  counter->lumpBegins(kind, state.level, state.boss);
  // Only the consumers of the parts it may be read in are made (one, while
  // every processor reads a file of its own).
  const std::size_t parts = std::clamp<std::size_t>(lumpParts(), 1, kMaxLumpParts);
  std::array<ChunkConsumer, kMaxLumpParts> consumers;
  for (std::size_t p = 0; p < parts; ++p) {
    consumers[p] = [counter, p](std::span<const std::uint8_t> records) { counter->chunk(records, p); };
  }
  const std::size_t counted = readLumpInParts(file, entry.lump, recordSizeOf(kind),
                                              std::span<const ChunkConsumer>(consumers).first(parts), &state.run);
  const LumpTallies& tallies = counter->lumpEnds(counted);
  switch (kind) {
    case LumpKind::Things: return things(tallies.things, state, thingsCut);
    case LumpKind::Linedefs: return linedefs(tallies.linedefs);
    case LumpKind::Sectors: return sectors(tallies.sectors);
    case LumpKind::Reject: break;
  }
  return true;
}

}  // namespace maplog

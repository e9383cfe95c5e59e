#include "maplog/other_answer_counter.h"

#include "analysis/format_tally.h"

namespace maplog {

void OtherAnswerCounter::lumpBegins(LumpKind kind, const LevelIdentity& level) {
  kind_ = kind;
  level_ = level;
  // Only the kind's own counts are touched by the lump's chunks and added.
  for (PartCounts& part : parts_) {
    switch (kind) {
      case LumpKind::Things:
        part.counts.things = {};
        part.counts.extendedThings = {};
        break;
      case LumpKind::Sectors:
        part.counts.sectors = {};
        part.counts.extendedSectors = {};
        break;
      case LumpKind::Linedefs:
      case LumpKind::Reject: break;
    }
    part.boss = {};
    part.extendedBoss = {};
  }
}

void OtherAnswerCounter::chunk(std::span<const std::uint8_t> records, std::size_t part) {
  PartCounts& p = parts_[part];
  switch (kind_) {
    case LumpKind::Things:
      tallyThings(records, choices_, level_, p.counts.things, p.boss);
      tallyThingsExtended(records, choices_, level_, p.counts.extendedThings, p.extendedBoss);
      break;
    case LumpKind::Sectors:
      // As the walk's handlers and the extended counter do: part 0 holds the
      // lump's first record, where raised boss flags become ends; every
      // later part starts with none of its own.
      tallySectors(records, p.counts.sectors, part == 0 ? boss_ : p.boss);
      tallySectorsExtended(records, p.counts.extendedSectors, part == 0 ? extendedBoss_ : p.extendedBoss);
      break;
    case LumpKind::Linedefs:
    case LumpKind::Reject: break;
  }
}

void OtherAnswerCounter::lumpEnds(std::size_t partsCounted) {
  for (std::size_t i = 0; i < partsCounted; ++i) {
    const PartCounts& p = parts_[i];
    switch (kind_) {
      case LumpKind::Things:
        counts_.things += p.counts.things;
        counts_.extendedThings += p.counts.extendedThings;
        break;
      case LumpKind::Sectors:
        counts_.sectors += p.counts.sectors;
        counts_.extendedSectors += p.counts.extendedSectors;
        break;
      case LumpKind::Linedefs:
      case LumpKind::Reject: break;
    }
    boss_ |= p.boss;
    extendedBoss_ |= p.extendedBoss;
  }
}

OtherAnswerCounts OtherAnswerCounter::take() {
  const OtherAnswerCounts level = counts_;
  counts_ = OtherAnswerCounts{};
  extendedBoss_ = BossFlags{};
  return level;
}

}  // namespace maplog

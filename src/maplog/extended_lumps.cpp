#include "maplog/extended_lumps.h"

#include <utility>

namespace maplog {

void ExtendedLumpCounter::lumpBegins(LumpKind kind, const LevelIdentity& level) {
  kind_ = kind;
  level_ = level;
  // Only the kind's own counts are touched by the lump's chunks and added.
  for (PartCounts& part : parts_) {
    switch (kind) {
      case LumpKind::Things: part.things = {}; break;
      case LumpKind::Linedefs: part.linedefs = {}; break;
      case LumpKind::Sectors: part.sectors = {}; break;
      case LumpKind::Reject: break;
    }
    part.boss = {};
  }
}

void ExtendedLumpCounter::chunk(std::span<const std::uint8_t> records, std::size_t part) {
  PartCounts& counts = parts_[part];
  switch (kind_) {
    case LumpKind::Things: tallyThingsExtended(records, choices_, level_, counts.things, counts.boss); break;
    case LumpKind::Linedefs: tallyLinedefsExtended(records, counts.linedefs); break;
    // Part 0 holds the lump's first record, where the level's raised boss
    // flags become ends; every later part starts with none of its own.
    case LumpKind::Sectors: tallySectorsExtended(records, counts.sectors, part == 0 ? boss_ : counts.boss); break;
    case LumpKind::Reject: break;
  }
}

void ExtendedLumpCounter::lumpEnds(std::size_t partsCounted) {
  for (std::size_t p = 0; p < partsCounted; ++p) {
    switch (kind_) {
      case LumpKind::Things: counts_.things += parts_[p].things; break;
      case LumpKind::Linedefs: counts_.linedefs += parts_[p].linedefs; break;
      case LumpKind::Sectors: counts_.sectors += parts_[p].sectors; break;
      case LumpKind::Reject: break;
    }
    boss_ |= parts_[p].boss;
  }
}

LevelCounts ExtendedLumpCounter::take() {
  LevelCounts level = std::move(counts_);
  counts_ = LevelCounts{};
  boss_ = BossFlags{};
  return level;
}

}  // namespace maplog

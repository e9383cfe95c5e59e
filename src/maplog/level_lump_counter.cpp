#include "maplog/level_lump_counter.h"

namespace maplog {
namespace {

constexpr std::size_t index(RuleSet r) { return static_cast<std::size_t>(r); }

std::int64_t raised(const BossFlags& boss) {
  return static_cast<int>(boss.spiderMastermind) + static_cast<int>(boss.cyberdemon) + static_cast<int>(boss.bossBrain);
}

}  // namespace

void LevelLumpCounter::lumpBegins(LumpKind kind, const LevelIdentity& level, BossFlags& boss) {
  if (taken_) {
    clearLevel();
    taken_ = false;
  }
  kind_ = kind;
  level_ = level;
  walkBoss_ = &boss;
  parts_.begin();
  bossEnds_ = {};
  spent_ = false;
}

void LevelLumpCounter::clear(Part& part) const {
  // Only the kind's own counts are touched by the lump's chunks and added.
  switch (kind_) {
    case LumpKind::Things:
      for (std::size_t r = 0; r < ruleSets_; ++r) part.things.tallies[r] = {};
      part.things.boss = {};
      break;
    case LumpKind::Linedefs: part.linedefs = part.extendedLinedefs = {}; break;
    case LumpKind::Sectors: part.sectors = part.extendedSectors = {}; break;
    case LumpKind::Reject: break;
  }
}

void LevelLumpCounter::spendBossFlags() {
  for (std::size_t r = 0; r < ruleSets_; ++r) {
    BossFlags& flags = r == index(RuleSet::Report) ? *walkBoss_ : boss_[r];
    bossEnds_[r] = raised(flags);
    flags = BossFlags{};
  }
  spent_ = true;
}

void LevelLumpCounter::chunk(std::span<const std::uint8_t> records, std::size_t part) {
  Part& p = parts_.at(part, [this](Part& fresh) { clear(fresh); });
  switch (kind_) {
    case LumpKind::Things: tallyDoomThings(records, asked_, level_, ruleSets_, p.things); break;
    case LumpKind::Linedefs: tallyDoomLinedefs(records, p.linedefs, p.extendedLinedefs); break;
    case LumpKind::Sectors:
      // Part 0 holds the lump's first record, where the raised boss flags
      // become ends; a later part has none to spend.
      if (part == 0 && !spent_ &&
          recordsHolding(records.size(), SectorRecord::kSize, SectorRecord::kBytesCounted) > 0) {
        spendBossFlags();
      }
      tallyDoomSectors(records, p.sectors, p.extendedSectors);
      break;
    case LumpKind::Reject: break;
  }
}

const LumpTallies& LevelLumpCounter::lumpEnds(std::size_t partsCounted) {
  LevelCounts& extended = counts_.extended;
  OtherAnswerCounts& other = counts_.other;
  const bool both = ruleSets_ == kRuleSets;
  switch (kind_) {
    case LumpKind::Things: {
      bool none = true;
      parts_.eachCounted(partsCounted, [&](const Part& p) {
        // Most lumps are one part: its tally is the lump's, taken as it is.
        if (none) {
          report_.things = p.things[RuleSet::Report];
        } else {
          report_.things += p.things[RuleSet::Report];
        }
        none = false;
        // The level's first THINGS part (nearly always its only one) is its count.
        if (extendedThings_) {
          extended.things += p.things[RuleSet::Extended];
        } else {
          extended.things = p.things[RuleSet::Extended];
          extendedThings_ = true;
        }
        *walkBoss_ |= p.things.boss[index(RuleSet::Report)];
        // A boss counted in any part of a THINGS lump raises its flag.
        for (std::size_t r = 1; r < ruleSets_; ++r) boss_[r] |= p.things.boss[r];
        if (both) {
          other.things += p.things[RuleSet::OtherReport];
          other.extendedThings += p.things[RuleSet::OtherExtended];
        }
      });
      if (none) report_.things = {};
      break;
    }
    case LumpKind::Linedefs:
      report_.linedefs = {};
      parts_.eachCounted(partsCounted, [&](const Part& p) {
        report_.linedefs += p.linedefs;
        extended.linedefs += p.extendedLinedefs;
      });
      break;
    case LumpKind::Sectors: {
      SectorTally report;
      SectorTally extendedRecords;
      parts_.eachCounted(partsCounted, [&](const Part& p) {
        report += p.sectors;
        extendedRecords += p.extendedSectors;
      });
      // The records count alike under either answer; only the bosses' ends differ.
      const auto withEnds = [&](SectorTally tally, RuleSet r) {
        tally.ends += bossEnds_[index(r)];
        return tally;
      };
      report_.sectors = withEnds(report, RuleSet::Report);
      extended.sectors += withEnds(extendedRecords, RuleSet::Extended);
      if (both) {
        other.sectors += withEnds(report, RuleSet::OtherReport);
        other.extendedSectors += withEnds(extendedRecords, RuleSet::OtherExtended);
      }
      break;
    }
    case LumpKind::Reject: break;
  }
  return report_;
}

void LevelLumpCounter::clearLevel() {
  extendedThings_ = false;  // the things are replaced by the first lump's, or made zero by take
  counts_.extended.linedefs = {};
  counts_.extended.sectors = {};
  // Only both answers' counting touches the other answer's counts.
  if (ruleSets_ == kRuleSets) counts_.other = {};
}

const LevelLumpCounts& LevelLumpCounter::take() {
  if (taken_) clearLevel();  // no lump since the last take: a level of none
  taken_ = true;
  if (!extendedThings_) {
    counts_.extended.things = {};
    extendedThings_ = true;
  }
  boss_[index(RuleSet::Extended)] = BossFlags{};
  boss_[index(RuleSet::OtherExtended)] = BossFlags{};
  return counts_;
}

}  // namespace maplog

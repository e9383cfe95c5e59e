// A Doom-format level's lumps of records counted once for every figure maplog
// writes of it: the report's, which go to the walk's handlers, the extended
// ones (Boom's and MBF21's additions), and, with both multiplayer answers
// asked for (the catalogue and the pages hold both), the things and sectors
// under the other answer too. Each record is looked at once for all of them
// (doom_lump_tally.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/doom_lump_tally.h"
#include "analysis/format_tally.h"
#include "analysis/level_tally.h"
#include "scanner/tally_handlers.h"

namespace maplog {

// What the other answer changes in one level: the report's thing tallies and
// sector figures, and the extended ones. The linedef figures are the same
// under either answer.
struct OtherAnswerCounts {
  ThingTallies things;
  SectorTally sectors;
  ThingTallies extendedThings;
  SectorTally extendedSectors;
};

// One level's figures beyond the report's.
struct LevelLumpCounts {
  LevelCounts extended;
  OtherAnswerCounts other;  // zero unless both answers are counted
};

class LevelLumpCounter final : public LumpCounter {
 public:
  // Counts under `asked`, and under its other multiplayer answer as well when
  // `bothAnswers`.
  LevelLumpCounter(const Choices& asked, bool bothAnswers)
      : asked_(asked), other_{asked.skill, !asked.multiplayer}, ruleSets_(bothAnswers ? kRuleSets : kAskedRuleSets) {}

  void lumpBegins(LumpKind kind, const LevelIdentity& level, BossFlags& boss) override;
  void chunk(std::span<const std::uint8_t> records, std::size_t part) override;
  const LumpTallies& lumpEnds(std::size_t partsCounted) override;

  // The figures of the lumps since the last take, which starts the next
  // level; they stay as they are until the next lump begins.
  const LevelLumpCounts& take();

  // The choices of the other answer.
  const Choices& otherChoices() const { return other_; }

 private:
  // What one part of a lump adds up to.
  struct Part {
    RuleSetThings things;
    LinedefTally linedefs;
    LinedefTally extendedLinedefs;
    SectorTally sectors;
    SectorTally extendedSectors;
  };

  void clear(Part& part) const;
  // Starts the next level's figures at zero.
  void clearLevel();
  // The raised flags of each rule set become ends at a SECTORS lump's first
  // record (in part 0).
  void spendBossFlags();

  Choices asked_;
  Choices other_;
  std::size_t ruleSets_;
  LumpKind kind_ = LumpKind::Things;
  LevelIdentity level_;
  LumpParts<Part> parts_;
  LumpTallies report_;
  // Each rule set's boss flags: the report's under the asked answer are the
  // walk's, held during a lump; the report's under the other answer live as
  // long as the walk's (the whole file: a boss whose level has no sector
  // record makes its end at the next level's first); the extended ones as
  // long as the level.
  std::array<BossFlags, kRuleSets> boss_{};
  BossFlags* walkBoss_ = nullptr;
  // The ends each rule set's flags made in the lump, and whether they are spent.
  std::array<std::int64_t, kRuleSets> bossEnds_{};
  bool spent_ = false;
  LevelLumpCounts counts_;
  bool extendedThings_ = false;  // counts_.extended.things holds a THINGS part of the level
  bool taken_ = false;  // counts_ was handed over: the next lump or take clears it
};

}  // namespace maplog

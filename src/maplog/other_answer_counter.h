// A Doom-format level's figures with the other multiplayer answer, counted
// from the chunks the walk's tallying handlers read for the asked answer, so
// one walk of a file gives both (the catalogue and the pages hold both).
// The answer changes which things count and, through the boss things, the
// sector ends; the linedef figures are the same under either answer, so
// LINEDEFS chunks are not counted here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/level_tally.h"
#include "scanner/tally_handlers.h"

namespace maplog {

// What the other answer changes in one level: the report's thing tallies and
// sector figures, and the extended ones.
struct OtherAnswerCounts {
  ThingTallies things;
  SectorTally sectors;
  ThingTallies extendedThings;
  SectorTally extendedSectors;
};

class OtherAnswerCounter final : public ChunkCounter {
 public:
  // Counts with the skill choice of `asked` and the other multiplayer answer.
  explicit OtherAnswerCounter(const Choices& asked) : choices_{asked.skill, !asked.multiplayer} {}

  void lumpBegins(LumpKind kind, const LevelIdentity& level) override;
  void chunk(std::span<const std::uint8_t> records, std::size_t part) override;
  void lumpEnds(std::size_t partsCounted) override;

  // The counts of the lumps since the last take, which starts the next level.
  OtherAnswerCounts take();

  const Choices& choices() const { return choices_; }

 private:
  // What one part of a lump adds up to; parts add in order.
  struct PartCounts {
    OtherAnswerCounts counts;
    BossFlags boss;
    BossFlags extendedBoss;
  };

  Choices choices_;
  LumpKind kind_ = LumpKind::Things;
  LevelIdentity level_;
  std::array<PartCounts, kMaxLumpParts> parts_{};
  OtherAnswerCounts counts_;
  // The report's boss flags live as long as the walk's own (the whole file:
  // a boss whose level has no sector record makes its end at the next
  // level's first); the extended ones as long as the extended counter's (the
  // level).
  BossFlags boss_;
  BossFlags extendedBoss_;
};

}  // namespace maplog

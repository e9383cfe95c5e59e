// A Doom-format level's extended figures (Boom's and MBF21's additions),
// counted from the chunks the walk's tallying handlers read for the Doom
// format's own figures, so every lump is read once for both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/format_tally.h"
#include "analysis/level_tally.h"
#include "scanner/tally_handlers.h"

namespace maplog {

class ExtendedLumpCounter final : public ChunkCounter {
 public:
  explicit ExtendedLumpCounter(const Choices& choices) : choices_(choices) {}

  void lumpBegins(LumpKind kind, const LevelIdentity& level) override;
  void chunk(std::span<const std::uint8_t> records, std::size_t part) override;
  void lumpEnds(std::size_t partsCounted) override;

  // The figures of the lumps since the last take, which starts the next level.
  LevelCounts take();

 private:
  // What one part of a lump adds up to; parts add in order.
  struct PartCounts {
    ThingTallies things;
    LinedefTally linedefs;
    SectorTally sectors;
    BossFlags boss;
  };

  const Choices& choices_;
  LumpKind kind_ = LumpKind::Things;
  LevelIdentity level_;
  std::array<PartCounts, kMaxLumpParts> parts_{};
  LevelCounts counts_;
  BossFlags boss_;  // raised by the level's things, spent at its first sector record
};

}  // namespace maplog

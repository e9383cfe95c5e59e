// A Doom-format level's records gone through once for every figure counted of
// them: the report's (level_tally.h) and the extended ones (Boom's and
// MBF21's additions, format_tally.h), and the things under both multiplayer
// answers. The rule sets differ only in how they class a record's field, so
// a record costs one lookup of a table that holds every rule set's class and
// one add of a word whose lanes count for all of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/level_tally.h"

namespace maplog {

// The rule sets a pass counts for, in this order; a pass counts the first
// two (the asked multiplayer answer) or all four.
enum class RuleSet : std::uint8_t { Report, Extended, OtherReport, OtherExtended };
inline constexpr std::size_t kRuleSets = 4;
inline constexpr std::size_t kAskedRuleSets = 2;

// The things of a lump under each rule set, with the boss flags each raised.
struct RuleSetThings {
  std::array<ThingTallies, kRuleSets> tallies{};
  std::array<BossFlags, kRuleSets> boss{};

  ThingTallies& operator[](RuleSet r) { return tallies[static_cast<std::size_t>(r)]; }
  const ThingTallies& operator[](RuleSet r) const { return tallies[static_cast<std::size_t>(r)]; }
};

// Counts THINGS records (as tallyThings reads them) for the first `ruleSets`
// rule sets (kAskedRuleSets or kRuleSets), the asked answer being
// choices.multiplayer: a thing's skill bits are read alike by every rule
// set, and its flags' class (ThingFlagClass in the source) says which rule
// sets count it. Adds to `into` and raises its boss flags. Chunks as for
// tallyThings.
void tallyDoomThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                     std::size_t ruleSets, RuleSetThings& into);

// Classifies LINEDEFS records by both rule sets (the figures are the same
// under either answer). Chunks as for tallyLinedefs.
void tallyDoomLinedefs(std::span<const std::uint8_t> records, LinedefTally& report, LinedefTally& extended);

// Classifies SECTORS records by both rule sets; the raised boss flags are
// the caller's to spend (spendBossFlags) at the lump's first record, one set
// of flags for each rule set and answer. Chunks as for tallySectors.
void tallyDoomSectors(std::span<const std::uint8_t> records, SectorTally& report, SectorTally& extended);

}  // namespace maplog

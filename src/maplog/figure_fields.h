// The words and numbers that the JSON Lines, CSV and text writers share, so
// that every format names a group, a level format and a ratio alike and
// gives the same monsters count and ratio digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/derived_figures.h"
#include "analysis/level_tally.h"
#include "maplog/ratio_text.h"
#include "maplog/wad_figures.h"

namespace maplog {

constexpr std::string_view groupName(Group group) {
  return group == Group::Easy ? "easy" : group == Group::Medium ? "medium" : "hard";
}

constexpr std::string_view formatName(LevelFormat format) {
  return format == LevelFormat::Doom ? "doom" : format == LevelFormat::Hexen ? "hexen" : "udmf";
}

constexpr std::string_view ratioKindName(RatioKind kind) {
  return kind == RatioKind::Ratio ? "ratio" : kind == RatioKind::TimeBased ? "time_based" : "no_monsters";
}

// The things of the monster section (HUM to KEE, the boss brain included).
// Each count comes from a lump of at most 2 GiB, so the sum cannot overflow;
// figures made up beyond that stop at the largest value rather than wrap.
std::int64_t monsterCount(const GroupTally& tally);

// The keys of all three colours (YKE + RKE + BKE), summed the same way.
std::int64_t keyCount(const GroupTally& tally);

// The ratio as a JSON or CSV number with the report's digits: its picture
// without the blanks and without the "%" that marks a ratio of 100 or more
// ("%123.4500" gives "123.4500"). None when the group has no ratio.
std::optional<std::string> ratioDigits(const DerivedFigures& derived);

// The same digits for a writer, with no string made for nearly every ratio:
// the fast path's in `room`, else ratioDigits's kept in `slow`.
inline std::optional<std::string_view> ratioDigitsIn(const DerivedFigures& derived, char (&room)[kRatioDigitsRoom],
                                                     std::optional<std::string>& slow) {
  if (derived.kind != RatioKind::Ratio) return std::nullopt;
  const std::string_view fast = fourDecimalDigits(derived.ratio, room);
  if (!fast.empty()) return fast;
  slow = ratioDigits(derived);
  if (!slow) return std::nullopt;
  return std::string_view(*slow);
}

// The weighted totals behind the ratio, none where the analysis stops before
// making them: a time-based group has neither, a group without monsters has a
// monster total of 0 and no firepower total.
std::optional<std::int64_t> monsterTotalOf(const DerivedFigures& derived);
std::optional<std::int64_t> firepowerTotalOf(const DerivedFigures& derived);

}  // namespace maplog

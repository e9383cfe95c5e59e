#include "maplog/figure_fields.h"

#include <cstdint>
#include <limits>

#include "console/number_text.h"
#include "maplog/ratio_text.h"

namespace maplog {

namespace {

std::int64_t sumOf(const GroupTally& tally, int first, int count) {
  // At most 32 counts, none negative or as large as 2^58 (no lump holds so
  // many things), cannot overflow: summed first with no check at each,
  // which the compiler does several at a time; the checked sum otherwise.
  std::uint64_t bits = 0;
  std::uint64_t plain = 0;
  for (int c = first; c < first + count; ++c) {
    const auto n = static_cast<std::uint64_t>(tally.counts[static_cast<std::size_t>(c)]);
    bits |= n;
    plain += n;
  }
  if (count <= 32 && bits < (std::uint64_t{1} << 58)) return static_cast<std::int64_t>(plain);
  std::int64_t sum = 0;
  for (int c = first; c < first + count; ++c) {
    if (__builtin_add_overflow(sum, tally.counts[static_cast<std::size_t>(c)], &sum)) {
      return std::numeric_limits<std::int64_t>::max();
    }
  }
  return sum;
}

}  // namespace

std::int64_t monsterCount(const GroupTally& tally) {
  const ColumnRange monsters = sectionColumns(Section::Monsters);
  return sumOf(tally, monsters.first, monsters.count);
}

std::int64_t keyCount(const GroupTally& tally) {
  // The three key columns stand last and side by side.
  static_assert(columnIndex(Column::RKE) == columnIndex(Column::YKE) + 1 &&
                columnIndex(Column::BKE) == columnIndex(Column::YKE) + 2);
  return sumOf(tally, columnIndex(Column::YKE), 3);
}

std::optional<std::string> ratioDigits(const DerivedFigures& derived) {
  if (derived.kind != RatioKind::Ratio) return std::nullopt;
  char room[kRatioDigitsRoom];
  const std::string_view fast = fourDecimalDigits(derived.ratio, room);
  if (!fast.empty()) return std::string(fast);
  std::string digits;
  for (const char c : ratioPicture(derived.ratio)) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '.') {
      digits.push_back(c);
    } else if (c != ' ' && c != '%') {
      // Not a number at all (a ratio that is infinite or not a number, which
      // no level's totals can give): no digits rather than invalid JSON.
      return std::nullopt;
    }
  }
  return digits;
}

std::optional<std::int64_t> monsterTotalOf(const DerivedFigures& derived) {
  if (derived.kind == RatioKind::TimeBased) return std::nullopt;
  return derived.monsterTotal;
}

std::optional<std::int64_t> firepowerTotalOf(const DerivedFigures& derived) {
  if (derived.kind != RatioKind::Ratio) return std::nullopt;
  return derived.firepowerTotal;
}

}  // namespace maplog

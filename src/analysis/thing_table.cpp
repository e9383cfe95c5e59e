/*
 * Turns the rows of kThingColumns into two lookups: one array from thing type to column index plus
 * one, and one range of columns per section.
 */
#include "analysis/thing_table.h"

namespace maplog {
namespace {

// Type -> column index + 1 (0: counted nowhere), built once from the table so
// a lookup is one load whatever the type.
struct TypeIndex {
  std::array<std::uint8_t, 65536> slot{};

  constexpr TypeIndex() {
    for (const ThingColumn& row : kThingColumns) {
      for (std::uint16_t type : row.types) {
        // Zero marks an empty second entry, not a type; types 6 and 39 both store 57.
        if (type != 0) slot[type] = static_cast<std::uint8_t>(columnIndex(row.column) + 1);
      }
    }
  }
};

const TypeIndex& typeIndex() {
  static const TypeIndex index;
  return index;
}

}  // namespace

const std::array<std::uint8_t, 65536>& columnSlots() { return typeIndex().slot; }

namespace {

// Right only while a section's rows stand together: Monsters gives first 5, count 20.
constexpr ColumnRange rangeOf(Section section) {
  int first = -1;
  int count = 0;
  for (int i = 0; i < kColumnCount; ++i) {
    if (kThingColumns[static_cast<std::size_t>(i)].section != section) continue;
    if (first < 0) first = i;
    ++count;
  }
  return {first, count};
}

// Ordered as Section's values, which index it.
constexpr std::array<ColumnRange, 4> kSectionRanges{rangeOf(Section::Starts), rangeOf(Section::Monsters),
                                                    rangeOf(Section::Ammo), rangeOf(Section::Other)};

}  // namespace

ColumnRange sectionColumns(Section section) { return kSectionRanges[static_cast<std::size_t>(section)]; }

}  // namespace maplog

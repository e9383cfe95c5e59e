#include "maplog/text_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/thing_table.h"
#include "console/number_text.h"
#include "maplog/figure_fields.h"
#include "maplog/ratio_text.h"
#include "maplog/safe_text.h"

namespace maplog {
namespace {

struct TextColumn {
  std::string_view heading;
  int width;  // at least the heading's; a wider value pushes the rest of its row right, never cut
  bool left;  // names left-aligned, numbers right-aligned
};

// The main columns, one blank between two: 98 characters in all.
enum MainColumn : std::uint8_t {
  kLevel,
  kGroup,
  kMonsters,
  kHealth,
  kArmour,
  kRatio,
  kKeys,
  kExits,
  kSecretExits,
  kCrushers,
  kTeleporters,
  kEnds,
  kSecrets,
  kDamage,
  kReject,
  kMainColumnCount
};
constexpr std::array<TextColumn, kMainColumnCount> kMainColumns{{
    {"LEVEL", 8, true},  // a level marker's name has at most 8 characters
    {"GROUP", 6, true},  // "medium"
    {"MONST", 5, false},
    {"HEALTH", 6, false},  // percent
    {"ARMOUR", 6, false},  // percent
    {"RATIO", 9, false},   // "%123.4500"
    {"KEYS", 4, false},
    {"EXITS", 5, false},
    {"SEXIT", 5, false},
    {"CRUSH", 5, false},
    {"TELEP", 5, false},
    {"ENDS", 4, false},
    {"SECR", 4, false},
    {"DMGFL", 5, false},
    {"REJECT", 7, false},
}};

// The width the rows keep within, and where a not-counted level's reason
// goes on when it needs more lines: under the first figure.
constexpr std::size_t kTextWidth = 100;
constexpr auto kReasonIndent =
    static_cast<std::size_t>(kMainColumns[kLevel].width + 1 + kMainColumns[kGroup].width + 1);

// The ratio column's words where there is no ratio.
constexpr std::string_view kTimeBasedWord = "timed";
constexpr std::string_view kNoMonstersWord = "none";

// Each count column as wide as its name, and at least 3.
constexpr int countWidth(const ThingColumn& column) { return std::max(3, static_cast<int>(column.name.size())); }

// Appends one cell, `shown` characters wide once appended, padded to `width`.
void pad(std::string& out, std::size_t shown, int width) {
  if (shown < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - shown, ' ');
}

void appendCell(std::string& out, std::string_view text, const TextColumn& column, bool first) {
  if (!first) out.push_back(' ');
  if (!column.left) pad(out, text.size(), column.width);
  out.append(text);
  if (column.left) pad(out, text.size(), column.width);
}

std::string_view numberText(char (&digits)[24], std::int64_t value) {
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return {digits, static_cast<std::size_t>(result.ptr - digits)};
}

// A group row's cells after its level and group, as appendCell makes them
// (a blank, then the text right-aligned in the column's width; a wider text
// pushes the rest of the row right): a row is mostly these, so they are put
// in a row of blanks, where padding costs nothing, and appended at once.
class RightCells {
 public:
  // Room for the main cells but the ratio: a blank and the longest number
  // each; for the ratio's cell, any ratio's text; for the wide counts, a
  // blank and the longest number each.
  static constexpr std::size_t kCellRoom = 1 + 20;
  static constexpr std::size_t kMainRoom = kMainColumnCount * kCellRoom + 64;
  static constexpr std::size_t kWideRoom = kColumnCount * kCellRoom;

  explicit RightCells(bool wide) {
    std::memset(bytes_, ' ', kMainRoom);
    if (wide) std::memset(bytes_ + kMainRoom, ' ', kWideRoom);
  }
  void number(std::int64_t value, int width) {
    char* const cell = at_ + 1;
    const auto w = static_cast<std::size_t>(width);
    if (value >= 0 && value < 10) {
      // Most figures: a digit at the column's right edge (every width is at least 3).
      cell[w - 1] = static_cast<char>('0' + value);
      at_ = cell + w;
      return;
    }
    // The digits and blanks after them copied as one block of known size:
    // the blanks fall where the row has blanks already.
    char digits[24];
    std::memset(digits, ' ', sizeof digits);
    const std::size_t size = numberText(digits, value).size();
    const std::size_t padding = size < w ? w - size : 0;
    std::memcpy(cell + padding, digits, sizeof digits);
    at_ = cell + padding + size;
  }
  // A text of at most 64 characters (a ratio's) right-aligned.
  void text(std::string_view text, int width) { put(at_ + 1, text, static_cast<std::size_t>(width)); }
  std::string_view cells() const { return {bytes_, static_cast<std::size_t>(at_ - bytes_)}; }

 private:
  void put(char* cell, std::string_view text, std::size_t width) {
    const std::size_t padding = text.size() < width ? width - text.size() : 0;
    std::memcpy(cell + padding, text.data(), text.size());
    at_ = cell + padding + text.size();
  }

  char bytes_[kMainRoom + kWideRoom + 24];  // and room for the last number's block
  char* at_ = bytes_;
};

void endLine(std::string& out) {
  // No blanks at a line's end: a short row ends at its last value.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out.push_back('\n');
}

void appendHeader(std::string& out, bool wide) {
  for (std::size_t c = 0; c < kMainColumns.size(); ++c)
    appendCell(out, kMainColumns[c].heading, kMainColumns[c], c == 0);
  if (wide) {
    for (const ThingColumn& column : kThingColumns)
      appendCell(out, column.name, {"", countWidth(column), false}, false);
  }
  endLine(out);
}

// The level and group cells; the level's name shown safely, "-" for none.
// Returns the columns they take.
std::size_t appendLevelStart(std::string& out, const LevelFigures& level, std::string_view group) {
  std::size_t shown = 1;
  if (level.name) {
    shown = appendShownSafely(out, *level.name);
  } else {
    out.push_back('-');
  }
  pad(out, shown, kMainColumns[kLevel].width);
  appendCell(out, group, kMainColumns[kGroup], false);
  const auto cellWidth = [](std::size_t text, int width) { return std::max(text, static_cast<std::size_t>(width)); };
  return cellWidth(shown, kMainColumns[kLevel].width) + 1 + cellWidth(group.size(), kMainColumns[kGroup].width);
}

// A level that is not counted: its format, then why, the reason's words
// wrapped so that each line stays within the rows' 100 columns, the further
// lines starting under the figures; a word too long for a line is written
// whole, as a wide figure is.
void appendUncountedRow(std::string& out, const LevelFigures& level) {
  std::size_t column = appendLevelStart(out, level, "-");
  // Appended rather than concatenated (a false -Wrestrict of GCC 12 at -O3).
  std::string lead = " ";
  lead.append(formatName(level.format));
  lead.append(" level, not counted");
  out.append(lead);
  column += lead.size();
  if (level.uncountedReason.empty()) {
    endLine(out);
    return;
  }
  out.push_back(':');
  ++column;
  bool lineStart = false;
  std::string_view rest = level.uncountedReason;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    if (word.empty()) continue;
    std::string shown;
    const std::size_t width = appendShownSafely(shown, word);
    if (!lineStart && column + 1 + width > kTextWidth) {
      endLine(out);
      out.append(kReasonIndent, ' ');
      column = kReasonIndent;
      lineStart = true;
    }
    if (!lineStart) {
      out.push_back(' ');
      ++column;
    }
    out.append(shown);
    column += width;
    lineStart = false;
  }
  endLine(out);
}

void appendGroupRow(std::string& out, const LevelFigures& level, const LinedefTally& linedefs,
                    const SectorTally& sectors, const GroupFigures& group, bool wide) {
  appendLevelStart(out, level, groupName(group.group));
  RightCells cells(wide);
  cells.number(monsterCount(group.tally), kMainColumns[kMonsters].width);
  cells.number(group.derived.health, kMainColumns[kHealth].width);
  cells.number(group.derived.armour, kMainColumns[kArmour].width);
  std::string ratio;
  switch (group.derived.kind) {
    case RatioKind::Ratio: ratio = ratioPictureOf(group.derived.ratio); break;
    case RatioKind::TimeBased: ratio = kTimeBasedWord; break;
    case RatioKind::NoMonsters: ratio = kNoMonstersWord; break;
  }
  if (ratio.size() <= 64) {
    cells.text(ratio, kMainColumns[kRatio].width);
  } else {
    // Not one that a float gives: the cell as any other text's.
    out.append(cells.cells());
    appendCell(out, ratio, kMainColumns[kRatio], false);
    cells = RightCells(wide);
  }
  cells.number(keyCount(group.tally), kMainColumns[kKeys].width);
  cells.number(linedefs.exits, kMainColumns[kExits].width);
  cells.number(linedefs.secretExits, kMainColumns[kSecretExits].width);
  cells.number(linedefs.crushers, kMainColumns[kCrushers].width);
  cells.number(linedefs.teleporters, kMainColumns[kTeleporters].width);
  cells.number(sectors.ends, kMainColumns[kEnds].width);
  cells.number(sectors.secrets, kMainColumns[kSecrets].width);
  cells.number(sectors.damageAreas, kMainColumns[kDamage].width);
  if (level.rejectBytes) {
    cells.number(*level.rejectBytes, kMainColumns[kReject].width);
  } else {
    cells.text("-", kMainColumns[kReject].width);
  }
  if (wide) {
    for (std::size_t c = 0; c < kThingColumns.size(); ++c) {
      cells.number(group.tally.counts[c], countWidth(kThingColumns[c]));
    }
  }
  out.append(cells.cells());
  endLine(out);
}

// "path" or "path (member)", then ": ".
void appendFileName(std::string& out, const WadFigures& figures) {
  appendShownSafely(out, figures.path);
  if (figures.member) {
    out.append(" (");
    appendShownSafely(out, *figures.member);
    out.push_back(')');
  }
  out.append(": ");
}

}  // namespace

void appendTextFileStart(std::string& out, const WadFigures& figures, std::size_t levels, bool wide, bool extended) {
  appendFileName(out, figures);
  if (figures.error) {
    out.append("error: ");
    appendShownSafely(out, *figures.error);
    out.append("\n\n");
    return;
  }
  appendShownSafely(out, figures.wadType);
  out.append(", ");
  char digits[24];
  out.append(numberText(digits, static_cast<std::int64_t>(levels)));
  out.append(levels == 1 ? " level" : " levels");
  out.append(extended ? ", extended figures\n" : "\n");
  if (figures.md5 && figures.sha1) {
    out.append("  md5 ");
    appendShownSafely(out, *figures.md5);
    out.append("  sha1 ");
    appendShownSafely(out, *figures.sha1);
    out.push_back('\n');
  }
  for (const std::string& notice : figures.notices) {
    out.append("  notice: ");
    appendShownSafely(out, notice);
    out.push_back('\n');
  }
  if (levels > 0) appendHeader(out, wide);
}

void appendTextLevelRows(std::string& out, const LevelFigures& level, bool wide, bool extended) {
  if (!level.counted) {
    appendUncountedRow(out, level);
    return;
  }
  // With `extended`, the rows show the extended figures in place of the report's.
  const bool useExtended = extended && level.extended;
  const std::vector<GroupFigures>& groups = useExtended ? level.extended->groups : level.groups;
  const LinedefTally& linedefs = useExtended ? level.extended->linedefs : level.linedefs;
  const SectorTally& sectors = useExtended ? level.extended->sectors : level.sectors;
  if (groups.empty()) {
    appendLevelStart(out, level, "-");
    endLine(out);
  }
  for (const GroupFigures& group : groups) appendGroupRow(out, level, linedefs, sectors, group, wide);
}

void appendTextFileEnd(std::string& out, const WadFigures& figures) {
  if (!figures.error) out.push_back('\n');
}

void appendTextRecords(std::string& out, const WadFigures& figures, bool wide, bool extended) {
  if (!figures.error) out.reserve(out.size() + 256 + figures.levels.size() * 3 * (wide ? 360 : 100));
  appendTextFileStart(out, figures, figures.levels.size(), wide, extended);
  if (figures.error) return;
  for (const LevelFigures& level : figures.levels) appendTextLevelRows(out, level, wide, extended);
  appendTextFileEnd(out, figures);
}

std::string textRecords(const WadFigures& figures, bool wide, bool extended) {
  std::string out;
  appendTextRecords(out, figures, wide, extended);
  return out;
}

}  // namespace maplog

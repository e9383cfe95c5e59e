/*
 * Builds one skill group's screen block in the caller's string, from the level line down to three
 * headed rows of counts. Each row takes its columns from sectionColumns, and appendCells walks
 * them as consecutive Column values, so the screen headings have to name the columns in that same
 * order. Nothing is printed or remembered here.
 */
#include "report/screen_summary.h"

#include <array>
#include <string_view>

#include "report/report_headings.h"
#include "console/number_text.h"

namespace maplog {
namespace {

std::string_view screenTitle(Group group) {
  switch (group) {
    case Group::Easy: return "   SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH";
    case Group::Medium: return "   SKILL:  HURT ME PLENTY";
    case Group::Hard: return "   SKILL:  ULTRA-VIOLENCE  OR  NIGHTMARE!";
  }
  return {};
}

void endLine(std::string& out) { out += '\n'; }

void appendLine(std::string& out, std::string_view text) {
  out += text;
  endLine(out);
}

// Cells for columns [first, first+count); the boss brain's cell is narrower.
void appendCells(std::string& out, const GroupTally& tally, int first, int count) {
  // Sized for the whole set of columns, so a section's range fits; only the first count cells are
  // filled and passed on.
  std::array<Cell, kColumnCount> row;
  for (int k = 0; k < count; ++k) {
    const auto column = static_cast<Column>(first + k);
    row[static_cast<std::size_t>(k)] = {tally[column], column == Column::BS ? 3 : 4};
  }
  appendCellRow(out, std::span(row).first(static_cast<std::size_t>(count)));
  endLine(out);
}

}  // namespace

void appendScreenSummary(std::string& out, Group group, const GroupTally& tally, bool multiplayer,
                         const LevelIdentity& level) {
  if (multiplayer) appendLine(out, "MULTIPLAYER ITEMS BEING PROCESSED");
  endLine(out);
  endLine(out);
  // Both parts of the level always show, zeros included: "E1M3   MAP 0".
  out += 'E';
  out += NumberChars(level.episode).last(1);
  out += 'M';
  out += NumberChars(level.mission).last(1);
  out += "   MAP";
  // Two characters, blank-padded where the report file zero-pads: map 7 reads "MAP 7" here and
  // "MAP07" there.
  out += NumberChars(level.map).last(2);
  appendLine(out, screenTitle(group));
  endLine(out);
  appendLine(out, "STARTS");
  for (const StartLabel& start : kStartLabels) {
    out += start.screen;
    appendPrintedNumber(out, tally[start.column]);
  }
  endLine(out);

  const ColumnRange monsters = sectionColumns(Section::Monsters);
  const ColumnRange ammo = sectionColumns(Section::Ammo);
  const ColumnRange other = sectionColumns(Section::Other);
  const int keyColumns = 3;  // YKE, RKE and BKE are not shown here
  endLine(out);
  appendLine(out, "MONSTERS");
  appendLine(out, kMonsterHeadings.screen);
  appendCells(out, tally, monsters.first, monsters.count);
  endLine(out);
  appendLine(out, "AMMO");
  appendLine(out, kAmmoHeadings.screen);
  appendCells(out, tally, ammo.first, ammo.count);
  endLine(out);
  appendLine(out, "OTHER");
  appendLine(out, kOtherHeadings.screen);
  // The key columns are the last three of this section, so shortening the count drops them without
  // moving the others.
  appendCells(out, tally, other.first, other.count - keyColumns);
}

}  // namespace maplog

#include "report/screen_summary.h"

#include "analysis/column_headings.h"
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

// Cells for columns [first, first+count); the boss brain's cell is narrower.
std::string cells(const GroupTally& tally, int first, int count) {
  std::vector<Cell> row;
  for (int i = first; i < first + count; ++i) {
    const auto column = static_cast<Column>(i);
    row.push_back({tally[column], column == Column::BS ? 3 : 4});
  }
  return cellRow(row);
}

}  // namespace

std::vector<std::string> screenSummary(Group group, const GroupTally& tally, bool multiplayer,
                                       const LevelIdentity& level) {
  std::vector<std::string> lines;
  if (multiplayer) lines.emplace_back("MULTIPLAYER ITEMS BEING PROCESSED");
  lines.emplace_back();
  lines.emplace_back();
  // Both parts of the level always show, zeros included: "E1M3   MAP 0".
  std::string levelLine = "E";
  levelLine += cellText(level.episode, 1);
  levelLine += 'M';
  levelLine += cellText(level.mission, 1);
  levelLine += "   MAP";
  levelLine += cellText(level.map, 2);
  levelLine += screenTitle(group);
  lines.push_back(levelLine);
  lines.emplace_back();
  lines.emplace_back("STARTS");
  std::string starts = " COOP STARTS:  1: " + asNumber(tally[Column::Coop1]);
  starts += " 2: " + asNumber(tally[Column::Coop2]);
  starts += " 3: " + asNumber(tally[Column::Coop3]);
  starts += " 4: " + asNumber(tally[Column::Coop4]);
  starts += " DEATHMATCH STARTS " + asNumber(tally[Column::Deathmatch]);
  lines.push_back(starts);

  const ColumnRange monsters = sectionColumns(Section::Monsters);
  const ColumnRange ammo = sectionColumns(Section::Ammo);
  const ColumnRange other = sectionColumns(Section::Other);
  const int keyColumns = 3;  // YKE, RKE and BKE are not shown here
  lines.emplace_back();
  lines.emplace_back("MONSTERS");
  lines.emplace_back(kMonsterHeadings.reportScreen);
  lines.push_back(cells(tally, monsters.first, monsters.count));
  lines.emplace_back();
  lines.emplace_back("AMMO");
  lines.emplace_back(kAmmoHeadings.reportScreen);
  lines.push_back(cells(tally, ammo.first, ammo.count));
  lines.emplace_back();
  lines.emplace_back("OTHER");
  lines.emplace_back(kOtherHeadings.reportScreen);
  lines.push_back(cells(tally, other.first, other.count - keyColumns));
  return lines;
}

}  // namespace maplog

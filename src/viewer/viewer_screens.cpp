/*
 * Builds strings from tallies and keeps no state, so the caller decides when to clear, print or
 * pause. viewerGroupScreen puts a skill-group screen together from the level lines, the title and
 * the starts, then a heading and a cell row for each of three sections, and last the figures that
 * deriveFigures makes from the same tally.
 */
#include "viewer/viewer_screens.h"

#include <array>

#include "viewer/viewer_headings.h"
#include "console/number_text.h"

namespace maplog {
namespace {

// Each group's title and the text that stands for a time-based ratio; the
// easy group's text has two more leading blanks, which the format fixes.
struct GroupTexts {
  std::string_view title;
  std::string_view timeBased;
};
// Indexed by the value of Group, so the rows must stay in the order easy, medium, hard.
constexpr std::array<GroupTexts, 3> kGroupTexts{{
    {"SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH", "      BOSS RATIO = TIME BASED"},
    {"SKILL:  HURT ME PLENTY", "    BOSS RATIO = TIME BASED"},
    {"SKILL:  ULTRA-VIOLENCE  OR  NIGHTMARE!", "    BOSS RATIO = TIME BASED"},
}};

const GroupTexts& textsOf(Group group) { return kGroupTexts[static_cast<std::size_t>(group)]; }

// The two cells at the right edge of the monsters row are a character narrower.
int cellWidth(Column column) { return column == Column::BS || column == Column::KEE ? 3 : 4; }

}  // namespace

std::vector<std::string> viewerLevelLines(const ScreenContext& context) {
  std::vector<std::string> lines;
  // The parentheses are needed because + binds tighter than ?:. Without them the multiplayer line
  // would be "* " alone, without the name.
  lines.push_back((context.multiplayer ? "* " : "") + std::string(context.displayName));
  const LevelIdentity& level = context.level;
  // The level numbers are shown by the last characters of their number texts.
  if (level.episode > 0) {
    std::string episode = "E";
    episode += cellText(level.episode, 1);
    episode += 'M';
    episode += cellText(level.mission, 1);
    lines.push_back(episode);
  }
  // Tested apart from the episode, not as its alternative: a map marker leaves the episode as it
  // was, so episode 1, mission 1, map 30 gives both E1M1 and MAP30. Below 10 the zero is part of
  // the literal: map 7 gives MAP07.
  if (level.map > 0) lines.push_back(level.map < 10 ? "MAP0" + cellText(level.map, 1) : "MAP" + cellText(level.map, 2));
  return lines;
}

std::string_view viewerGroupTitle(Group group) { return textsOf(group).title; }

std::string viewerStartsLine(const GroupTally& tally) {
  std::string line = " COOP STARTS: 1: " + printedNumber(tally[Column::Coop1]);
  line += " 2: " + printedNumber(tally[Column::Coop2]);
  line += " 3: " + printedNumber(tally[Column::Coop3]);
  line += " 4: " + printedNumber(tally[Column::Coop4]);
  line += " DEATHMATCH STARTS " + printedNumber(tally[Column::Deathmatch]);
  return line;
}

std::string viewerCellRow(const GroupTally& tally, Section section) {
  const ColumnRange range = sectionColumns(section);
  std::vector<Cell> cells;
  // Cells are taken in column order and carry no name, so the heading text of the section must
  // list its names in this same order for a count to stand under the right one. For the monsters
  // the widths add up to 18 * 4 + 2 * 3 = 78.
  for (int i = range.first; i < range.first + range.count; ++i) {
    const auto column = static_cast<Column>(i);
    cells.push_back({tally[column], cellWidth(column)});
  }
  return cellRow(cells);
}

std::string viewerFiguresLine(Group group, const DerivedFigures& figures) {
  std::string line = "HEALTH IN % =" + printedNumber(figures.health);
  line += "      ARMOR IN % =" + printedNumber(figures.armour);
  switch (figures.kind) {
    // Only this text depends on the group, which is why the group is passed in beside the figures.
    case RatioKind::TimeBased: line += textsOf(group).timeBased; break;
    case RatioKind::NoMonsters: line += "      NO MONSTERS"; break;
    case RatioKind::Ratio: line += "      RATIO IS " + ratioPicture(figures.ratio); break;
  }
  return line;
}

std::vector<std::string> viewerGroupScreen(Group group, const GroupTally& tally, const ScreenContext& context) {
  std::vector<std::string> lines = viewerLevelLines(context);
  lines.emplace_back(viewerGroupTitle(group));
  lines.emplace_back("STARTS");
  lines.push_back(viewerStartsLine(tally));
  struct Block {
    std::string_view name;
    Section section;
  };
  constexpr std::array<Block, 3> blocks{{
      {"MONSTERS", Section::Monsters},
      {"AMMO", Section::Ammo},
      {"OTHER", Section::Other},
  }};
  for (const Block& block : blocks) {
    lines.emplace_back();
    // emplace_back and not push_back, because a std::string is made from a string_view by an
    // explicit constructor only.
    lines.emplace_back(block.name);
    lines.emplace_back(viewerHeadingOf(block.section));
    lines.push_back(viewerCellRow(tally, block.section));
  }
  lines.emplace_back();
  lines.push_back(viewerFiguresLine(group, deriveFigures(tally)));
  return lines;
}

bool pauseFollowsGroup(int skill, Group group) {
  // Skill choice 6 examines easy and hard, so easy pauses and medium has no case for it. Hard
  // comes last and never pauses here.
  switch (group) {
    case Group::Easy: return skill == 4 || skill == 6 || skill == 7;
    case Group::Medium: return skill == 5 || skill == 7;
    case Group::Hard: return false;
  }
  return false;
}

std::string viewerLinedefLine(const LinedefTally& tally) {
  std::string line = "EXITS : " + printedNumber(tally.exits);
  line += "     SECRET EXITS : " + printedNumber(tally.secretExits);
  line += "     CRUSHERS : " + printedNumber(tally.crushers);
  line += "     TELEPORTERS : " + printedNumber(tally.teleporters);
  return line;
}

std::string viewerSectorLine(const SectorTally& tally) {
  std::string line = "ENDS : " + printedNumber(tally.ends);
  line += "      LEVEL SECRETS : " + printedNumber(tally.secrets);
  line += "      DAMAGE AREAS : " + printedNumber(tally.damageAreas);
  return line;
}

std::string viewerRejectLine(std::int64_t rejectSize) { return "REJECT HAS " + printedNumber(rejectSize) + " BYTES."; }

std::string viewerEntryLine(const DirEntry& entry) {
  // The view spans all eight stored bytes and does not end at a NUL, so the name part keeps its
  // width: E1M1 comes out with four blanks after it.
  std::string name(entry.nameView());
  for (char& c : name) {
    if (c == '\0') c = ' ';
  }
  return printedNumber(entry.lump.offset) + "  " + printedNumber(entry.lump.size) + "  " + name;
}

}  // namespace maplog

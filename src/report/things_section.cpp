#include "report/things_section.h"

#include "analysis/column_headings.h"
#include "console/number_text.h"
#include "report/report_fields.h"

namespace maplog {
namespace {

void endLine(std::string& out) { out += kLineEnd; }

// The count fields of one section's columns, the boss brain in its narrower field.
std::string countsLine(const GroupTally& tally, Section section) {
  const ColumnRange range = sectionColumns(section);
  std::string line;
  for (int i = range.first; i < range.first + range.count; ++i) {
    const auto column = static_cast<Column>(i);
    line += column == Column::BS ? bossField(tally[column]) : countField(tally[column]);
  }
  return line;
}

std::string startsLine(const GroupTally& tally) {
  std::string line = " COOP STARTS:  1: " + numberField(tally[Column::Coop1], 4);
  line += " 2: " + numberField(tally[Column::Coop2], 4);
  line += " 3: " + numberField(tally[Column::Coop3], 4);
  line += " 4: " + numberField(tally[Column::Coop4], 4);
  line += " DEATHMATCH STARTS: " + numberField(tally[Column::Deathmatch], 4);
  return line;
}

}  // namespace

std::string levelSeparator(bool firstLevelOfFile) {
  std::string out;
  for (int i = 0; i < (firstLevelOfFile ? 4 : 1); ++i) endLine(out);
  return out;
}

std::string levelHeading(const HeadingInputs& inputs) {
  std::string out;
  endLine(out);
  if (inputs.multiplayer) out += "* ";
  out += inputs.displayName;
  endLine(out);
  // Single digits: the last character of each number's text, as stored
  // reports have them.
  if (inputs.level.episode != 0) {
    out += " E";
    out += numberText(inputs.level.episode).back();
    out += 'M';
    out += numberText(inputs.level.mission).back();
  }
  if (inputs.level.map != 0) {
    const int map = inputs.level.map;
    out += " MAP";
    out += static_cast<char>('0' + (map / 10) % 10);
    out += static_cast<char>('0' + map % 10);
  }
  endLine(out);
  return out;
}

std::string_view reportGroupTitle(Group group) {
  switch (group) {
    case Group::Easy: return "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH";
    case Group::Medium: return "SKILL:  HURT ME PLENTY";
    case Group::Hard: return "SKILL:  ULTRA-VIOLENCE  AND  NIGHTMARE!";
  }
  return {};
}

std::string figuresLine(const DerivedFigures& figures, std::string_view ratioText) {
  std::string line = "HEALTH IN % = " + numberField(figures.health, 7);
  line += "    ARMOR IN % = " + numberField(figures.armour, 7);
  line += "    ";
  switch (figures.kind) {
    case RatioKind::TimeBased: line += "BOSS RATIO = TIME BASED"; break;
    case RatioKind::NoMonsters: line += "NO MONSTERS"; break;
    case RatioKind::Ratio: line += "RATIO IS : " + field(ratioText, 7); break;
  }
  return line;
}

std::string thingsSection(Group group, const GroupTally& tally, const HeadingInputs& inputs,
                          const DerivedFigures& figures, std::string_view ratioText) {
  std::string out = levelHeading(inputs);
  out += reportGroupTitle(group);
  endLine(out);
  out += "STARTS";
  endLine(out);
  out += startsLine(tally);
  endLine(out);
  endLine(out);
  const Section sections[] = {Section::Monsters, Section::Ammo, Section::Other};
  const std::string_view names[] = {"MONSTERS", "AMMO", "OTHER"};
  for (int i = 0; i < 3; ++i) {
    out += names[i];
    endLine(out);
    out += headingsOf(sections[i]).reportFile;
    endLine(out);
    out += countsLine(tally, sections[i]);
    endLine(out);
    endLine(out);
  }
  out += figuresLine(figures, ratioText);
  endLine(out);
  return out;
}

}  // namespace maplog

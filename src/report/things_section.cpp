/*
 * Builds the report file's text for one skill group by appending to the caller's string: heading,
 * title, starts, three count blocks, then the figures line. The line builders leave their line
 * open and appendThingsSection ends it, except appendLevelHeading, which ends its own lines. Lines
 * end with kLineEnd, not the bare newline of the screen summary. The ratio arrives as finished
 * text, and the figures' kind decides whether it is used.
 */
#include "report/things_section.h"

#include "report/report_headings.h"
#include "console/number_text.h"
#include "report/report_fields.h"

namespace maplog {
namespace {

void endLine(std::string& out) { out += kLineEnd; }

// The count fields of one section's columns, the boss brain in its narrower
// field. The line's width is known beforehand, so the text grows once and the
// fields are written into it.
void appendCountsLine(std::string& out, const GroupTally& tally, Section section) {
  const ColumnRange range = sectionColumns(section);
  const auto boss = static_cast<int>(Column::BS);
  // The range is half open: with first 10 and count 5 it holds columns 10 to 14.
  const bool hasBoss = range.first <= boss && boss < range.first + range.count;
  const std::size_t start = out.size();
  // Every column is first charged a full count field, then the difference is taken back once if
  // the boss brain is among them. This sum must agree with the fields written below, or they would
  // overrun the string or leave unwritten bytes at its end.
  out.resize(start + static_cast<std::size_t>(range.count * kCountFieldWidth -
                                              (hasBoss ? kCountFieldWidth - kBossFieldWidth : 0)));
  // Taken only after the resize, which may move the string's buffer.
  char* at = out.data() + start;
  for (int i = range.first; i < range.first + range.count; ++i) {
    const auto column = static_cast<Column>(i);
    // Each call returns the place just past its field, where the next one starts.
    at = column == Column::BS ? putBossField(at, tally[column]) : putCountField(at, tally[column]);
  }
}

void appendStartsLine(std::string& out, const GroupTally& tally) {
  for (const StartLabel& start : kStartLabels) {
    out += start.file;
    appendNumberField(out, tally[start.column], 4);
  }
}

}  // namespace

std::string levelSeparator(bool firstLevelOfFile) {
  std::string out;
  for (int i = 0; i < (firstLevelOfFile ? 4 : 1); ++i) endLine(out);
  return out;
}

void appendLevelHeading(std::string& out, const HeadingInputs& inputs) {
  endLine(out);
  if (inputs.multiplayer) out += "* ";
  out += inputs.displayName;
  endLine(out);
  // Single digits, as the format fixes them: the last character of each
  // number's text.
  if (inputs.level.episode != 0) {
    // The episode alone decides whether this part appears; a mission number without an episode is
    // not shown.
    out += " E";
    out += NumberChars(inputs.level.episode).text().back();
    out += 'M';
    out += NumberChars(inputs.level.mission).text().back();
  }
  if (inputs.level.map != 0) {
    const int map = inputs.level.map;
    out += " MAP";
    // Tens then units, so 7 gives "07", 32 gives "32" and 132 would also give "32".
    out += static_cast<char>('0' + (map / 10) % 10);
    out += static_cast<char>('0' + map % 10);
  }
  endLine(out);
}

std::string_view reportGroupTitle(Group group) {
  switch (group) {
    case Group::Easy: return "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH";
    case Group::Medium: return "SKILL:  HURT ME PLENTY";
    case Group::Hard: return "SKILL:  ULTRA-VIOLENCE  AND  NIGHTMARE!";
  }
  return {};
}

void appendFiguresLine(std::string& out, const DerivedFigures& figures, std::string_view ratioText) {
  out += "HEALTH IN % = ";
  appendNumberField(out, figures.health, 7);
  out += "    ARMOR IN % = ";
  appendNumberField(out, figures.armour, 7);
  out += "    ";
  switch (figures.kind) {
    case RatioKind::TimeBased: out += "BOSS RATIO = TIME BASED"; break;
    case RatioKind::NoMonsters: out += "NO MONSTERS"; break;
    case RatioKind::Ratio:
      out += "RATIO IS : ";
      appendField(out, ratioText, 7);
      break;
  }
}

void appendThingsSection(std::string& out, Group group, const GroupTally& tally, const HeadingInputs& inputs,
                         const DerivedFigures& figures, std::string_view ratioText) {
  appendLevelHeading(out, inputs);
  out += reportGroupTitle(group);
  endLine(out);
  out += "STARTS";
  endLine(out);
  appendStartsLine(out, tally);
  endLine(out);
  endLine(out);
  const Section sections[] = {Section::Monsters, Section::Ammo, Section::Other};
  const std::string_view names[] = {"MONSTERS", "AMMO", "OTHER"};
  // The two arrays are read by the same index, so their order must match; it is also the order of
  // the blocks in the file.
  for (int i = 0; i < 3; ++i) {
    out += names[i];
    endLine(out);
    out += reportHeadingsOf(sections[i]).file;
    endLine(out);
    appendCountsLine(out, tally, sections[i]);
    endLine(out);
    endLine(out);
  }
  appendFiguresLine(out, figures, ratioText);
  endLine(out);
}

}  // namespace maplog

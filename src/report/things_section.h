// The report file's text for one THINGS lump: the level separator, and per
// examined skill group the level heading and the things section. The
// builders append to the caller's text, so that a lump's sections are built
// in one.
#pragma once

#include <string>
#include <string_view>

#include "analysis/derived_figures.h"
#include "analysis/level_tally.h"

namespace maplog {

// What goes before a level's first section: four line ends before the first
// level of a WAD file (the larger gap), one before every later level.
std::string levelSeparator(bool firstLevelOfFile);

struct HeadingInputs {
  std::string_view displayName;
  bool multiplayer = false;
  LevelIdentity level;
};

// A line end, the file line ("* " first with multiplayer items) and the level
// line (" E1M1", " MAP07", both, or empty).
void appendLevelHeading(std::string& out, const HeadingInputs& inputs);

std::string_view reportGroupTitle(Group group);

// The figures line, without its line end: the
// health and armour percentages, then the boss text, "NO MONSTERS" or the
// ratio text in its 7-character field.
void appendFiguresLine(std::string& out, const DerivedFigures& figures, std::string_view ratioText);

// A whole things section: heading, title, starts, the three count blocks and
// the figures line, every line ended by CR LF.
void appendThingsSection(std::string& out, Group group, const GroupTally& tally, const HeadingInputs& inputs,
                         const DerivedFigures& figures, std::string_view ratioText);

}  // namespace maplog

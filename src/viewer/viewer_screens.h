// What the viewer shows about a level, as pure functions returning lines
// without line ends: the skill-group screens, the linedef, sector and reject
// lines and the entry line of the slower views.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/derived_figures.h"
#include "analysis/level_tally.h"
#include "scanner/wad_walk.h"

namespace maplog {

// What every skill-group screen of a level shows above its title.
struct ScreenContext {
  std::string_view displayName;
  bool multiplayer = false;
  LevelIdentity level;
};

// The file line ("* " first with multiplayer items), then the episode line
// (E1M1) when an episode is set and the map line (MAP07) when a map is set.
std::vector<std::string> viewerLevelLines(const ScreenContext& context);

std::string_view viewerGroupTitle(Group group);

// " COOP STARTS: 1: " and each start as a number; it ends in a blank.
std::string viewerStartsLine(const GroupTally& tally);

// One section's cells; BOS and KEE keep three characters, so the monsters
// row never reaches column 80.
std::string viewerCellRow(const GroupTally& tally, Section section);

// Health and armour as numbers, then the time-based text (six leading blanks
// for the easy group, four for the others), NO MONSTERS or the ratio in full.
std::string viewerFiguresLine(Group group, const DerivedFigures& figures);

// A whole skill-group screen, from the file line to the figures line.
std::vector<std::string> viewerGroupScreen(Group group, const GroupTally& tally, const ScreenContext& context);

// Whether a pause follows the group's screen: only when another examined
// group comes after it.
bool pauseFollowsGroup(int skill, Group group);

std::string viewerLinedefLine(const LinedefTally& tally);
std::string viewerSectorLine(const SectorTally& tally);
std::string viewerRejectLine(std::int64_t rejectSize);

// Offset and size as numbers, two blanks after each, then the eight name
// characters with each NUL shown as a blank.
std::string viewerEntryLine(const DirEntry& entry);

}  // namespace maplog

// The short summary of one skill group that the report program shows on the
// screen while it writes the group's section.
#pragma once

#include <string>

#include "analysis/level_tally.h"

namespace maplog {

// The summary's lines appended to `out`, each ended by '\n': one block that
// Console::lines shows.
void appendScreenSummary(std::string& out, Group group, const GroupTally& tally, bool multiplayer,
                         const LevelIdentity& level);

}  // namespace maplog

// The viewer's dialogue: the file question, the skill menu, the multiplayer
// and view-speed questions, the walk, and whether to view another file.
#pragma once

#include "console/console.h"
#include "viewer/viewer_run.h"

namespace maplog {

// Runs passes until the program ends (NO at the closing question, QUIT where
// it is accepted, or the end of input); every end has exit status 0.
int runViewerDialogue(Console& console, ViewerRun& run);

}  // namespace maplog

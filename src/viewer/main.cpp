// MAPSCOP: shows the levels of a WAD file on the screen, one skill group per
// screen, paced by a view speed.
#include <iostream>

#include "console/program_end.h"
#include "console/standard_console.h"
#include "platform/signals.h"
#include "viewer/viewer_dialogue.h"

int main() {
  maplog::ignoreBrokenPipe();
  maplog::StandardConsole standard;
  maplog::ViewerRun run;
  const int status = maplog::runViewerDialogue(standard.console(), run);
  standard.console().flush();
  return maplog::endRun(standard.console(), "MAPSCOP", {}, status, std::cerr);
}

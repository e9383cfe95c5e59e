// MAPSCOP: shows the levels of a WAD file on the screen, one skill group per
// screen, paced by a view speed.
#include "console/standard_console.h"
#include "viewer/viewer_dialogue.h"

int main() {
  maplog::StandardConsole standard;
  maplog::ViewerRun run;
  const int status = maplog::runViewerDialogue(standard.console(), run);
  standard.console().flush();
  return status;
}

// MAPLOGR: appends a report of every level of a WAD file to a text file.
#include <iostream>

#include "console/program_end.h"
#include "console/standard_console.h"
#include "platform/signals.h"
#include "report/dialogue.h"

int main() {
  maplog::ignoreBrokenPipe();
  maplog::removeScratchOnEndingSignals();
  maplog::StandardConsole standard;
  maplog::ReportRun run;
  const int status = maplog::runReportDialogue(standard.console(), run);
  standard.console().flush();
  return maplog::endRun(standard.console(), "MAPLOGR", run.failure, status, std::cerr);
}

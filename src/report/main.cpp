// MAPLOGR: appends a report of every level of a WAD file to a text file.
#include <iostream>

#include "console/standard_console.h"
#include "report/dialogue.h"

int main() {
  maplog::StandardConsole standard;
  maplog::ReportRun run;
  const int status = maplog::runReportDialogue(standard.console(), run);
  standard.console().flush();
  if (!run.failure.empty()) std::cerr << "MAPLOGR: " << run.failure << '\n';
  return status;
}

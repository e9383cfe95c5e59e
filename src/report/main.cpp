// MAPLOGR: appends a report of every level of a WAD file to a text file.
#include <unistd.h>

#include <iostream>

#include "console/console.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "report/dialogue.h"

int main() {
  std::ios::sync_with_stdio(false);
  const maplog::TerminalInfo terminal = maplog::probeTerminal();
  maplog::PcSpeaker speaker(STDOUT_FILENO);
  maplog::Console console(std::cin, std::cout, speaker,
                          {.echoAnswers = !terminal.inputIsTerminal, .terminalClear = terminal.outputIsTerminal});
  maplog::ReportRun run;
  const int status = maplog::runReportDialogue(console, run);
  console.flush();
  if (!run.failure.empty()) std::cerr << "MAPLOGR: " << run.failure << '\n';
  return status;
}

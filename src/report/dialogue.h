// The report program's dialogue: the report file, the WAD file (or a
// directory listing), the skill and multiplayer choices, the walk, and the
// question whether to process another file.
#pragma once

#include "console/console.h"
#include "report/report_run.h"

namespace maplog {

// Runs the dialogue from its first pass to its end; returns the exit status:
// 0 for every normal end, 1 when the report or scratch file failed (the
// reason is in run.failure).
int runReportDialogue(Console& console, ReportRun& run);

}  // namespace maplog

// Batch mode: every WAD file named in a DIR /W listing reported into the one
// report file, in the order of the listing, with the skill and multiplayer
// questions asked once.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "report/report_run.h"

namespace maplog {

enum class BatchEnd : std::uint8_t { ListingDone, EndProgram, Failed };

// From the listing prompt to the end of the listing.
BatchEnd runBatchMode(Console& console, ReportRun& run);

}  // namespace maplog

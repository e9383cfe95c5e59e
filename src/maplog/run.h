// One maplog run: the inputs found, read on several threads, and every file's
// records written to standard output in input order.
#pragma once

#include "maplog/options.h"

namespace maplog {

// The exit status: 0 when every file was read, 1 when any could not be (or
// standard output could not be written). With `brokenPipeEnds`, a reader of
// standard output that goes away ends the program by SIGPIPE, quietly, once
// the progress line is cleared.
int runMaplog(const CommandLine& line, bool brokenPipeEnds);

}  // namespace maplog

// How a program's run ends: the one line on standard error, and the exit
// status.
#pragma once

#include <ostream>
#include <string_view>

#include "console/console.h"

namespace maplog {

// `status` is what the dialogue returned (0 for a normal end, 1 when the
// report or scratch file failed, the reason in `failure`). A read error on
// standard input also gives one line and status 1; screen output that could
// not be written gives status 1 and no line (whoever would read it is gone).
// Every line on `err` is "PROGRAM: " and the reason, with the control bytes
// of names in it shown as "?".
int endRun(const Console& console, std::string_view program, std::string_view failure, int status, std::ostream& err);

}  // namespace maplog

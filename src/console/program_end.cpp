/*
 * Reports at most one cause for a run's end: a failure text comes first and leaves status as
 * given, then an input error, then failed output.
 */
#include "console/program_end.h"

#include "console/terminal_text.h"

namespace maplog {

int endRun(const Console& console, std::string_view program, std::string_view failure, int status, std::ostream& err) {
  if (!failure.empty()) {
    err << program << ": " << terminalSafe(failure) << '\n';
  } else if (!console.inputFailure().empty()) {
    err << program << ": CANNOT READ STANDARD INPUT: " << terminalSafe(console.inputFailure()) << '\n';
    status = 1;
  } else if (console.outputFailed()) {
    status = 1;
  }
  err.flush();
  return status;
}

}  // namespace maplog

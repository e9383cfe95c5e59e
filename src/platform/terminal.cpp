/*
 * Tells whether standard input and standard output are each a terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace maplog {

TerminalInfo probeTerminal() { return {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1}; }

}  // namespace maplog

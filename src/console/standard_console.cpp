#include "console/standard_console.h"

#include <unistd.h>

#include <iostream>

#include "platform/terminal.h"

namespace maplog {
namespace {

ConsoleMode standardMode() {
  // Unsynchronised streams, so answers and screens go through C++ buffers only.
  std::ios::sync_with_stdio(false);
  const TerminalInfo terminal = probeTerminal();
  return {.echoAnswers = !terminal.inputIsTerminal, .terminalClear = terminal.outputIsTerminal};
}

}  // namespace

StandardConsole::StandardConsole() : speaker_(STDOUT_FILENO), console_(std::cin, std::cout, speaker_, standardMode()) {}

}  // namespace maplog

// What the standard streams are connected to.
#pragma once

namespace maplog {

struct TerminalInfo {
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
};

TerminalInfo probeTerminal();

}  // namespace maplog

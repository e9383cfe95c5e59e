// The console on the program's own standard streams: answers echoed when
// standard input is not a terminal, the terminal's clear when standard output
// is one, and the PC speaker behind the error beep.
#pragma once

#include "console/console.h"
#include "platform/speaker.h"

namespace maplog {

class StandardConsole {
 public:
  StandardConsole();
  StandardConsole(const StandardConsole&) = delete;
  StandardConsole& operator=(const StandardConsole&) = delete;

  Console& console() { return console_; }

 private:
  PcSpeaker speaker_;
  Console console_;
};

}  // namespace maplog

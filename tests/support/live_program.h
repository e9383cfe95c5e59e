// A built program started with its answers on standard input, that a test
// can act on while it runs (send it a signal, watch its open files), then
// collect: what it showed and how it ended, a signal included.
#pragma once

#include <sys/types.h>

#include <string>

namespace maplog::test {

struct ProgramEnd {
  bool timedOut = false;
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;       // the signal that ended it, or 0
  bool coreDumped = false;
  std::string out;
  std::string err;
};

class LiveProgram {
 public:
  // The answers are written at once and standard input closed after them.
  LiveProgram(const std::string& binary, const std::string& input, const std::string& workingDir);
  ~LiveProgram();  // kills the program if it still runs
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  pid_t pid() const { return pid_; }

  // Waits (up to `seconds`) until the program holds `path` open; false when
  // it ended or the time ran out first.
  bool waitUntilHolding(const std::string& path, double seconds) const;

  // Reads its output to the end and waits for it, killing it after `seconds`.
  ProgramEnd finish(double seconds);

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  bool finished_ = false;
};

}  // namespace maplog::test

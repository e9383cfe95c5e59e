// A built program started with its answers on standard input, that a test
// can act on while it runs (send it a signal, watch its open files), then
// collect: what it showed and how it ended, a signal included.
#pragma once

#include <sys/types.h>

#include <functional>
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
  // With `screenGone` the reading end of standard output is closed before
  // the program starts, as when it writes into `| head` that has ended.
  // With `yielding` the program shares one processor with this process and
  // runs at the lowest priority, so that this process, once woken, acts
  // before the program takes its next step.
  LiveProgram(const std::string& binary, const std::string& input, const std::string& workingDir,
              bool screenGone = false, bool yielding = false);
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

// Runs the program on a pseudo-terminal of its own (standard input and output;
// standard error goes to a pipe), types `input`, waits until the screen shows
// `hangUpAt`, then hangs the terminal up by closing its other end. With
// `hangupIgnored` the program starts with SIGHUP ignored, as under nohup.
ProgramEnd runUntilHangUp(const std::string& binary, const std::string& input, const std::string& workingDir,
                          const std::string& hangUpAt, bool hangupIgnored, double seconds);

// Runs the program traced, stopped at the entry and at the exit of each of
// its system calls (of its first thread). `atStop` runs at every stop, while
// the program stands still; when it returns true the program goes on
// untraced to its end. Its screen must fit in a pipe.
ProgramEnd runTraced(const std::string& binary, const std::string& input, const std::string& workingDir,
                     const std::function<bool(pid_t)>& atStop, double seconds);

}  // namespace maplog::test

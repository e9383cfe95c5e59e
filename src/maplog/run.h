// One maplog run: the inputs found, read on several threads, and every file's
// records written to standard output in input order.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "maplog/messages.h"
#include "maplog/options.h"
#include "maplog/sources.h"
#include "platform/standard_streams.h"

namespace maplog {

// Results waiting to be written, per thread: enough that a slow file does
// not hold up the others for long, few enough to keep memory bounded.
inline constexpr std::size_t kWindowPerThread = 4;

using Clock = std::chrono::steady_clock;

// The progress line on standard error, shown only on a terminal; error lines
// go out above it.
class Progress {
 public:
  Progress(bool shown, std::size_t total) : shown_(shown), total_(total), start_(Clock::now()) {}
  void show(std::size_t done) {
    if (!shown_) return;
    writeStandardError(progressLine(done, total_, std::chrono::duration<double>(Clock::now() - start_).count()));
    visible_ = true;
  }
  void error(const std::string& line) {
    if (visible_) writeStandardError(kClearProgress);
    visible_ = false;
    writeStandardError(line);
  }
  void clear() {
    if (visible_) writeStandardError(kClearProgress);
    visible_ = false;
  }

 private:
  bool shown_;
  bool visible_ = false;
  std::size_t total_;
  Clock::time_point start_;
};

struct Inputs {
  std::vector<Source> sources;
  bool listFailed = false;  // the --list file could not be read (its error line is out)
};

// The sources of the paths and the --list file, in order; the sources of
// maplog index too.
Inputs findInputs(const InputOptions& input);


// The exit status: 0 when every file was read, 1 when any could not be (or
// standard output could not be written).
int runMaplog(const CommandLine& line);

}  // namespace maplog

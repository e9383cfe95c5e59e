// How the programs meet signals: a reader of their output that goes away
// gives a failed write instead of ending the program, and a signal that ends
// the program removes the scratch file first.
#pragma once

#include <signal.h>

namespace maplog {

// SIGPIPE ignored: a write to a pipe or FIFO whose reader is gone fails with
// EPIPE and is handled as any other failed write. Returns whether SIGPIPE
// was in effect before (not ignored by whoever started the program).
bool ignoreBrokenPipe();

// Ends the program as an unignored SIGPIPE would have (its status tells the
// shell the reader went away), for a program that ignored it to tidy its
// terminal first. Only once no other thread of the program runs.
[[noreturn]] void endAsBrokenPipe();

// SIGINT, SIGTERM and SIGHUP remove the scratch file named by
// armScratchRemoval (if any) and then end the program as they would have by
// themselves. A signal that was ignored when the program started (nohup,
// a background job) stays ignored.
void removeScratchOnEndingSignals();

// Holds back those three signals for the life of the object, in this thread,
// so that creating the scratch file and naming it for removal (or removing it
// and forgetting the name) happen as one step. The scratch file is only made
// while no other thread runs, so this thread is the one a signal reaches.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;  // the thread's signal mask before
};

// Names the scratch file that an ending signal removes; false when the name
// is too long to be kept for that (it is then not removed by a signal).
bool armScratchRemoval(const char* name);
void disarmScratchRemoval();

}  // namespace maplog

#include "platform/signals.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace maplog {
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};

// The one piece of program-wide state: a signal handler can reach nothing
// else, and may only read a name prepared beforehand, never build one. The
// name is written only while the ending signals are held back (see
// EndingSignalsHeld), and the flag says whether it is complete.
volatile sig_atomic_t scratchArmed = 0;
char scratchName[PATH_MAX];

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

// Only async-signal-safe calls: unlink, sigaction, raise. The signal is held
// back while the handler runs, so the raised one ends the program, with the
// default action, as soon as the handler returns.
void removeScratchAndEnd(int signal) {
  const int savedErrno = errno;
  if (scratchArmed != 0) ::unlink(scratchName);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
  errno = savedErrno;
}

}  // namespace

bool ignoreBrokenPipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  if (sigaction(SIGPIPE, &ignore, &before) != 0) return false;
  return before.sa_handler != SIG_IGN;
}

void endAsBrokenPipe() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGPIPE, &byDefault, nullptr);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // not reached: the default action ends the program
}

void removeScratchOnEndingSignals() {
  for (int signal : kEndingSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = removeScratchAndEnd;
    handler.sa_mask = endingSignals();  // one handler at a time
    sigaction(signal, &handler, nullptr);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t held = endingSignals();
  pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

bool armScratchRemoval(const char* name) {
  scratchArmed = 0;
  const std::size_t length = std::strlen(name);
  if (length >= sizeof scratchName) return false;
  std::memcpy(scratchName, name, length + 1);
  scratchArmed = 1;
  return true;
}

void disarmScratchRemoval() { scratchArmed = 0; }

}  // namespace maplog

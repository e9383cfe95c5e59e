/*
 * Writes whole messages to the standard streams, going on after short or interrupted writes, and
 * answers questions about the processors, the terminal and name patterns.
 */
#include "platform/standard_streams.h"

#include <fnmatch.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace maplog {
namespace {

bool writeAllTo(int fd, std::string_view bytes, std::string& error, bool* readerGone = nullptr) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int number = n < 0 ? errno : EIO;
      error = std::strerror(number);
      // Set only on failure; EPIPE arrives here only while SIGPIPE does not end the program.
      if (readerGone != nullptr) *readerGone = number == EPIPE;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool writeStandardOutput(std::string_view bytes, std::string& error, bool* readerGone) {
  return writeAllTo(STDOUT_FILENO, bytes, error, readerGone);
}

void writeStandardError(std::string_view bytes) {
  std::string ignored;
  writeAllTo(STDERR_FILENO, bytes, ignored);
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

unsigned processorCount() {
  // The processors this process may use (a container's or taskset's limit),
  // else those online.
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails when the kernel's processor mask is larger than cpu_set_t; the online count then serves.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1U;
}

bool matchesPattern(const std::string& pattern, const std::string& name) {
  // Without FNM_PATHNAME or FNM_PERIOD, * also matches a slash and a leading dot.
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace maplog

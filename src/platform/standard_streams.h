// maplog's output: data on standard output, messages on standard error, and
// the facts of the machine it runs on that choose how.
#pragma once

#include <string>
#include <string_view>

namespace maplog {

// All the bytes, or the system's reason; `readerGone`, when given, says
// whether the write failed because nothing reads the pipe any more.
bool writeStandardOutput(std::string_view bytes, std::string& error, bool* readerGone = nullptr);
// As much as standard error takes; a message that cannot be shown is dropped.
void writeStandardError(std::string_view bytes);
bool standardErrorIsTerminal();

// The processors this program may run on, at least 1.
unsigned processorCount();

// Whether a name matches a shell-style pattern (*, ?, [...]), letters in
// either case matching.
bool matchesPattern(const std::string& pattern, const std::string& name);

}  // namespace maplog

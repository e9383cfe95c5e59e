/*
 * Builds the text of error lines and the progress line. In errorLine the path, the member and the
 * reason each go through the same safe-text step, and progressLine gets both its times from
 * clockText.
 */
#include "maplog/messages.h"

#include <algorithm>
#include <cmath>

#include "maplog/safe_text.h"

namespace maplog {

std::string shownText(std::string_view text) {
  std::string shown;
  appendShownSafely(shown, text);
  return shown;
}

std::string errorLine(std::string_view path, const std::optional<std::string>& member, std::string_view reason) {
  std::string line = "maplog: ";
  appendShownSafely(line, path);
  if (member) {
    line += ':';
    appendShownSafely(line, *member);
  }
  line += ": ";
  line += shownText(reason);
  line += '\n';
  return line;
}

std::string clockText(double seconds) {
  // Rounded to the nearest second before it is split, so 59.6 shows as 1:00 and not 0:60; a
  // negative time shows as 0:00.
  const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const long long secs = whole % 60;
  auto twoDigits = [](long long v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  if (hours > 0) return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
  return std::to_string(minutes) + ":" + twoDigits(secs);
}

std::string progressLine(std::size_t done, std::size_t total, double elapsedSeconds, bool allFound) {
  std::string line(kClearProgress);
  line += std::to_string(done) + " of " + std::to_string(total) + (allFound ? "" : "+") + " files, " +
          clockText(elapsedSeconds) + " elapsed";
  // Zero done would divide by zero. The estimate assumes files of equal cost: 10 of 40 done in 5
  // seconds leaves 30 at 0.5, "0:15 left".
  if (allFound && done > 0 && done < total) {
    const double left = elapsedSeconds / static_cast<double>(done) * static_cast<double>(total - done);
    line += ", " + clockText(left) + " left";
  }
  return line;
}

}  // namespace maplog

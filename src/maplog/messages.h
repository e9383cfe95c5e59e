// maplog's lines on standard error: what could not be read, and the progress
// line that a terminal shows while files are read. Pure: they return text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace maplog {

// The text as a terminal may show it: control characters (the 8-bit ones
// too) as "?" and bytes outside well-formed UTF-8 as U+FFFD, so a file name
// cannot move the cursor or change the terminal, while names in UTF-8 stay
// readable.
std::string shownText(std::string_view text);

// "maplog: PATH[:MEMBER]: reason" and its line end.
std::string errorLine(std::string_view path, const std::optional<std::string>& member, std::string_view reason);

// "12 of 100 files, 0:03 elapsed, 0:20 left" (no time left before the first
// file is done), with the carriage return and erase that rewrite the line.
// While files are still being found (`allFound` false) the total is the
// count found so far: "12 of 40+ files, 0:03 elapsed", and no time left.
std::string progressLine(std::size_t done, std::size_t total, double elapsedSeconds, bool allFound = true);
// What clears the progress line again.
inline constexpr std::string_view kClearProgress = "\r\x1b[K";

// "1:05" or "2:03:09".
std::string clockText(double seconds);

}  // namespace maplog

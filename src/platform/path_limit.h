// The longest name this system can open.
#pragma once

#include <limits.h>

#include <cstddef>

namespace maplog {

// PATH_MAX counts the closing NUL, so no path of this many bytes or more can
// be opened.
inline constexpr std::size_t kPathBytesLimit = PATH_MAX;

}  // namespace maplog

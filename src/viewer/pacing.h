// Where the output pauses and what it shows in each view speed.
#pragma once

#include <cstdint>

#include "viewer/viewer_run.h"

namespace maplog {

enum class RejectShows : std::uint8_t {
  Nothing,        // slow: the entry line and the entry pause are enough
  PauseOnly,      // medium: the entry line already gave the size
  LineAndPause,   // fast: the reject line, then a pause
};

struct Pacing {
  bool entryLines;           // a line for every directory entry, before any test
  bool pauseAfterEntry;      // a pause after every directory entry
  bool pauseAfterSections;   // after the THINGS screens, the linedef line and the sector line
  RejectShows reject;
};

constexpr Pacing pacingOf(ViewSpeed speed) {
  switch (speed) {
    case ViewSpeed::Slow: return {true, true, false, RejectShows::Nothing};
    case ViewSpeed::Medium: return {true, false, true, RejectShows::PauseOnly};
    case ViewSpeed::Fast: return {false, false, true, RejectShows::LineAndPause};
  }
  return {};
}

}  // namespace maplog

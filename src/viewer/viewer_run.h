// What the viewer keeps: the names and the skill choice for the whole run,
// and the choices that every pass starts afresh.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/level_tally.h"

namespace maplog {

enum class ViewSpeed : std::uint8_t { Slow, Medium, Fast };

struct ViewerRun {
  std::string typedName;     // the last file answer, SAME resolved
  std::string wadFilePath;   // the host path it stands for, resolved when the name is taken
  std::string savedWadName;  // the last file walked to its end; what SAME stands for
  std::string displayName;   // the typed name after its last backslash or slash, upper case
  Choices choices;           // the skill choice lives for the run, multiplayer for a pass
  ViewSpeed speed = ViewSpeed::Slow;
};

// The start of every pass: multiplayer off and the view speed back to its
// first value (both are asked again before they are used); the names and the
// skill choice are kept.
inline void startPass(ViewerRun& run) {
  run.choices.multiplayer = false;
  run.speed = ViewSpeed{};
}

}  // namespace maplog
